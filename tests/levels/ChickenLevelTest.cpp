// The team deathmatch on its shipped map, entered by the main menu's deathmatch button: the
// scores on the HUD, the tenth point of either side ending the match, the player's respawn at the
// start with two seconds of invincibility, and the enemies forgetting their targets then.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/LevelHintPanel.h"
#include "levels/Chicken_Level.h"
#include "levels/ControllerPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/PictureTest.h"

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

// The deathmatch as the player sees it, in each language, drawn off-screen and kept next to the
// test binary (deathmatch-<lang>.png, deathmatch-clear-<lang>.png, deathmatch-over-<lang>.png).
// Each picture also checks what must be seen in it.
class ChickenPictureTest : public PictureTest<ChickenLevelTest>,
                           public ::testing::WithParamInterface<const char*> {
 protected:
  ChickenPictureTest() { LocalizationManager::GetInstance().setLang(GetParam()); }
  bool English() const { return std::string(GetParam()) == "en"; }
  std::string Zh(const char* zh, const char* en) const { return English() ? en : zh; }

  void Draw(const std::string& name) {
    Step(2);
    PictureTest::Draw(name + "-" + GetParam() + ".png");
  }
  // The pixels of `text`'s rectangle drawn in the text's own colour (its glyphs).
  int Inked(const platform::ui::Text& text) const {
    const platform::ui::Rect r = text.GetRectTransform()->WorldRect();
    const platform::Color want = text.GetColor();
    int inked = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const platform::Color c = shot_->PixelColor(x, y);
        inked += std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.2f;
      }
    return inked;
  }
  std::string TextAt(platform::Node& root, const char* path) {
    platform::Node* node = root.Find(path);
    auto* text = node ? node->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no text at ") + path + ">";
  }
  platform::ui::Text& TextNode(platform::Node& root, const char* path) {
    return *root.Find(path)->GetComponent<platform::ui::Text>();
  }
  static bool Shown(const platform::Ref<platform::ui::Button>& b) {
    return b && b->GetNode().ActiveInHierarchy();
  }
  static platform::ui::Rect RectOf(const platform::Node& node) {
    return node.GetComponent<platform::ui::RectTransform>()->WorldRect();
  }
  static bool Overlap(const platform::ui::Rect& a, const platform::ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};

TEST_P(ChickenPictureTest, TheMatchStartsWithItsGoalOverTheFightBesideTheScoreboard) {
  Enter();
  StepSeconds(0.5);
  LevelHintPanel& banner = *parts().levelHint;
  ASSERT_TRUE(banner.IsShown());
  Draw("deathmatch-start");
  EXPECT_EQ(banner.hintText->GetText(),
            Zh("击败敌方获得一分\n最先获得10分的一方获得胜利",
               "Every enemy defeated scores a point\nThe first side to 10 points wins"));
  EXPECT_GT(Inked(*banner.hintText), 400) << "both lines drawn";
  EXPECT_EQ(TextAt(banner.GetNode(), "Box/Title"), Zh("任务目标", "Objective"));
  platform::Node& board = *hud().chickenZoneObjs;
  EXPECT_EQ(TextAt(board, "PlayerScore"), "0");
  EXPECT_EQ(TextAt(board, "EnemyScore"), "0");
  EXPECT_GT(Inked(TextNode(board, "PlayerScore")), 40);
  EXPECT_GT(Inked(TextNode(board, "EnemyScore")), 40);
  EXPECT_FALSE(Overlap(RectOf(*banner.GetNode().Find("Box")), RectOf(board)))
      << "the goal leaves the score in view";
}

