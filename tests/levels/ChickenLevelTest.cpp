// The team deathmatch on its shipped map, entered by the main menu's deathmatch button: the
// scores on the HUD, the tenth point of either side ending the match, the player's respawn at the
// start with two seconds of invincibility, and the enemies forgetting their targets then.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/panels/LevelHintPanel.h"
#include "levels/Chicken_Level.h"
#include "levels/ControllerPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::Vec2;

class ChickenLevelTest : public LevelFixture {
 protected:
  // Starts the match as a player does: the main menu's deathmatch entry, then the loading panel.
  void Enter() {
    ASSERT_EQ(OpenPanel(), PanelType::MainMenuPanel);
    ASSERT_TRUE(Tap("MainMenuPanel/Modes/ChickenZoneEnter"));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
    level_ = dynamic_cast<Chicken_Level*>(game().nowPlayLevel.Get());
    ASSERT_NE(level_, nullptr) << "the deathmatch map is played by the deathmatch level";
  }
  Chicken_Level& level() { return *level_; }
  ControllerPanel& hud() { return *dynamic_cast<ControllerPanel*>(panels().controllerPanel.Get()); }
  Player& player() { return *level().m_player; }

  std::vector<Enemy*> LiveEnemies() {
    std::vector<Enemy*> out;
    for (const auto& child : level().enemyInsT->Children())
      if (auto* e = child->GetComponent<Enemy>(); e && e->nowState != CharacterState::死亡)
        out.push_back(e);
    return out;
  }
  // Kills one live enemy with the player's fire, then lets the frame finish.
  void KillAnEnemy() {
    std::vector<Enemy*> enemies = LiveEnemies();
    ASSERT_FALSE(enemies.empty());
    enemies.front()->Hurt(1000000, CharacterType::Player);
    Step();
  }
  // The player falls to the enemies' fire (its invincibility ended first, as two seconds would).
  void PlayerDies() {
    if (player().muteki) hud().MutekiOff();
    player().Hurt(1000000, CharacterType::Enemy);
    Step();
  }
  std::string EnemyScoreText() { return hud().chickenEnemyScore->GetText(); }
  std::string PlayerScoreText() { return hud().chickenPlayerScore->GetText(); }

  Chicken_Level* level_ = nullptr;
};

TEST_F(ChickenLevelTest, TheMenuEntryStartsAMatchAtNilToNilWithItsEnemiesListed) {
  Enter();
  EXPECT_EQ(level().thisMapType, MapType::ChickenZone);
  EXPECT_EQ(level().thisMapName, MapName::ChickenZone);
  EXPECT_EQ(level().fullScore, 10);
  EXPECT_EQ(level().playerScore, 0);
  EXPECT_EQ(level().enemyScore, 0);
  EXPECT_EQ(EnemyScoreText(), "0");
  EXPECT_EQ(PlayerScoreText(), "0");
  EXPECT_TRUE(hud().chickenZoneObjs->ActiveInHierarchy());
  EXPECT_EQ(static_cast<int>(LiveEnemies().size()), level().enemyInsNum);
  EXPECT_EQ(level().enemysList.size(), static_cast<std::size_t>(level().enemyInsNum));
  // The goal the level hint states.
  EXPECT_EQ(parts().levelHint->hintText->GetText(), "击败敌方获得一分\n最先获得10分的一方获得胜利");
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(ChickenLevelTest, TheTenthKillOpensTheClearPanelAndTheNinthDoesNot) {
  Enter();
  const int enemies = level().enemyInsNum;
  for (int kill = 1; kill <= 9; ++kill) {
    const std::size_t boxes = level().boxInsT->Children().size();
    KillAnEnemy();
    EXPECT_EQ(level().boxInsT->Children().size(), boxes + 1) << "the dead enemy's container";
    EXPECT_EQ(level().playerScore, kill);
    EXPECT_EQ(PlayerScoreText(), std::to_string(kill));
    // Replaced at once, and still listed.
    EXPECT_EQ(static_cast<int>(LiveEnemies().size()), enemies) << "after kill " << kill;
    EXPECT_EQ(level().enemysList.size(), static_cast<std::size_t>(enemies));
  }
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel) << "nine points end nothing";
  KillAnEnemy();
  EXPECT_EQ(level().playerScore, 10);
  EXPECT_EQ(PlayerScoreText(), "10");
  EXPECT_EQ(OpenPanel(), PanelType::GameClearPanel);
  EXPECT_EQ(EnemyScoreText(), "0");
}

