// World-space canvases: hit-point bars and name labels hang on their node, drawn by the world
// camera in world units, sorted with the sprites, selected by the cameras' culling masks, and
// never in the way of the screen UI's pointers.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;

namespace {

const Color kRed = Color::Rgba(255, 0, 0), kBlue = Color::Rgba(0, 0, 255);

class WorldCanvasTest : public ui_test::UiTest {
 protected:
  WorldCanvasTest() {
    Node& cam = scene().CreateNode("Camera");
    cam.SetLocalPosition({0, 0, -10});  // 100 px a unit on 1080 px
    camera_ = cam.AddComponent<Camera>();
    enemy_ = &scene().CreateNode("Enemy");
    enemy_->SetLocalPosition({2, 1, 0});
    // A 100 x 10 reference-pixel bar half a unit above the enemy, half full from the left.
    bar_ = &enemy_->CreateChild("Bar");
    bar_->SetLocalPosition({0, 0.5f, 0});
    barCanvas_ = bar_->AddComponent<Canvas>();
    barCanvas_->SetRenderMode(RenderMode::World);
    barCanvas_->SetReferenceSize({100, 10});
    fill_ = &AddImage(*bar_, "Fill", anchor::kTopLeft, {0, 0}, {100, 10}, kRed);
    fill_->SetFillAmount(0.5f);
  }
  // Where the red pixels are.
  static ui_test::Ink RedInk(const Snapshot& shot) {
    ui_test::Ink ink;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) {
        if (ui_test::ColourDistance(shot.PixelColor(x, y), kRed) > 0.06f) continue;
        if (ink.Empty()) ink = {0, x, y, x, y};
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
    return ink;
  }

