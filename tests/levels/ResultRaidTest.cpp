// The result panels at the end of a real raid (the loading panel, the level and its unload as in
// the game, on fixture maps): playing the same map again and going to the deathmatch return the
// magazines, save, unload the level and load the next map.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../combat/CombatTestKit.h"
#include "combat/Player.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeManager.h"
#include "platform/ui/Button.h"

namespace {

class ResultRaidTest : public LevelFixture {
 protected:
  ResultRaidTest() {
    for (const auto& [name, type] :
         {std::pair{"Frontier", 0}, {"ChickenZone", 1}, {"RougeMap1", 2}}) {
      FixtureMap map;
      map.name = name;
      map.type = type;
      map.enemyInsNum = 0;
      Register(map);
    }
    game().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  }
  template <class T>
  T& Panel(PanelType type) {
    return *dynamic_cast<T*>(panels().panelDic.at(type).Get());
  }
  LevelBase* Level() const { return GameManager::instance->nowPlayLevel.Get(); }
  Player* LivePlayer() const {
    LevelBase* level = Level();
    platform::Node* node = level ? level->PlayerNode() : nullptr;
    return node ? node->GetComponent<Player>() : nullptr;
  }
  // In the raid: 12 rounds in the magazine, 50 in stock.
  void Arm() {
    LivePlayer()->mainWeaponBulletNum = 12;
    game().ARBulletNum = 50;
  }
  // The stock as the store holds it, and the magazine, right after a tap.
  void ExpectRoundsBackAndSaved() {
    EXPECT_EQ(game().ARBulletNum, 62);
    EXPECT_EQ(prefs().GetInt("ARBulletNum"), 62) << "saved with the rounds back in the stock";
  }
};

TEST_F(ResultRaidTest, PlayingTheSameMapAgainAfterAClearKeepsTheRoundsAndStartsAFreshLevel) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Arm();
  platform::Ref<LevelBase> first = Level();
  platform::Ref<Player> firstPlayer = LivePlayer();
  Live()->LevelClear();
  ASSERT_EQ(OpenPanel(), PanelType::GameClearPanel);
  ASSERT_TRUE(Tap(Panel<GameClearPanel>(PanelType::GameClearPanel).tryAgainBtn->GetNode()));
  ExpectRoundsBackAndSaved();
  EXPECT_EQ(firstPlayer->mainWeaponBulletNum, 0);
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_FALSE(first) << "the cleared level is gone";
  EXPECT_FALSE(firstPlayer);
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->thisMapName, MapName::Frontier);
  EXPECT_FALSE(Live()->m_player->muteki) << "a fresh raid";
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(ResultRaidTest, RetryingTheDeathmatchAfterALossKeepsTheRounds) {
  ASSERT_TRUE(StartRaid(MapName::ChickenZone));
  ASSERT_EQ(Level()->thisMapType, MapType::ChickenZone);
  Arm();
  platform::Ref<LevelBase> first = Level();
  panels().OpenPanel(PanelType::GameOverPanel);
  auto& over = Panel<GameOverPanel>(PanelType::GameOverPanel);
  ASSERT_TRUE(over.retryBtn->GetNode().ActiveInHierarchy());
  ASSERT_TRUE(Tap(over.retryBtn->GetNode()));
  ExpectRoundsBackAndSaved();
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1) << "the pause ends with the panel";
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_FALSE(first);
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->thisMapName, MapName::ChickenZone);
}

TEST_F(ResultRaidTest, FromAClearToTheDeathmatch) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Arm();
  Live()->LevelClear();
  auto& clear = Panel<GameClearPanel>(PanelType::GameClearPanel);
  ASSERT_TRUE(Tap(clear.jumpToChickenModeBtn->GetNode()));
  ExpectRoundsBackAndSaved();
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->thisMapName, MapName::ChickenZone);
  EXPECT_EQ(world().FindScene("Frontier"), nullptr);
}

TEST_F(ResultRaidTest, ANewRogueRunFromAClearStartsFromTheFirstMapWithNoBuffs) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Arm();
  RougeManager& rogue = *RougeManager::instance;
  rogue.mapLevel = 3;  // what an earlier run left
  rogue.playerHPMaxUp = 200;
  Live()->LevelClear();
  auto& clear = Panel<GameClearPanel>(PanelType::GameClearPanel);
  ASSERT_TRUE(clear.jumpToRougeModeBtn->GetNode().ActiveInHierarchy());
  ASSERT_TRUE(Tap(clear.jumpToRougeModeBtn->GetNode()));
  ExpectRoundsBackAndSaved();
  EXPECT_EQ(rogue.mapLevel, 0);
  EXPECT_EQ(rogue.playerHPMaxUp, 0);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->thisMapName, MapName::RougeMap1);
  EXPECT_EQ(world().FindScene("Frontier"), nullptr);
}

}  // namespace