TEST_F(ChickenLevelTest, ThreeKillsAndOneDeathReadOneAndThree) {
  Enter();
  KillAnEnemy();
  KillAnEnemy();
  PlayerDies();
  KillAnEnemy();
  EXPECT_EQ(EnemyScoreText(), "1");
  EXPECT_EQ(PlayerScoreText(), "3");
  EXPECT_EQ(level().enemyScore, 1);
  EXPECT_EQ(level().playerScore, 3);
}

TEST_F(ChickenLevelTest, ADeathAtFourRespawnsAtTheStartWithTwoSecondsOfInvincibility) {
  Enter();
  for (int i = 0; i < 4; ++i) PlayerDies();
  ASSERT_EQ(level().enemyScore, 4);
  ASSERT_EQ(EnemyScoreText(), "4");
  hud().MutekiOff();

  // Far from the start, every enemy after the player.
  const platform::Vec3 start = level().originalPointer->Position();
  player().GetNode().SetPosition(start + platform::Vec3{6, 3, 0});
  for (Enemy* e : LiveEnemies()) e->atkTarget = &player().GetNode();

  player().Hurt(1000000, CharacterType::Enemy);
  EXPECT_EQ(level().enemyScore, 5);
  EXPECT_EQ(EnemyScoreText(), "5");
  EXPECT_EQ(player().HP(), player().CurrentHPMax());
  EXPECT_NE(player().nowState, CharacterState::死亡);
  EXPECT_LT(platform::Vec3::Distance(player().GetNode().Position(), start), 1e-3f);
  for (Enemy* e : LiveEnemies()) EXPECT_FALSE(e->atkTarget) << e->enemyName;
  EXPECT_TRUE(player().muteki);
  EXPECT_FLOAT_EQ(hud().MutekiTime(), 2.0f);
  // Silent: the countdown of the invincibility skill is not shown for it.
  EXPECT_FALSE(hud().mutekiShowObjs && hud().mutekiShowObjs->ActiveSelf());
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);

  // Hits do nothing for two seconds, then hurt again.
  StepSeconds(1.9);
  const int full = player().HP();
  player().Hurt(1, CharacterType::Enemy);
  EXPECT_EQ(player().HP(), full);
  EXPECT_EQ(level().enemyScore, 5);
  StepSeconds(0.2);
  EXPECT_FALSE(player().muteki);
  player().Hurt(1, CharacterType::Enemy);
  EXPECT_LT(player().HP(), full);
  EXPECT_GT(player().HP(), 0);
}

TEST_F(ChickenLevelTest, TheEnemiesTenthPointOpensTheGameOverPanel) {
  Enter();
  for (int i = 0; i < 9; ++i) PlayerDies();
  EXPECT_EQ(level().enemyScore, 9);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
  PlayerDies();
  EXPECT_EQ(level().enemyScore, 10);
  EXPECT_EQ(EnemyScoreText(), "10");
  EXPECT_EQ(OpenPanel(), PanelType::GameOverPanel);
}

TEST_F(ChickenLevelTest, TheLeavePointRuleChangesNothingHere) {
  Enter();
  level().TryToSetOnTarget(true);
  StepSeconds(6);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
}

