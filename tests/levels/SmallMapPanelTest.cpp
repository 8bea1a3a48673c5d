// The small map over a live level built from a shipped map: opened by the HUD's map button and
// the M key, centred on the player, panned by dragging while the game is paused, drawn only while
// it is shown, closed by its button, M, Escape and the pad's B; and its picture looked at.

#include "levels/SmallMapPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "platform/assets/MapBuilder.h"
#include "platform/backend/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"
#include "support/PictureTest.h"

using platform::Key;
using platform::Node;
using platform::PadButton;
using platform::PointerPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

// The level of the map, as far as the small map needs one: a player standing somewhere.
class MapLevel final : public LevelBase {
 public:
  platform::Ref<Node> player;
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  Node* PlayerNode() const override { return player.Get(); }
};

class SmallMapTest : public GameWorld {
 protected:
  SmallMapTest() {
    platform::MapBuild build = platform::MapBuild::FromScene("Frontier");
    platform::Scene& scene = world().CreateScene("Frontier");
    map = build.Instantiate(scene);
    EXPECT_NE(map, nullptr) << build.Error();
    level = scene.CreateNode("Level").AddComponent<MapLevel>();
    Node& player = scene.CreateNode("Player");
    player.SetLocalPosition({30, 40, 0});
    level->player = &player;
    // Two containers where the level puts them.
    for (const Vec2 at : {Vec2{34, 40}, Vec2{60, 20}}) {
      Node& box = map->FindPoint("boxInsT")->CreateChild("RewardBox");
      box.SetPosition({at.x, at.y, 0});
    }
    GameManager::instance->nowPlayLevel = level;
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
    panel = UiNode("SmallMapPanel")->GetComponent<SmallMapPanel>();
  }

  PanelType Open() const { return PanelManager::instance->nowOpenPanel; }
  Node& PlayerNode() { return *level->player; }
  Node& CameraNode() { return *map->FindPoint("mapCameraT"); }
  Vec2 CameraAt() { return CameraNode().Position().xy(); }
  void OpenByButton() {
    ASSERT_TRUE(Tap("ControllerPanel/MapBtn"));
    ASSERT_EQ(Open(), PanelType::SmallMapPanel);
  }
  // One frame with the given pointer events of finger 1.
  void Touch(std::initializer_list<std::pair<PointerPhase, Vec2>> events) {
    input().BeginFrame();
    for (const auto& [phase, at] : events) input().PushPointer({1, phase, at, false});
    Step(1);
    input().BeginFrame();
  }
  void Drag(Vec2 from, Vec2 to, int steps = 4) {
    Touch({{PointerPhase::Down, from}});
    for (int i = 1; i <= steps; ++i)
      Touch({{PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / steps)}});
    Touch({{PointerPhase::Up, to}});
  }
  // Frames the map camera drew into the panel's picture during one drawn frame.
  long long TextureCamerasDrawn() {
    const long long before = panel->mapTexture->DrawCount();
    platform::ui::Snapshot shot(1920, 1080);  // the size taps are made at
    EXPECT_TRUE(shot.Valid());
    shot.Render(world());
    return panel->mapTexture->DrawCount() - before;
  }

  platform::MapScene* map = nullptr;
  MapLevel* level = nullptr;
  platform::Ref<SmallMapPanel> panel;
};

TEST_F(SmallMapTest, TheHudsMapButtonOpensItPausedAndCentredOnThePlayer) {
  ASSERT_TRUE(panel);
  OpenByButton();
  EXPECT_EQ(world().GetTime().TimeScale(), 0.0f) << "the small map pauses the game";
  platform::Camera* camera = panel->MapCamera();
  ASSERT_NE(camera, nullptr) << "a camera on the map's mapCameraT";
  EXPECT_EQ(&camera->GetNode(), &CameraNode());
  EXPECT_EQ(camera->TargetTexture(), panel->mapTexture);
  EXPECT_EQ(panel->mapImage->GetRenderTexture(), panel->mapTexture);
  EXPECT_FLOAT_EQ(camera->ViewHeight(), 44) << "the map point's viewHeight";
  EXPECT_EQ(CameraAt(), (Vec2{30, 40}));
  EXPECT_EQ(CameraNode().Position().z, 0) << "the camera keeps its own z";
  // The map follows the finger: a drag over the whole picture pans by the whole view.
  EXPECT_FLOAT_EQ(panel->cameraMoveSpeed, 44.0f / SmallMapPanel::kPictureHeight);
}