TEST_P(ChickenPictureTest, AMatchInProgressShowsTheScoreboardTopCentre) {
  Enter();
  KillAnEnemy();
  KillAnEnemy();
  PlayerDies();
  KillAnEnemy();
  StepSeconds(4.5);  // the goal banner goes by itself
  ASSERT_FALSE(parts().levelHint->IsOpen());
  Draw("deathmatch");
  platform::Node& board = *hud().chickenZoneObjs;
  EXPECT_EQ(TextAt(board, "PlayerLabel"), Zh("我方", "Us"));
  EXPECT_EQ(TextAt(board, "EnemyLabel"), Zh("敌方", "Enemy"));
  EXPECT_EQ(TextAt(board, "Goal"), Zh("先得10分获胜", "First to 10 wins"));
  EXPECT_EQ(PlayerScoreText(), "3");
  EXPECT_EQ(EnemyScoreText(), "1");
  // Our side left in its colour, the enemies right in theirs, each label beside its score.
  for (const char* path : {"PlayerLabel", "PlayerScore", "EnemyScore", "EnemyLabel", "Goal"})
    EXPECT_GT(Inked(TextNode(board, path)), 40) << path;
  EXPECT_LT(RectOf(*board.Find("PlayerScore")).x, RectOf(*board.Find("EnemyScore")).x);
  // No small map here: the backpack button closes up to the leave button, no hole between.
  const platform::ui::Rect home = RectOf(hud().homeBtn->GetNode());
  EXPECT_FALSE(hud().mapBtn->GetNode().ActiveInHierarchy());
  EXPECT_NEAR(RectOf(hud().backpackBtn->GetNode()).x - (home.x + home.w), platform::ui::style::kGap,
              1);
  // Top centre, clear of every button of the top row.
  const platform::ui::Rect r = RectOf(board);
  EXPECT_NEAR(r.x + r.w / 2, 960, 1);
  EXPECT_LT(r.y, 60);
  for (auto* b : {hud().homeBtn.Get(), hud().mapBtn.Get(), hud().backpackBtn.Get(),
                  hud().mutekiModeBtn.Get(), hud().freeTeammatesBtn.Get()}) {
    if (b->GetNode().ActiveInHierarchy()) {
      EXPECT_FALSE(Overlap(r, RectOf(b->GetNode()))) << b->GetNode().Name();
    }
  }
}

TEST_P(ChickenPictureTest, EachEndOfAMatchShowsItsPanelInTheMatchsOwnWords) {
  Enter();
  PlayerDies();
  for (int i = 0; i < 10; ++i) KillAnEnemy();
  ASSERT_EQ(OpenPanel(), PanelType::GameClearPanel);
  auto* clear = dynamic_cast<GameClearPanel*>(panels().panelDic[PanelType::GameClearPanel].Get());
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(parts().levelHint->IsShown()) << "the goal banner is not drawn over the panel";
  Draw("deathmatch-clear");
  EXPECT_FALSE(Shown(clear->jumpToChickenModeBtn));
  EXPECT_TRUE(Shown(clear->jumpToDarkModeBtn));
  EXPECT_TRUE(Shown(clear->jumpToRougeModeBtn));
  platform::Node& clearNode = clear->GetNode();
  EXPECT_EQ(TextAt(clearNode, "Card/Title"), Zh("我方获胜", "Your team wins!"));
  EXPECT_EQ(TextAt(clearNode, "Card/Subtitle"),
            Zh("比分　我方 10 : 1 敌方", "Score   Us 10 : 1 Enemy"));
  EXPECT_EQ(TextAt(clearNode, "Card/Buttons/TryAgainBtn/Text"), Zh("再来一局", "Play again"));
  EXPECT_GT(Inked(TextNode(clearNode, "Card/Title")), 200);
  EXPECT_GT(Inked(TextNode(clearNode, "Card/Subtitle")), 100);

  // Back to the menu by the panel's own button, and a new match, lost this time.
  ASSERT_TRUE(Tap(clear->backToMenuBtn->GetNode()));
  ASSERT_TRUE(StepUntil([&] { return !game().nowPlayLevel; }, 5));
  Enter();
  for (int i = 0; i < 2; ++i) KillAnEnemy();
  for (int i = 0; i < 10; ++i) PlayerDies();
  ASSERT_EQ(OpenPanel(), PanelType::GameOverPanel);
  auto* over = dynamic_cast<GameOverPanel*>(panels().panelDic[PanelType::GameOverPanel].Get());
  ASSERT_NE(over, nullptr);
  EXPECT_FALSE(parts().levelHint->IsShown());
  Draw("deathmatch-over");
  EXPECT_TRUE(Shown(over->retryBtn));
  EXPECT_FALSE(Shown(over->reviveBtn));
  EXPECT_FALSE(Shown(over->jumpToChickenModeBtn));
  platform::Node& overNode = over->GetNode();
  EXPECT_EQ(TextAt(overNode, "Card/Title"), Zh("敌方获胜", "The enemy team wins"));
  EXPECT_EQ(TextAt(overNode, "Card/Subtitle"),
            Zh("比分　我方 2 : 10 敌方", "Score   Us 2 : 10 Enemy"));
  EXPECT_EQ(TextAt(overNode, "Card/Buttons/RetryBtn/Text"), Zh("重新开始", "Retry"));
  EXPECT_GT(Inked(TextNode(overNode, "Card/Title")), 200);
  EXPECT_GT(Inked(TextNode(overNode, "Card/Subtitle")), 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, ChickenPictureTest, ::testing::Values("zh", "en"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