// A match in progress as the player sees it, drawn off-screen; RAIDLINE_SNAPSHOT_DIR, when set,
// keeps the picture (deathmatch.png) for a look.
TEST_F(ChickenLevelTest, AMatchInProgressShowsBothScores) {
  Enter();
  KillAnEnemy();
  KillAnEnemy();
  PlayerDies();
  KillAnEnemy();
  parts().levelHint->CloseHintPanel();  // it closes by itself a few seconds into a match
  StepSeconds(0.5);
  platform::ui::Snapshot shot(1920, 1080);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world());
  if (const char* dir = std::getenv("RAIDLINE_SNAPSHOT_DIR"))
    shot.SavePng(std::filesystem::path(dir) / "deathmatch.png");
  // Each score is drawn in its colour where its text is.
  for (platform::ui::Text* text : {hud().chickenPlayerScore.Get(), hud().chickenEnemyScore.Get()}) {
    const platform::ui::Rect r = text->GetRectTransform()->WorldRect();
    const platform::Color want = text->GetColor();
    int inked = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const platform::Color c = shot.PixelColor(x, y);
        inked += std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.2f;
      }
    EXPECT_GT(inked, 40) << text->GetText();
  }
}

// After a lost match the retry starts a new one on the same map, at nil to nil; after a won one
// the clear panel's try-again does the same.
TEST_F(ChickenLevelTest, RetryAndTryAgainStartAFreshMatch) {
  Enter();
  KillAnEnemy();
  for (int i = 0; i < 10; ++i) PlayerDies();
  ASSERT_EQ(OpenPanel(), PanelType::GameOverPanel);
  auto* over = dynamic_cast<GameOverPanel*>(panels().panelDic[PanelType::GameOverPanel].Get());
  ASSERT_NE(over, nullptr);
  platform::Ref<LevelBase> old = game().nowPlayLevel;
  ASSERT_TRUE(Tap(over->retryBtn->GetNode()));
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_FALSE(old) << "the lost match's level is gone";
  level_ = dynamic_cast<Chicken_Level*>(game().nowPlayLevel.Get());
  ASSERT_NE(level_, nullptr);
  EXPECT_EQ(level().enemyScore, 0);
  EXPECT_EQ(level().playerScore, 0);
  EXPECT_EQ(EnemyScoreText(), "0");
  EXPECT_EQ(PlayerScoreText(), "0");

  for (int i = 0; i < 10; ++i) KillAnEnemy();
  ASSERT_EQ(OpenPanel(), PanelType::GameClearPanel);
  auto* clear = dynamic_cast<GameClearPanel*>(panels().panelDic[PanelType::GameClearPanel].Get());
  ASSERT_NE(clear, nullptr);
  old = game().nowPlayLevel;
  ASSERT_TRUE(Tap(clear->tryAgainBtn->GetNode()));
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_FALSE(old);
  level_ = dynamic_cast<Chicken_Level*>(game().nowPlayLevel.Get());
  ASSERT_NE(level_, nullptr);
  EXPECT_EQ(level().playerScore, 0);
  EXPECT_EQ(PlayerScoreText(), "0");
  EXPECT_EQ(LevelErrors(), "");
}

