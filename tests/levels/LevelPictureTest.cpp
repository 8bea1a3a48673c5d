// Pictures of a raid, drawn off-screen and kept next to the test binary to be looked at: the
// loading panel, each extraction map at the start of a raid, and the evacuation countdown at
// the leave point. Each also checks what must be seen in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "combat/Player.h"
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