TEST_F(SmallMapTest, OpeningCentresOnThePlayerWhereverItWasPannedTo) {
  OpenByButton();
  Drag({900, 600}, {700, 400});
  EXPECT_NE(CameraAt(), (Vec2{30, 40}));
  ASSERT_TRUE(Tap("SmallMapPanel/MapBtn"));
  EXPECT_EQ(Open(), PanelType::ControllerPanel);
  PlayerNode().SetLocalPosition({55, 22, 0});
  OpenByButton();
  EXPECT_EQ(CameraAt(), (Vec2{55, 22}));
}

TEST_F(SmallMapTest, DraggingMovesTheCameraAgainstTheFingerWhilePaused) {
  OpenByButton();
  ASSERT_EQ(world().GetTime().TimeScale(), 0.0f);
  const struct {
    const char* name;
    Vec2 from, to;
    Vec2 moved;  // camera, world units, at 0.05 units a pixel
  } cases[] = {
      {"100 px right", {800, 500}, {900, 500}, {-5, 0}},
      {"100 px left", {900, 500}, {800, 500}, {5, 0}},
      {"60 px down: the map comes down, the camera goes up", {800, 400}, {800, 460}, {0, 3}},
      {"diagonal", {1000, 700}, {960, 620}, {2, -4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel->cameraMoveSpeed = 0.05f;
    const Vec2 before = CameraAt();
    Drag(c.from, c.to);
    const Vec2 moved = CameraAt() - before;
    EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
  }
  // A touch that goes down, moves and lifts in one frame moves nothing.
  const Vec2 before = CameraAt();
  Touch({{PointerPhase::Down, {800, 500}},
         {PointerPhase::Move, {950, 560}},
         {PointerPhase::Up, {950, 560}}});
  EXPECT_EQ(CameraAt(), before);
  // Nor does a pointer that moves without being pressed (the mouse passing over).
  MoveMouse({300, 300});
  MoveMouse({600, 800});
  EXPECT_EQ(CameraAt(), before);
  EXPECT_EQ(world().GetTime().TimeScale(), 0.0f) << "still paused";
}

TEST_F(SmallMapTest, ThePanKeepsTheGroundUnderTheFinger) {
  OpenByButton();
  platform::Camera* camera = panel->MapCamera();
  ASSERT_NE(camera, nullptr);
  // The world point under the finger, through the picture's place on screen.
  const platform::ui::Rect r = panel->mapImage->GetRectTransform()->WorldRect();
  auto worldUnder = [&](Vec2 screen) {
    const Vec2 size{static_cast<float>(SmallMapPanel::kPictureWidth),
                    static_cast<float>(SmallMapPanel::kPictureHeight)};
    const Vec2 inPicture{(screen.x - r.x) / r.w * size.x, (screen.y - r.y) / r.h * size.y};
    return camera->ScreenToWorld(inPicture, size);
  };
  const Vec2 from{700, 500}, to{1100, 750};
  const Vec2 grabbed = worldUnder(from);
  Drag(from, to, 7);
  const Vec2 now = worldUnder(to);
  EXPECT_NEAR(now.x, grabbed.x, 1e-3f);
  EXPECT_NEAR(now.y, grabbed.y, 1e-3f);
}

TEST_F(SmallMapTest, TheMapCameraDrawsOnlyWhileThePanelShowsIt) {
  EXPECT_EQ(TextureCamerasDrawn(), 0) << "no map camera before the map was opened";
  OpenByButton();
  EXPECT_EQ(TextureCamerasDrawn(), 1);
  EXPECT_TRUE(panel->mapTexture->HasContent());
  ASSERT_TRUE(Tap("SmallMapPanel/MapBtn"));
  EXPECT_EQ(Open(), PanelType::ControllerPanel);
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f) << "the game runs again";
  EXPECT_EQ(panel->mapTexture->Viewers(), 0);
  EXPECT_EQ(TextureCamerasDrawn(), 0) << "closed, the map costs nothing";
  OpenByButton();
  EXPECT_EQ(TextureCamerasDrawn(), 1);
}

TEST_F(SmallMapTest, MarkersAreForTheMapCameraOnly) {
  OpenByButton();
  const struct {
    const char* name;
    Node* owner;
  } owners[] = {{"player", &PlayerNode()},
                {"leave point", map->FindPoint("LeavePoint").Get()},
                {"first container", map->FindPoint("boxInsT")->Children()[0].get()},
                {"second container", map->FindPoint("boxInsT")->Children()[1].get()}};
  platform::Camera* main = platform::Camera::Main(world());
  ASSERT_NE(main, nullptr);
  for (const auto& o : owners) {
    SCOPED_TRACE(o.name);
    ASSERT_NE(o.owner, nullptr);
    Node* marker = o.owner->Find("SmallMapMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetComponent<platform::SpriteRenderer>(), nullptr);
    ASSERT_NE(marker->GetComponent<platform::SpriteRenderer>()->GetSprite(), nullptr);
    EXPECT_EQ(marker->RenderLayer(), SmallMapPanel::kMapOnlyLayer);
    EXPECT_EQ(main->CullingMask() & SmallMapPanel::kMapOnlyMask, 0u)
        << "the main view leaves it out";
    EXPECT_NE(panel->MapCamera()->CullingMask() & SmallMapPanel::kMapOnlyMask, 0u);
  }
  // Opening again adds no second marker.
  ASSERT_TRUE(Tap("SmallMapPanel/MapBtn"));
  OpenByButton();
  int markers = 0;
  for (const auto& child : PlayerNode().Children()) markers += child->Name() == "SmallMapMarker";
  EXPECT_EQ(markers, 1);
}

TEST_F(SmallMapTest, KeysAndThePadOpenAndCloseIt) {
  const struct {
    const char* name;
    std::function<void(SmallMapTest&)> open, close;
  } cases[] = {
      {"M and M", [](SmallMapTest& t) { t.PressKey(Key::M); },
       [](SmallMapTest& t) { t.PressKey(Key::M); }},
      {"M and Escape", [](SmallMapTest& t) { t.PressKey(Key::M); },
       [](SmallMapTest& t) { t.PressKey(Key::Escape); }},
      {"pad Back and B", [](SmallMapTest& t) { t.PressPad(PadButton::Back); },
       [](SmallMapTest& t) { t.PressPad(PadButton::B); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(*this);
    ASSERT_EQ(Open(), PanelType::SmallMapPanel);
    Step(2);
    EXPECT_EQ(Open(), PanelType::SmallMapPanel) << "the key that opened it does not close it";
    c.close(*this);
    EXPECT_EQ(Open(), PanelType::ControllerPanel);
    EXPECT_EQ(world().GetTime().TimeScale(), 1.0f);
  }
  // The move keys pan while paused (real time, not game time).
  PressKey(Key::M);
  const Vec2 before = CameraAt();
  input().BeginFrame();
  input().SetKey(Key::D, true);
  Step(30);
  input().BeginFrame();
  input().SetKey(Key::D, false);
  Step(1);
  const Vec2 moved = CameraAt() - before;
  EXPECT_GT(moved.x, 0.25f * SmallMapPanel::kKeyPanSpeed * 44);
  EXPECT_NEAR(moved.y, 0, 1e-4f);
}

// The line under the map says how to look around with the device in hand: a drag, the move
// keys, the left stick.
TEST_F(SmallMapTest, TheLookAroundLineFollowsTheDeviceInUse) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "zh");
    LocalizationManager::GetInstance().setLang(english ? LocalizationManager::english
                                                       : LocalizationManager::chinese);
    auto line = [&] {
      Node* node = UiNode("SmallMapPanel/MapImage/DragHint");
      return node ? node->GetComponent<platform::ui::Text>()->GetText() : std::string("<none>");
    };
    OpenByButton();
    Step(1);
    EXPECT_EQ(line(), english ? "Drag to look around" : "拖动查看地图");
    PressKey(Key::W);
    EXPECT_EQ(line(), english ? "WASD to look around" : "WASD 查看地图");
    PressPad(PadButton::DpadLeft);
    EXPECT_EQ(line(), english ? "Left stick to look around" : "左摇杆查看地图");
    Drag({900, 600}, {960, 640});
    EXPECT_EQ(line(), english ? "Drag to look around" : "拖动查看地图");
    PressKey(Key::M);
    ASSERT_EQ(Open(), PanelType::ControllerPanel);
  }
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
}

TEST_F(SmallMapTest, WithoutALevelItOpensAndClosesQuietly) {
  GameManager::instance->nowPlayLevel = nullptr;
  PanelManager::instance->OpenPanel(PanelType::SmallMapPanel);
  Step(1);
  Drag({800, 500}, {900, 500});
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, ""));
  ASSERT_TRUE(Tap("SmallMapPanel/MapBtn"));
  EXPECT_EQ(Open(), PanelType::ControllerPanel);
}

