// The result panels at the end of a real raid (the loading panel, the level and its unload as in
// the game, on fixture maps): playing the same map again and going to the deathmatch return the
// magazines, save, unload the level and load the next map.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../combat/CombatTestKit.h"
#include "combat/Player.h"
#include "levels/ControllerPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeManager.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

namespace {

// Registers three fixture maps so that a tap can go the whole way through loading panel, level and
// unload. The tests that count rounds start a raid, arm the player, end the raid and tap; what
// must hold at once is checked first, then frames run until the HUD is open again, and only then
// is the old level expected to be gone.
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
  // Expects the panel to be registered and of class T: `at` throws for a missing type, and the
  // result of the cast is used unchecked.
  template <class T>
  T& Panel(PanelType type) {
    return *dynamic_cast<T*>(panels().panelDic.at(type).Get());
  }
  LevelBase* Level() const { return GameManager::instance->nowPlayLevel.Get(); }
  // Null in every gap: no level yet, a level without a player node, or a node without a Player.
  // Arm uses the result unchecked, so it belongs after a StartRaid that succeeded.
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
  // Both references are taken before the tap and turn false when their objects are destroyed. That
  // tells a fresh level from the old one, since both carry the same map name.
  platform::Ref<LevelBase> first = Level();
  platform::Ref<Player> firstPlayer = LivePlayer();
  Live()->LevelClear();
  ASSERT_EQ(OpenPanel(), PanelType::GameClearPanel);
  ASSERT_TRUE(Tap(Panel<GameClearPanel>(PanelType::GameClearPanel).tryAgainBtn->GetNode()));
  ExpectRoundsBackAndSaved();
  // The first player still exists here: the tap empties the magazine at once, and the old level
  // goes later, before the HUD opens again.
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
  // Values from an earlier run are planted so that the zeros after the tap prove a reset and are
  // not just the starting state. They are read right after the tap, before the wait for the first
  // map.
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

// Every way out of a raid lets go of what the level alone used: once the level's scene is gone,
// the loader holds nothing that only its cache still holds, and back in the menu what only the
// raid used is no longer held.
struct WayOut {
  const char* name;
  MapName map;
  bool lost;  // through the game-over panel (else the clear panel, or the HUD when no button)
  // Both null means the HUD's home button. With `lost` set, overButton has to be given, as the
  // loop then applies it unchecked; clearButton is looked at only when `lost` is false.
  platform::Ref<platform::ui::Button> GameClearPanel::*clearButton;
  platform::Ref<platform::ui::Button> GameOverPanel::*overButton;
};

TEST_F(ResultRaidTest, EveryWayOutOfARaidReleasesTheLevelsAssets) {
  using C = GameClearPanel;
  using O = GameOverPanel;
  // Each map is one on which the button is shown: retry needs the deathmatch, and the dark-zone
  // choice is offered only after another mode, so it starts from ChickenZone or RougeMap1.
  const WayOut ways[] = {
      {"the HUD's home button", MapName::Frontier, false, nullptr, nullptr},
      {"clear: the same map again", MapName::Frontier, false, &C::tryAgainBtn, nullptr},
      {"clear: the menu", MapName::Frontier, false, &C::backToMenuBtn, nullptr},
      {"clear: the deathmatch", MapName::Frontier, false, &C::jumpToChickenModeBtn, nullptr},
      {"clear: a rogue run", MapName::Frontier, false, &C::jumpToRougeModeBtn, nullptr},
      {"clear: the dark-zone choice", MapName::ChickenZone, false, &C::jumpToDarkModeBtn, nullptr},
      {"over: retry", MapName::ChickenZone, true, nullptr, &O::retryBtn},
      {"over: the menu", MapName::Frontier, true, nullptr, &O::backToMenuBtn},
      {"over: the deathmatch", MapName::Frontier, true, nullptr, &O::jumpToChickenModeBtn},
      {"over: a rogue run", MapName::Frontier, true, nullptr, &O::jumpToRougeModeBtn},
      {"over: the dark-zone choice", MapName::RougeMap1, true, nullptr, &O::jumpToDarkZoneBtn},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(StartRaid(way.map));
    platform::Ref<platform::Scene> scene = &Level()->GetNode().GetScene();
    // set_difference below needs both lists sorted, so the order in which Held gives them matters.
    const std::vector<std::string> during = platform::Resources::Held();
    platform::Node* button = nullptr;
    if (way.lost) {
      panels().OpenPanel(PanelType::GameOverPanel);
      button = &(Panel<GameOverPanel>(PanelType::GameOverPanel).*way.overButton)->GetNode();
    } else if (way.clearButton) {
      panels().OpenPanel(PanelType::GameClearPanel);
      button = &(Panel<GameClearPanel>(PanelType::GameClearPanel).*way.clearButton)->GetNode();
    } else {
      button = &Panel<ControllerPanel>(PanelType::ControllerPanel).homeBtn->GetNode();
    }
    ASSERT_TRUE(button->ActiveInHierarchy());
    ASSERT_TRUE(Tap(*button));
    ASSERT_TRUE(StepUntil([&] { return !scene; }, 5)) << "the level's scene goes";
    // The scene is already gone; the two frames leave time for the release that follows it, before
    // the holdings are compared.
    Step(2);
    const std::vector<std::string> after = platform::Resources::Held();
    std::vector<std::string> gone;
    std::set_difference(during.begin(), during.end(), after.begin(), after.end(),
                        std::back_inserter(gone));
    // A return of 0 means no asset was kept by the cache alone. It runs after `after` was taken,
    // so `gone` counts only what the way out released itself.
    EXPECT_EQ(platform::Resources::UnloadUnusedAssets(), 0)
        << "nothing the level used was left for a later release";
    // Back to the menu for the next way out, through the HUD when a next map opened.
    ASSERT_TRUE(StepUntil(
        [&] {
          // The old scene may go while the next map is still loading, so wait for one of the three
          // panels on which a way out ends.
          return OpenPanel() == PanelType::ControllerPanel ||
                 OpenPanel() == PanelType::MainMenuPanel ||
                 OpenPanel() == PanelType::DarkLevelChoosePanel;
        },
        10));
    // Back in a menu no raid holds assets, so something must have been given up. When a next raid
    // has opened it may hold the same assets again, and an empty `gone` would prove nothing there.
    if (OpenPanel() != PanelType::ControllerPanel) {
      EXPECT_FALSE(gone.empty()) << "what only the raid used (the player's own look) is gone";
    } else {
      platform::Ref<platform::Scene> next = &Level()->GetNode().GetScene();
      ASSERT_TRUE(Tap(Panel<ControllerPanel>(PanelType::ControllerPanel).homeBtn->GetNode()));
      // Leaving the follow-up raid has to be finished as well, or the next StartRaid would begin
      // with a level still loaded.
      ASSERT_TRUE(StepUntil([&] { return !next; }, 5));
    }
    EXPECT_EQ(LevelErrors(), "");
  }
}

}  // namespace
