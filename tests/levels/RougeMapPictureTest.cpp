// Pictures of the two rogue maps in the game, drawn off-screen and kept next to the test binary to
// be looked at: each video pick-up on its signal pad as the player walks up to it. Each checks
// that the pick-up is there, drawn, and stands out from the square round it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/Player.h"
#include "core/localization/LocalizationManager.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/Rouge_Level.h"
#include "levels/rouge/VedioMarker.h"
#include "levels/rouge/VedioPrefab.h"
#include "platform/assets/MapBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Snapshot.h"
#include "support/PictureTest.h"

namespace {

class RougeMapPictureTest : public PictureTest<LevelFixture> {
 protected:
  Rouge_Level* Rogue() const {
    return dynamic_cast<Rouge_Level*>(GameManager::instance->nowPlayLevel.Get());
  }
};

// The pixels of the picture over a square of `half` world units round `centre`, every other one.
std::vector<platform::Color> PixelsAround(const platform::ui::Snapshot& shot,
                                          const platform::Camera& camera, platform::Vec2 centre,
                                          float half) {
  const platform::Vec2 size{static_cast<float>(shot.Width()), static_cast<float>(shot.Height())};
  const platform::Vec2 a = camera.WorldToScreen(centre - platform::Vec2{half, half}, size);
  const platform::Vec2 b = camera.WorldToScreen(centre + platform::Vec2{half, half}, size);
  std::vector<platform::Color> out;
  for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y));
       y += 2)
    for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x));
         x += 2)
      out.push_back(shot.PixelColor(x, y));
  return out;
}

platform::Color Mean(const std::vector<platform::Color>& pixels) {
  double r = 0, g = 0, b = 0;
  for (const platform::Color& c : pixels) r += c.r, g += c.g, b += c.b;
  const double n = pixels.empty() ? 1 : static_cast<double>(pixels.size());
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

TEST_F(RougeMapPictureTest, EveryVideoPickUpStandsOutOnItsPad) {
  for (MapName name : {MapName::RougeMap1, MapName::RougeMap2}) {
    SCOPED_TRACE(std::string(EnumName(name)));
    ASSERT_TRUE(StartRaid(name));
    StepSeconds(4);  // the goal banner goes
    Rouge_Level* level = Rogue();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->thisMapName, name);
    Player* player = level->m_player.Get();
    ASSERT_NE(player, nullptr);
    player->muteki = true;  // the pictures are of the pick-ups, whoever is near
    ASSERT_GE(level->vedioPoints.size(), 2u);
    ASSERT_EQ(level->vedioT->ChildCount(), level->vedioPoints.size()) << "a pick-up a point";

    int i = 0;
    for (const platform::Ref<platform::Node>& point : level->vedioPoints) {
      ++i;
      // Three units short of the pick-up, in the square the map keeps clear round it.
      const platform::Vec2 at = point->Position().xy();
      player->GetNode().SetPosition({at.x, at.y - 3.0f, 0});
      if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
      StepSeconds(0.5);
      ASSERT_EQ(level->vedioT->ChildCount(), level->vedioPoints.size())
          << "the pick-up is taken only by touching it";
      platform::ui::Snapshot shot(1920, 1080);
      ASSERT_TRUE(shot.Valid());
      shot.Render(world());
      shot.SavePng(
          std::filesystem::path(RAIDLINE_PICTURES_DIR) /
          ("rouge-video-" + std::string(EnumName(name)) + "-" + std::to_string(i) + ".png"));
      const platform::Camera* camera = platform::Camera::Main(world());
      ASSERT_NE(camera, nullptr);
      // The pick-up against the ground three units beside it, away from the player: most of
      // the pick-up's square is unlike that ground.
      const platform::Color ground =
          Mean(PixelsAround(shot, *camera, at + platform::Vec2{3.5f, 0}, 0.5f));
      const std::vector<platform::Color> pickUp = PixelsAround(shot, *camera, at, 0.5f);
      ASSERT_FALSE(pickUp.empty());
      int unlike = 0;
      for (const platform::Color& c : pickUp)
        unlike +=
            std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b) > 0.35f;
      EXPECT_GT(unlike * 2, static_cast<int>(pickUp.size()))
          << "video point " << i << " hardly shows";
    }
    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    Step(3);
  }
}

// A pick-up south of the player, where the weapon buttons hide it: the marker points it out
// above them, its outline drawn in the accent colour and its label readable.
TEST_F(RougeMapPictureTest, APickUpUnderTheWeaponButtonsIsPointedOut) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  ASSERT_TRUE(StartRaid(MapName::RougeMap1));
  StepSeconds(4);  // the goal banner goes
  Rouge_Level* level = Rogue();
  ASSERT_NE(level, nullptr);
  Player* player = level->m_player.Get();
  player->muteki = true;
  const platform::Camera* camera = platform::Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const float ppu = camera->PixelsPerUnit(1080);
  const platform::Vec2 knife =
      ScreenPoint(parts().controllerPanel->knifeBtn->GetNode(), {0.5f, 0.5f});
  const platform::Vec2 pad = level->vedioPoints.front()->Position().xy();
  player->GetNode().SetPosition({pad.x - (knife.x - 960) / ppu, pad.y + (knife.y - 540) / ppu, 0});
  if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  StepSeconds(0.3);
  Draw("rouge-video-marker-en.png");
  auto* marker = UiNode("ControllerPanel/VedioMarker")->GetComponent<VedioMarker>();
  ASSERT_TRUE(marker->Shown());
  EXPECT_EQ(marker->label->GetText(), "Great Sage's escort");
  EXPECT_GE(marker->label->DrawnFontSize(), 20) << "the longer English label fits";
  const platform::Node& plate = marker->marker->GetNode();
  EXPECT_TRUE(Like(At(ScreenPoint(plate, {0.5f, 0.0f}) + platform::Vec2{0, 1}),
                   platform::ui::style::kAccent))
      << "the outline is drawn";
  int inked = 0;
  for (float fx = 0.4f; fx < 0.95f; fx += 0.02f)
    inked +=
        Like(At(ScreenPoint(marker->label->GetNode(), {fx, 0.5f})), platform::ui::style::kAccent);
  EXPECT_GT(inked, 3) << "the label is drawn";
}

}  // namespace
