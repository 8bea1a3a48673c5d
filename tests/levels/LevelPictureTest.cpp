// Pictures of a raid, drawn off-screen and kept next to the test binary to be looked at: the
// loading panel, each extraction map at the start of a raid, and the evacuation countdown at
// the leave point. Each also checks what must be seen in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "combat/Player.h"
#include "core/panels/LevelHintPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "platform/assets/MapBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "support/PictureTest.h"

namespace {

namespace style = platform::ui::style;

class LevelPictureTest : public PictureTest<LevelFixture> {};

TEST_F(LevelPictureTest, TheLoadingPanelShowsItsBarFillingOverTheMapsPicture) {
  game().InsLevel(MapName::Arena);
  StepSeconds(1.0);
  Draw("loading-panel.png");
  const float fill = loading().loadSlider->FillAmount();
  ASSERT_GT(fill, 0.2f);
  ASSERT_LT(fill, 0.95f);
  // The filled part of the bar in its colour, the rest of the track not.
  platform::Node& track = *loading().loadSlider->GetNode().Parent();
  EXPECT_TRUE(Like(At(ScreenPoint(track, {fill * 0.5f, 0.5f})), style::kInfo));
  EXPECT_FALSE(Like(At(ScreenPoint(track, {(1 + fill) * 0.5f, 0.5f})), style::kInfo));
}

TEST_F(LevelPictureTest, EachMapAtTheStartOfARaidShowsThePlayerInTheMiddle) {
  for (MapName map : LevelScenes::kDarkZoneMaps) {
    ASSERT_TRUE(StartRaid(map));
    StepSeconds(4);  // the goal banner goes
    Dark_Level* level = Live();
    ASSERT_NE(level, nullptr);
    Draw("raid-start-" + std::string(EnumName(map)) + ".png");
    // The raid's camera is the player's, on the player.
    platform::Camera* camera = platform::Camera::Main(world());
    ASSERT_EQ(camera, level->m_player->playerCamera.Get());
    EXPECT_LT(
        platform::Vec2::Distance(camera->Center(), level->m_player->GetNode().Position().xy()),
        0.01f);
    // Something is drawn there (the world, not the menu's plain background).
    EXPECT_FALSE(Like(At({960, 540}), style::kBackground));
    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    Step(3);
  }
}

// The goal banner told at the start of every map stands clear of the player in the middle of
// the screen (its figure and the bar over its head, up to 0.7 units above its feet' point and
// half a unit round it): drawn with and without the banner, the player looks the same. It also
// leaves the HUD's top row and the deathmatch scoreboard uncovered.
TEST_F(LevelPictureTest, TheGoalBannerLeavesThePlayerAndTheTopRowInSight) {
  for (MapName map : {MapName::Frontier, MapName::ChickenZone, MapName::RougeMap1}) {
    SCOPED_TRACE(std::string(EnumName(map)));
    ASSERT_TRUE(StartRaid(map));
    Step(1);
    LevelHintPanel& banner = *parts().levelHint;
    ASSERT_TRUE(banner.IsShown());
    platform::Camera* camera = platform::Camera::Main(world());
    ASSERT_NE(camera, nullptr);
    Draw("goal-banner-" + std::string(EnumName(map)) + ".png");
    platform::ui::Snapshot without(1920, 1080);
    banner.CloseHintPanel();
    without.Render(world());
    const float ppu = camera->PixelsPerUnit(1080);
    const platform::Vec2 at = camera->WorldToScreen(
        parts().controllerPanel->currentPlayer->GetNode().Position().xy(), {1920, 1080});
    int differ = 0;
    for (int y = static_cast<int>(at.y - 0.7f * ppu); y < static_cast<int>(at.y + 0.5f * ppu); ++y)
      for (int x = static_cast<int>(at.x - 0.5f * ppu); x < static_cast<int>(at.x + 0.5f * ppu);
           ++x)
        differ += At({static_cast<float>(x), static_cast<float>(y)}) != without.PixelColor(x, y);
    EXPECT_EQ(differ, 0) << "the banner hides the player";
    banner.OpenHintPanel(GameManager::instance->nowPlayLevel->thisMapType);
    auto screenRect = [](const platform::Node& node) {
      const platform::Vec2 a = ScreenPoint(node, {0, 0}), b = ScreenPoint(node, {1, 1});
      return platform::ui::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const platform::ui::Rect box = screenRect(*banner.GetNode().Find("Box"));
    for (const platform::Node* n : {&parts().controllerPanel->homeBtn->GetNode(),
                                    &parts().controllerPanel->mutekiModeBtn->GetNode(),
                                    parts().controllerPanel->chickenZoneObjs.Get()}) {
      if (!n->ActiveInHierarchy()) continue;
      const platform::ui::Rect r = screenRect(*n);
      EXPECT_FALSE(r.x < box.x + box.w && box.x < r.x + r.w && r.y < box.y + box.h &&
                   box.y < r.y + r.h)
          << n->Name();
    }
    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    Step(3);
  }
}

TEST_F(LevelPictureTest, TheCountdownShowsAtTheLeavePoint) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  StepSeconds(4);
  Player* player = Live()->m_player.Get();
  player->muteki = true;  // the picture is of the countdown, whoever is near
  const auto* map = Live()->GetNode().GetComponent<platform::MapScene>();
  ASSERT_NE(map, nullptr);
  platform::Ref<platform::Node> leave = map->FindPoint("LeavePoint");
  ASSERT_TRUE(leave);
  player->GetNode().SetPosition(leave->Position());
  if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  StepSeconds(2.5);
  Draw("leave-countdown.png");
  Dark_Level* level = Live();
  EXPECT_EQ(level->targetSliderText->GetText(), "撤离倒计时:3s");
  // The countdown bar half full in the accent colour.
  platform::Node& track = *level->targetSliderValue->GetNode().Parent();
  EXPECT_TRUE(Like(At(ScreenPoint(track, {0.2f, 0.5f})), style::kAccent));
  EXPECT_FALSE(Like(At(ScreenPoint(track, {0.8f, 0.5f})), style::kAccent));
}

}  // namespace