// The deathmatch buttons of both result panels, here after a dark-zone raid: the rounds in the
// magazines go back to the stock, the game is saved and the deathmatch map loads.
TEST_F(ChickenLevelTest, TheResultPanelsDeathmatchButtonsLoadIt) {
  for (PanelType type : {PanelType::GameClearPanel, PanelType::GameOverPanel}) {
    SCOPED_TRACE(EnumName(type));
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    LevelBase* dark = game().nowPlayLevel.Get();
    ASSERT_NE(dark, nullptr);
    ASSERT_EQ(dark->thisMapType, MapType::DarkZone);
    Player* raider = dynamic_cast<Level*>(dark)->m_player.Get();
    ASSERT_NE(raider, nullptr);
    const int stock = game().ARBulletNum, loaded = raider->mainWeaponBulletNum;
    ASSERT_GT(loaded, 0);
    panels().OpenPanel(type);
    platform::Ref<platform::ui::Button> button;
    if (auto* clear = dynamic_cast<GameClearPanel*>(panels().panelDic[type].Get()))
      button = clear->jumpToChickenModeBtn;
    if (auto* over = dynamic_cast<GameOverPanel*>(panels().panelDic[type].Get()))
      button = over->jumpToChickenModeBtn;
    ASSERT_TRUE(button);
    ASSERT_TRUE(Tap(button->GetNode()));
    EXPECT_EQ(game().ARBulletNum, stock + loaded) << "the magazine's rounds are back";
    EXPECT_EQ(prefs().GetInt("ARBulletNum", -1), stock + loaded) << "and saved";
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
    level_ = dynamic_cast<Chicken_Level*>(game().nowPlayLevel.Get());
    ASSERT_NE(level_, nullptr);
    EXPECT_EQ(level().playerScore, 0);
    // Back to the menu for the next round.
    panels().OpenPanel(PanelType::GameClearPanel);
    auto* clear = dynamic_cast<GameClearPanel*>(panels().panelDic[PanelType::GameClearPanel].Get());
    ASSERT_TRUE(Tap(clear->backToMenuBtn->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return !game().nowPlayLevel; }, 5));
  }
}

// How each end of a match looks, drawn off-screen (deathmatch-clear.png, deathmatch-over.png under
// RAIDLINE_SNAPSHOT_DIR): the clear panel offers the other two modes, the game-over panel a retry
// and no revive.
TEST_F(ChickenLevelTest, EachEndOfAMatchShowsItsPanel) {
  auto shoot = [&](const char* file) {
    parts().levelHint->CloseHintPanel();  // it closes by itself a few seconds into a match
    Step(2);
    platform::ui::Snapshot shot(1920, 1080);
    ASSERT_TRUE(shot.Valid());
    shot.Render(world());
    if (const char* dir = std::getenv("RAIDLINE_SNAPSHOT_DIR"))
      shot.SavePng(std::filesystem::path(dir) / file);
  };
  auto shown = [](const platform::Ref<platform::ui::Button>& b) {
    return b && b->GetNode().ActiveInHierarchy();
  };
  Enter();
  for (int i = 0; i < 10; ++i) KillAnEnemy();
  ASSERT_EQ(OpenPanel(), PanelType::GameClearPanel);
  if (auto* clear =
          dynamic_cast<GameClearPanel*>(panels().panelDic[PanelType::GameClearPanel].Get())) {
    EXPECT_FALSE(shown(clear->jumpToChickenModeBtn));
    EXPECT_TRUE(shown(clear->jumpToDarkModeBtn));
    EXPECT_TRUE(shown(clear->jumpToRougeModeBtn));
  }
  shoot("deathmatch-clear.png");

  // Back to the menu by the panel's own button, and a new match, lost this time.
  auto* clearPanelOf =
      dynamic_cast<GameClearPanel*>(panels().panelDic[PanelType::GameClearPanel].Get());
  ASSERT_NE(clearPanelOf, nullptr);
  ASSERT_TRUE(Tap(clearPanelOf->backToMenuBtn->GetNode()));
  ASSERT_TRUE(StepUntil([&] { return !game().nowPlayLevel; }, 5));
  Enter();
  for (int i = 0; i < 10; ++i) PlayerDies();
  ASSERT_EQ(OpenPanel(), PanelType::GameOverPanel);
  if (auto* over =
          dynamic_cast<GameOverPanel*>(panels().panelDic[PanelType::GameOverPanel].Get())) {
    EXPECT_TRUE(shown(over->retryBtn));
    EXPECT_FALSE(shown(over->reviveBtn));
    EXPECT_FALSE(shown(over->jumpToChickenModeBtn));
  }
  shoot("deathmatch-over.png");
}

}  // namespace
