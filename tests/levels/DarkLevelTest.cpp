// The extraction map's evacuation countdown, driven by the player walking onto and off the
// leave point (its real trigger): the text and bar, the reset on stepping out, the clear panel
// after five seconds, and a dead player's countdown standing still.

#include <gtest/gtest.h>

#include "combat/Player.h"
#include "levels/LevelFixture.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace {

class DarkLevelTest : public LevelFixture {
 public:
  void SetUp() override {
    Register(FixtureMap{.enemyInsNum = 0, .enemyPoints = 0});
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    level = Live();
    ASSERT_NE(level, nullptr);
    player = level->m_player.Get();
    ASSERT_NE(player, nullptr);
  }

  // The player jumps to `at` (world); the trigger contacts follow in the next frame.
  void MoveTo(platform::Vec2 at) {
    player->GetNode().SetPosition({at, 0});
    if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
    Step();
  }
  bool Shown() const { return level->targetSlider->ActiveInHierarchy(); }
  const std::string& Text() const { return level->targetSliderText->GetText(); }

  Dark_Level* level = nullptr;
  Player* player = nullptr;
};

TEST_F(DarkLevelTest, TheCountdownStartsAtFiveAndCountsDown) {
  EXPECT_FALSE(Shown());
  MoveTo(FixtureMap::kLeave);
  EXPECT_TRUE(level->onTarget());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(), "撤离倒计时:5s");
  StepSeconds(2.5);
  EXPECT_EQ(Text(), "撤离倒计时:3s");
  EXPECT_NEAR(level->targetSliderValue->FillAmount(), 0.5f, 0.02f);
}

TEST_F(DarkLevelTest, SteppingOutAt4Point9HidesItAndTheNextEntryStartsAtFive) {
  MoveTo(FixtureMap::kLeave);
  StepSeconds(4.9 - kStep);  // the frame of the entry counted too
  EXPECT_EQ(Text(), "撤离倒计时:1s");
  MoveTo(FixtureMap::kStart);
  EXPECT_FALSE(level->onTarget());
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(level->onTargetTime, 0);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
  MoveTo(FixtureMap::kLeave);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(), "撤离倒计时:5s");
  // Started afresh: at most the entry frame counted.
  EXPECT_LE(level->targetSliderValue->FillAmount(), kStep / level->needOnTargetTime + 1e-5f);
}

TEST_F(DarkLevelTest, FiveSecondsOnThePointClearTheMap) {
  MoveTo(FixtureMap::kLeave);
  StepSeconds(4.9 - kStep);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
  StepSeconds(0.15);
  EXPECT_EQ(OpenPanel(), PanelType::GameClearPanel);
  EXPECT_TRUE(player->muteki);  // nothing kills the player behind the result panel
  EXPECT_FALSE(level->onTarget());
  EXPECT_FALSE(Shown());
  log().Clear();
  StepSeconds(6);
  EXPECT_EQ(OpenPanel(), PanelType::GameClearPanel);
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, "试图打开已打开的板"));  // cleared once
}

TEST_F(DarkLevelTest, ADeadPlayerOnThePointDoesNotClearIt) {
  MoveTo(FixtureMap::kLeave);
  StepSeconds(2);
  player->nowState = CharacterState::死亡;
  const float stood = level->onTargetTime;
  StepSeconds(6);
  EXPECT_FLOAT_EQ(level->onTargetTime, stood);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
}

TEST_F(DarkLevelTest, TheCountdownIsDrawnOnlyOverTheHud) {
  MoveTo(FixtureMap::kLeave);
  platform::ui::Canvas* canvas =
      level->targetSlider->Parent()->GetComponent<platform::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->Enabled());
  panels().OpenPanel(PanelType::MainMenuPanel);
  Step();
  EXPECT_FALSE(canvas->Enabled());
}

}  // namespace