// The picture of the small map over the live level, kept next to the test binary.
class SmallMapPictureTest : public PictureTest<SmallMapTest> {};

TEST_F(SmallMapPictureTest, ShowsTheMapAroundThePlayerWithTheMarkers) {
  PlayerNode().SetLocalPosition(map->FindPoint("originalPointer")->Position());
  OpenByButton();
  Step(1);
  platform::ui::Snapshot shot(1920, 1080);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world());
  shot.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / "small-map.png");
  // The player's cyan ring at the centre of the picture.
  const platform::ui::Rect r = panel->mapImage->GetRectTransform()->WorldRect();
  const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  int cyan = 0;
  for (int dy = -40; dy <= 40; dy += 2) {
    for (int dx = -40; dx <= 40; dx += 2) {
      const platform::Color c =
          shot.PixelColor(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
      cyan += c.b > 0.75f && c.g > 0.65f && c.r < 0.5f;
    }
  }
  EXPECT_GT(cyan, 20) << "the ring round the player";

  // Panned to the way out, its green marker is in the picture.
  const Vec2 leave = map->FindPoint("LeavePoint")->Position().xy();
  CameraNode().SetPosition({leave.x, leave.y, CameraNode().Position().z});
  Step(1);
  shot.Render(world());
  shot.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / "small-map-leave.png");
  int green = 0;
  for (int dy = -40; dy <= 40; dy += 2) {
    for (int dx = -40; dx <= 40; dx += 2) {
      const platform::Color c =
          shot.PixelColor(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
      green += c.g > 0.5f && c.g > c.r + 0.2f && c.g > c.b + 0.1f;
    }
  }
  EXPECT_GT(green, 100) << "the leave point's marker";
}