  Camera* camera_ = nullptr;
  Node* enemy_ = nullptr;
  Node* bar_ = nullptr;
  Canvas* barCanvas_ = nullptr;
  Image* fill_ = nullptr;
};

TEST_F(WorldCanvasTest, ABarFollowsItsNodeInWorldUnitsAndStaysUpright) {
  Step();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  // Centred on (2, 1.5): screen (1160, 390); the left half is filled.
  ui_test::Ink ink = RedInk(shot);
  EXPECT_EQ(ink.minX, 1110);
  EXPECT_EQ(ink.maxX, 1159);
  EXPECT_EQ(ink.minY, 385);
  EXPECT_EQ(ink.maxY, 394);

  // Turned a quarter and mirrored, the enemy carries the bar to its side (the bar's offset
  // turns with it), but the bar itself stays upright and filled from the left.
  enemy_->SetLocalPosition({-1, 0, 0});
  enemy_->SetLocalEuler({0, 0, 90});
  enemy_->SetLocalScale({-1, 1, 1});
  Step();
  shot.Render(world());
  ink = RedInk(shot);
  EXPECT_EQ(ink.minX, 760);
  EXPECT_EQ(ink.maxX, 809);
  EXPECT_EQ(ink.minY, 535);
  EXPECT_EQ(ink.maxY, 544);

  // The camera zooms out: the bar shrinks with the world.
  camera_->GetNode().SetLocalPosition({0, 0, -20});
  Step();
  shot.Render(world());
  ink = RedInk(shot);
  EXPECT_EQ(ink.Width(), 25);
  EXPECT_EQ(ink.Height(), 5);
}

TEST_F(WorldCanvasTest, BarsSortWithSpritesByTheirOrder) {
  // A blue square sprite over the bar's place.
  SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 200, 40, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
  Node& body = scene().CreateNode("Body");
  body.SetLocalPosition({2, 1.5f, 0});
  auto* sprite = body.AddComponent<SpriteRenderer>(
      std::make_shared<const Sprite>("test/blue", blue, blue->w, blue->h));
  sprite->SetSortingOrder(1);
  barCanvas_->SetSortOrder(0);
  Step();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  EXPECT_LT(ui_test::ColourDistance(shot.PixelColor(1130, 390), kBlue), 0.05f);
  barCanvas_->SetSortOrder(2);
  shot.Render(world());
  EXPECT_LT(ui_test::ColourDistance(shot.PixelColor(1130, 390), kRed), 0.05f);
  EXPECT_LT(ui_test::ColourDistance(shot.PixelColor(1180, 390), kBlue), 0.05f);  // unfilled half
}

TEST_F(WorldCanvasTest, TheCanvasAlphaFadesEveryWidgetOnIt) {
  // A second widget on the canvas, over the bar's unfilled half: both fade together.
  AddImage(*bar_, "Mark", anchor::kTopLeft, {60, 0}, {20, 10}, kBlue);
  Step();
  Snapshot shot(1920, 1080);
  barCanvas_->SetAlpha(0);
  shot.Render(world());
  EXPECT_TRUE(RedInk(shot).Empty()) << "at 0 nothing is drawn";
  const Color ground = shot.PixelColor(1130, 390);
  const Color groundRight = shot.PixelColor(1180, 390);

  barCanvas_->SetAlpha(1);
  shot.Render(world());
  EXPECT_LT(ui_test::ColourDistance(shot.PixelColor(1130, 390), kRed), 0.05f);
  EXPECT_LT(ui_test::ColourDistance(shot.PixelColor(1180, 390), kBlue), 0.05f);

  barCanvas_->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(barCanvas_->Alpha(), 0.5f);
  shot.Render(world());
  const Color half = shot.PixelColor(1130, 390);
  EXPECT_NEAR(half.r, (ground.r + kRed.r) * 0.5f, 0.03f);
  EXPECT_NEAR(half.b, (ground.b + kRed.b) * 0.5f, 0.03f);
  const Color halfBlue = shot.PixelColor(1180, 390);
  EXPECT_NEAR(halfBlue.b, (groundRight.b + kBlue.b) * 0.5f, 0.03f);
  EXPECT_NEAR(halfBlue.r, (groundRight.r + kBlue.r) * 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(fill_->Alpha(), 1.0f) << "the widgets keep their own alpha";

  barCanvas_->SetAlpha(7);
  EXPECT_FLOAT_EQ(barCanvas_->Alpha(), 1.0f);
}

TEST_F(WorldCanvasTest, TheCullingMaskSelectsTheRenderLayerNotThePhysicsLayer) {
  camera_->SetCullingMask(~(1u << 3));
  bar_->SetLayer(3);  // physics layer: no effect on drawing
  Step();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  EXPECT_FALSE(RedInk(shot).Empty());
  bar_->SetRenderLayer(3);
  shot.Render(world());
  EXPECT_TRUE(RedInk(shot).Empty());
}

TEST_F(WorldCanvasTest, ANameLabelDrawsInsideItsCanvasAndScalesWithTheView) {
  Node& label = enemy_->CreateChild("Name");
  label.SetLocalPosition({0, -0.6f, 0});
  auto* canvas = label.AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::World);
  canvas->SetReferenceSize({200, 40});
  AddText(label, "Text", "敌人 Bot", anchor::kCenter, {0, 0}, {200, 40}, 28, Color::White());
  fill_->SetFillAmount(0);
  Step();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  // The label's canvas: 200 x 40 px centred on (2, 0.4) = screen (1160, 500).
  const ui_test::Ink near = ui_test::FindInk(shot, 1060, 480, 1260, 520, Color::Black());
  EXPECT_GT(near.count, 50);
  EXPECT_EQ(ui_test::FindInk(shot, 0, 0, 1920, 1080, Color::Black()).count, near.count)
      << "nothing drawn outside the label";
  camera_->GetNode().SetLocalPosition({0, 0, -20});
  Step();
  shot.Render(world());
  const ui_test::Ink far = ui_test::FindInk(shot, 0, 0, 1920, 1080, Color::Black());
  EXPECT_NEAR(far.Width(), near.Width() / 2.0, near.Width() * 0.15);
  EXPECT_NEAR(far.CentreX(), 960 + 100, 4);
}

TEST_F(WorldCanvasTest, ScreenButtonsStillTakeThePointerOverAWorldCanvas) {
  int screenClicks = 0, worldClicks = 0;
  Button& onScreen = AddButton(root(), "Screen", "S", anchor::kTopLeft, {1100, 360}, {120, 60});
  onScreen.OnClick().AddListener([&] { ++screenClicks; });
  Button& inWorld = AddButton(*bar_, "World", "W", anchor::kTopLeft, {0, 0}, {100, 10});
  inWorld.OnClick().AddListener([&] { ++worldClicks; });
  Step();
  Tap({1130, 390});
  EXPECT_EQ(screenClicks, 1);
  EXPECT_EQ(worldClicks, 0);
  // Switched back to the screen, the canvas is an ordinary UI root again and its button takes
  // the pointer.
  barCanvas_->SetRenderMode(RenderMode::Screen);
  Step();
  Tap(barCanvas_->CanvasToScreen({50, 5}));
  EXPECT_EQ(worldClicks, 1);
}

}  // namespace
