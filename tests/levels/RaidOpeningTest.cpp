// The first seconds of a raid as a player lives them: the level's goal banner is told over the
// fight only (not over the loading panel, the small map or a result panel, and its seconds run
// only while it is seen), and a fire trigger already held when the HUD first opens fires at
// once instead of waiting to be lifted and pressed again.

#include <gtest/gtest.h>

#include <functional>

#include "combat/Player.h"
#include "core/panels/LevelHintPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "levels/SmallMapPanel.h"
#include "platform/backend/Input.h"
#include "platform/ui/Button.h"

namespace {

class RaidOpeningTest : public LevelFixture {
 protected:
  LevelHintPanel& banner() { return *parts().levelHint; }
  ControllerPanel& hud() { return *dynamic_cast<ControllerPanel*>(panels().controllerPanel.Get()); }
};

TEST_F(RaidOpeningTest, TheGoalBannerIsToldOverTheFightOnly) {
  // The level opens it while the loading panel still shows: it waits for the HUD.
  bool shownWhileLoading = false, openWhileLoading = false;
  ASSERT_TRUE(StartRaid(MapName::Frontier, 10, [&] {
    if (OpenPanel() != PanelType::LoadingPanel) return;
    openWhileLoading |= banner().IsOpen();
    shownWhileLoading |= banner().IsShown();
  }));
  EXPECT_TRUE(openWhileLoading);
  EXPECT_FALSE(shownWhileLoading);
  Step();
  EXPECT_TRUE(banner().IsShown());

  // The small map hides it, as long as it is open, and the banner's time stands still then.
  StepSeconds(1);
  ASSERT_TRUE(hud().mapBtn->GetNode().ActiveInHierarchy());
  ASSERT_TRUE(Tap(hud().mapBtn->GetNode()));
  ASSERT_EQ(OpenPanel(), PanelType::SmallMapPanel);
  Step();
  EXPECT_TRUE(banner().IsOpen());
  EXPECT_FALSE(banner().IsShown()) << "not drawn over the small map";
  StepSeconds(6);
  auto* map = dynamic_cast<SmallMapPanel*>(panels().panelDic[PanelType::SmallMapPanel].Get());
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(Tap(map->mapBtn->GetNode()));
  ASSERT_EQ(OpenPanel(), PanelType::ControllerPanel);
  Step();
  EXPECT_TRUE(banner().IsShown()) << "back over the fight with the rest of its time";
  StepSeconds(2.5);
  EXPECT_TRUE(banner().IsShown());
  StepSeconds(1);
  EXPECT_FALSE(banner().IsOpen()) << "four seconds over the HUD in all";

  // A result panel opening while it is told hides it too.
  banner().OpenHintPanel(MapType::DarkZone);
  Step();
  ASSERT_TRUE(banner().IsShown());
  Live()->m_player->Hurt(1000000, CharacterType::Enemy);
  ASSERT_EQ(OpenPanel(), PanelType::GameOverPanel);
  Step();
  EXPECT_FALSE(banner().IsShown()) << "not drawn over the game-over panel";
}

// However a panel opens over the fight in the first seconds (in whichever step of the frame),
// the frame drawn after it never shows the goal banner over it.
TEST_F(RaidOpeningTest, NoFrameShowsTheGoalBannerOverAPanelOpenedInTheFirstSeconds) {
  FixtureMap onTheLeavePoint;
  onTheLeavePoint.start = FixtureMap::kLeave;
  onTheLeavePoint.enemyInsNum = 0;
  Register(onTheLeavePoint);
  struct Case {
    const char* name;
    std::function<void()> open;  // starts what opens the panel, at 0.5 s into the fight
  };
  const Case cases[] = {
      {"the small map's button", [&] { ASSERT_TRUE(Tap(hud().mapBtn->GetNode())); }},
      {"the small map's key", [&] { PressKey(platform::Key::M); }},
      {"the leave point's countdown (the clear panel)",
       [&] { Live()->needOnTargetTime = Live()->onTargetTime + 0.3f; }},
      {"a killing shot (the game-over panel)",
       [&] { Live()->m_player->Hurt(1000000, CharacterType::Enemy); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    Live()->needOnTargetTime = 1000;  // the countdown runs, but clears only when a case says
    StepSeconds(0.5);
    ASSERT_TRUE(banner().IsShown());
    c.open();
    bool opened = false;
    for (int frame = 0; frame < 60; ++frame) {
      if (OpenPanel() != PanelType::ControllerPanel) {
        opened = true;
        EXPECT_FALSE(banner().IsShown())
            << "drawn over " << EnumName(OpenPanel()) << ", frame " << frame;
      }
      Step();
    }
    ASSERT_TRUE(opened);
    // Out of the raid for the next case.
    game().UnLoadLiveLevel();
    panels().OpenPanel(PanelType::MainMenuPanel);
    Step(3);
    banner().CloseHintPanel();
  }
}

// The right trigger kept down through the loading panel: the HUD's first frame routes the pad
// before the HUD has started, and the shot must still come.
TEST_F(RaidOpeningTest, AFireTriggerHeldAsTheHudFirstOpensFiresAtOnce) {
  input().SetGamepadConnected(true);
  input().SetPadTriggers(0, 1);
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Player& player = *Live()->m_player;
  ASSERT_EQ(player.nowUseWeaponType, NowUseWeaponType::主武器);
  const int loaded = player.mainWeaponBulletNum;
  ASSERT_GT(loaded, 3);
  Step();  // the HUD's first frame: the stick takes the held trigger
  ASSERT_TRUE(hud().shotJoy->IsHeld());
  StepSeconds(1);
  EXPECT_TRUE(hud().autoShot) << "the held trigger counts as a press";
  EXPECT_LT(player.mainWeaponBulletNum, loaded - 2) << "held fire";
  input().SetPadTriggers(0, 0);
  Step(2);
  EXPECT_FALSE(hud().autoShot);
}

// A thumb put down on the shooting stick's place while the map still loads (on the loading panel)
// and kept there as the HUD opens holds the stick, as if pressed then: the rifle fires.
TEST_F(RaidOpeningTest, AThumbHeldOnTheStickAsTheHudFirstOpensFires) {
  input().SetScreenSize({1920, 1080});
  const platform::Vec2 stick = ScreenCentre(hud().shotJoy->GetNode());
  game().InsLevel(MapName::Frontier);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::LoadingPanel; }, 1));
  Press(stick, 2);  // on the loading panel
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  Player& player = *Live()->m_player;
  ASSERT_EQ(player.nowUseWeaponType, NowUseWeaponType::主武器);
  const int loaded = player.mainWeaponBulletNum;
  ASSERT_GT(loaded, 3);
  StepSeconds(1);
  EXPECT_TRUE(hud().shotJoy->IsHeld());
  EXPECT_TRUE(hud().autoShot) << "the thumb counts as a press of the stick";
  EXPECT_LT(player.mainWeaponBulletNum, loaded - 2) << "held fire";
  Release(stick, 2);
  EXPECT_FALSE(hud().shotJoy->IsHeld());
  EXPECT_FALSE(hud().autoShot);
}

}  // namespace