// The whole way, as a player goes: the menu's dark-zone card, start on Frontier, the loading bar,
// the HUD's map button; the small map of the live raid shows the level's own map camera and marks
// the player, the way out and every container the level placed.
class SmallMapRaidTest : public PictureTest<GameWorld> {
 protected:
  PanelType Open() const { return PanelManager::instance->nowOpenPanel; }
};

TEST_F(SmallMapRaidTest, ALiveRaidsMapShowsItsPlayerWayOutAndContainers) {
  ASSERT_TRUE(Tap("MainMenuPanel/Modes/DarkZoneEnter"));
  ASSERT_TRUE(Tap("DarkLevelChoosePanel/StartBtn"));
  for (int i = 0; i < 8 * 60 && Open() != PanelType::ControllerPanel; ++i) Step(1);
  ASSERT_EQ(Open(), PanelType::ControllerPanel) << "the raid began";
  LevelBase* level = GameManager::instance->nowPlayLevel.Get();
  ASSERT_NE(level, nullptr);
  Node* player = level->PlayerNode();
  ASSERT_NE(player, nullptr);
  // A new player's first raid teaches the controls first; a tap goes on to the fight.
  ASSERT_TRUE(Tap("ControllerTeachHint"));
  Step(30);

  ASSERT_TRUE(Tap("ControllerPanel/MapBtn"));
  ASSERT_EQ(Open(), PanelType::SmallMapPanel);
  auto* panel = UiNode("SmallMapPanel")->GetComponent<SmallMapPanel>();
  platform::Camera* camera = panel->MapCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetNode().Name(), "mapCameraT");
  EXPECT_EQ(camera->GetNode().GetScene().Name(), "Frontier") << "the level scene's own camera";
  EXPECT_EQ(camera->GetNode().Position().xy(), player->Position().xy());
  EXPECT_NE(player->Find("SmallMapMarker"), nullptr);

  platform::MapScene* map = nullptr;
  for (const auto& child : level->GetNode().GetScene().Root().Children())
    if (!map) map = child->GetComponent<platform::MapScene>();
  ASSERT_NE(map, nullptr);
  EXPECT_NE(map->FindPoint("LeavePoint")->Find("SmallMapMarker"), nullptr);
  int boxes = 0, marked = 0;
  for (const auto& box : map->FindPoint("boxInsT")->Children()) {
    if (box->Name() == "SmallMapMarker") continue;
    ++boxes;
    marked += box->Find("SmallMapMarker") != nullptr;
  }
  EXPECT_GE(boxes, 11) << "ten containers and the extra ammunition box";
  EXPECT_EQ(marked, boxes);

  platform::ui::Snapshot shot(1920, 1080);
  ASSERT_TRUE(shot.Valid());
  const long long drawn = panel->mapTexture->DrawCount();
  shot.Render(world());
  shot.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / "small-map-raid.png");
  EXPECT_EQ(panel->mapTexture->DrawCount(), drawn + 1);

  ASSERT_TRUE(Tap("SmallMapPanel/MapBtn"));
  EXPECT_EQ(Open(), PanelType::ControllerPanel);
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f);
  // The raid's own view (the player's camera) leaves the markers out.
  platform::Camera* main = platform::Camera::Main(world());
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main, camera);
  EXPECT_EQ(main->CullingMask() & SmallMapPanel::kMapOnlyMask, 0u);
  shot.Render(world());
  shot.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / "small-map-raid-hud.png");
  EXPECT_EQ(panel->mapTexture->DrawCount(), drawn + 1) << "closed, the map is not drawn";
}

}  // namespace
