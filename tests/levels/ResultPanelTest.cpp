/*
 * Drives the clear and the game-over panel over a small live level and checks which buttons each
 * map type gets, the headings, the time scale and what a tap does to rounds, save and scene. A
 * test sets the level's map type, opens a panel and taps a button. The order of leaving is proved
 * through `saves`: PlayerMagazines notes the main magazine at each call, so a save made before the
 * rounds went back shows 12 and one made after shows 0. The panels are looked up once and used
 * over several raids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../combat/CombatTestKit.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/ResultPanelKit.h"
#include "platform/assets/SceneLoader.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

using platform::LogLevel;

namespace {

// A live level that notes the magazines each save finds (what the save adds to the stock).
class ResultLevel final : public LevelBase {
 public:
  platform::Ref<platform::Node> player;
  std::vector<int>* savedMainMagazines = nullptr;  // kept by the test: it outlives the level
  // Without a live player it returns nothing and notes nothing, so an entry in the list means that
  // a player with a magazine was found.
  std::optional<MagazineCounts> PlayerMagazines() const override {
    const Player* p = player ? player->GetComponent<Player>() : nullptr;
    if (!p) return std::nullopt;
    if (savedMainMagazines) savedMainMagazines->push_back(p->mainWeaponBulletNum);
    return MagazineCounts{p->mainWeaponBulletNum, p->supWeaponBulletNum, p->handGunBulletNum};
  }
  platform::Node* PlayerNode() const override { return player.Get(); }
};

// The real first scene with both result panels, a raid on "Frontier" with a player holding an
// assault rifle with 12 rounds loaded and 50 in stock, the HUD open.
class ResultPanelTest : public GameWorld {
 protected:
  // The gun is in place before NewRaid, so the player is initialised with it already in use.
  // `clear` and `over` can serve the later raids too, because the panels do not live in the raid's
  // scene.
  ResultPanelTest() {
    input().SetScreenSize({1920, 1080});
    gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
    NewRaid();
    clear = PanelOf<GameClearPanel>(PanelType::GameClearPanel);
    over = PanelOf<GameOverPanel>(PanelType::GameOverPanel);
  }

  // A raid on "Frontier" (after the last one was left): the player with 12 rounds loaded and 50
  // in stock, the HUD open, no save yet.
  void NewRaid() {
    map = &world().CreateScene("Frontier");
    level = map->CreateNode("Level").AddComponent<ResultLevel>();
    level->thisMapName = MapName::Frontier;
    level->savedMainMagazines = &saves;
    // `level` points to this same list in every raid, so entries of the raid before have to go, or
    // the one-save checks would count them too.
    saves.clear();
    GameManager::instance->nowPlayLevel = level;
    gm().ARBulletNum = 50;
    platform::Node* node =
        world().GetTemplates().Instantiate(Player::kTemplatePath, map->CreateNode("Root"));
    player = node->GetComponent<Player>();
    level->player = node;
    player->SetHP(player->HPMax);
    player->InitPlayerState();
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
    // Set last, so that neither InitPlayerState nor the two frames can change it any more. With
    // the stock of 50 it gives the 50 + 12 = 62 that the leaving test expects.
    player->mainWeaponBulletNum = 12;
  }

  // The world goes here, while the members still exist: the level holds a pointer to `saves`, and
  // members are destroyed before the base class destructor runs.
  ~ResultPanelTest() override { DestroyWorld(); }

  // Gives null both for a type that is not registered and for a panel of another class.
  template <class T>
  T* PanelOf(PanelType type) {
    auto it = PanelManager::instance->panelDic.find(type);
    return it == PanelManager::instance->panelDic.end() ? nullptr
                                                        : dynamic_cast<T*>(it->second.Get());
  }
  GameManager& gm() { return *GameManager::instance; }
  PanelType Open() const { return PanelManager::instance->nowOpenPanel; }
  // A missing button counts as hidden. Activity is taken through the parents, so a button that is
  // active itself but sits on a closed panel is not shown either.
  static bool Shown(const platform::Ref<platform::ui::Button>& b) {
    return b && b->GetNode().ActiveInHierarchy();
  }
  // The shown buttons of a panel stand one under the other without overlapping, each reachable
  // by a tap.
  void ExpectLaidOut(const std::vector<platform::Ref<platform::ui::Button>>& buttons) {
    // Starts far above any real position so that the first shown button passes. y grows downwards
    // here: a button at 100 with a height of 60 ends at 160, and the next shown one must begin at
    // 160 or lower on the screen. Hidden buttons are skipped, so the list has to be given from top
    // to bottom but may hold gaps.
    float lastBottom = -1e9f;
    for (const auto& b : buttons) {
      if (!Shown(b)) continue;
      const auto* rect = b->GetNode().GetComponent<platform::ui::RectTransform>();
      const float top = rect->AnchoredPosition().y;
      EXPECT_GE(top, lastBottom) << b->GetNode().Name();
      lastBottom = top + rect->Size().y;
    }
  }

  std::vector<int> saves;  // the main magazine as each save found it
  platform::Scene* map = nullptr;
  ResultLevel* level = nullptr;
  Player* player = nullptr;
  GameClearPanel* clear = nullptr;
  GameOverPanel* over = nullptr;
};

TEST_F(ResultPanelTest, BothPanelsAreRegistered) {
  ASSERT_NE(clear, nullptr);
  ASSERT_NE(over, nullptr);
  EXPECT_FALSE(clear->GetNode().ActiveSelf());
  EXPECT_FALSE(over->GetNode().ActiveSelf());
}

TEST_F(ResultPanelTest, TheClearPanelOffersTheTwoModesNotJustPlayed) {
  struct Case {
    MapType type;
    bool rogue, chicken, dark;
  };
  const Case cases[] = {{MapType::DarkZone, true, true, false},
                        {MapType::ChickenZone, true, false, true},
                        {MapType::RougeZone, false, true, true}};
  for (const Case& c : cases) {
    level->thisMapType = c.type;
    // From the second case on the panel is already open, so this also demands that opening it
    // again works out the buttons anew for the changed map type.
    PanelManager::instance->OpenPanel(PanelType::GameClearPanel);
    Step();
    SCOPED_TRACE(std::string(EnumName(c.type)));
    EXPECT_EQ(Open(), PanelType::GameClearPanel);
    EXPECT_TRUE(Shown(clear->tryAgainBtn));
    EXPECT_TRUE(Shown(clear->backToMenuBtn));
    EXPECT_EQ(Shown(clear->jumpToRougeModeBtn), c.rogue);
    EXPECT_EQ(Shown(clear->jumpToChickenModeBtn), c.chicken);
    EXPECT_EQ(Shown(clear->jumpToDarkModeBtn), c.dark);
    ExpectLaidOut({clear->tryAgainBtn, clear->jumpToDarkModeBtn, clear->jumpToChickenModeBtn,
                   clear->jumpToRougeModeBtn, clear->backToMenuBtn});
    EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1) << "the clear panel does not pause";
  }
}

// Each panel is headed for the mode just played, also when the same panel object ends a raid
// of another mode next: the deathmatch is won or lost by a side, the others are a way out.
TEST_F(ResultPanelTest, EachPanelIsHeadedForTheModeJustPlayed) {
  struct Case {
    MapType type;
    PanelType panel;
    const char* title;
  };
  // The third case repeats the first after a deathmatch: a heading left over from the case before
  // would still read 我方获胜 and fail.
  const Case cases[] = {{MapType::DarkZone, PanelType::GameClearPanel, "撤离成功"},
                        {MapType::ChickenZone, PanelType::GameClearPanel, "我方获胜"},
                        {MapType::DarkZone, PanelType::GameClearPanel, "撤离成功"},
                        {MapType::DarkZone, PanelType::GameOverPanel, "行动失败"},
                        {MapType::ChickenZone, PanelType::GameOverPanel, "敌方获胜"},
                        {MapType::RougeZone, PanelType::GameOverPanel, "行动失败"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " " + std::string(EnumName(c.panel)));
    level->thisMapType = c.type;
    PanelManager::instance->OpenPanel(c.panel);
    Step(2);
    platform::Node& card = *PanelOf<PanelBase>(c.panel)->GetNode().Find("Card");
    EXPECT_EQ(card.Find("Title")->GetComponent<platform::ui::Text>()->GetText(), c.title);
    // A level that keeps no score (this stand-in) gets the panel's usual line under the title.
    EXPECT_EQ(
        card.Find("Subtitle")->GetComponent<platform::ui::Text>()->GetText(),
        c.panel == PanelType::GameClearPanel ? "战利品已带回仓库与背包" : "装备和战利品都会保留");
  }
}

TEST_F(ResultPanelTest, ADarkZoneClearOpensTheClearPanel) {
  gm().LevelClear(MapType::DarkZone);
  EXPECT_EQ(Open(), PanelType::GameClearPanel);
  EXPECT_TRUE(clear->GetNode().ActiveSelf());
  EXPECT_FALSE(Shown(clear->jumpToDarkModeBtn));
}

TEST_F(ResultPanelTest, TheGameOverPanelOffersReviveOrRetryByMode) {
  struct Case {
    MapType type;
    bool revive, retry, rogue, dark, chicken;
  };
  const Case cases[] = {{MapType::DarkZone, true, false, true, false, true},
                        {MapType::ChickenZone, false, true, true, true, false},
                        {MapType::RougeZone, true, false, false, true, true}};
  for (const Case& c : cases) {
    level->thisMapType = c.type;
    PanelManager::instance->OpenPanel(PanelType::GameOverPanel);
    Step();
    SCOPED_TRACE(std::string(EnumName(c.type)));
    EXPECT_EQ(Open(), PanelType::GameOverPanel);
    EXPECT_EQ(Shown(over->reviveBtn), c.revive);
    EXPECT_EQ(Shown(over->retryBtn), c.retry);
    EXPECT_EQ(Shown(over->jumpToRougeModeBtn), c.rogue);
    EXPECT_EQ(Shown(over->jumpToDarkZoneBtn), c.dark);
    EXPECT_EQ(Shown(over->jumpToChickenModeBtn), c.chicken);
    EXPECT_TRUE(Shown(over->backToMenuBtn));
    ExpectLaidOut({over->reviveBtn, over->retryBtn, over->jumpToDarkZoneBtn,
                   over->jumpToChickenModeBtn, over->jumpToRougeModeBtn, over->backToMenuBtn});
    EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 0) << "the game-over panel pauses";
  }
}

TEST_F(ResultPanelTest, ADeathInTheDarkZoneOpensTheGameOverPanelAndKeepsEverything) {
  gm().backpackItems.push_back(MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12));
  const auto backpack = gm().backpackItems;
  const auto mainWeapon = gm().nowUseMainWeapon;
  player->Hurt(1000000, CharacterType::Enemy);
  EXPECT_EQ(Open(), PanelType::GameOverPanel);
  EXPECT_TRUE(Shown(over->reviveBtn));
  EXPECT_EQ(gm().backpackItems, backpack);
  EXPECT_EQ(gm().nowUseMainWeapon, mainWeapon);
}

TEST_F(ResultPanelTest, LeavingReturnsTheRoundsThenSavesThenUnloads) {
  using ClearButton = platform::Ref<platform::ui::Button> GameClearPanel::*;
  using OverButton = platform::Ref<platform::ui::Button> GameOverPanel::*;
  // Exactly one of the two button members is set, matching `panel`. They are pointers to members,
  // so the table can name a button without a panel object; the loop applies them to `clear` or
  // `over`.
  struct Case {
    const char* name;
    PanelType panel;
    MapType mapType;  // a map on which the button is shown
    ClearButton clearButton;
    OverButton overButton;
    PanelType next;
  };
  const Case cases[] = {
      {"clear, menu", PanelType::GameClearPanel, MapType::DarkZone, &GameClearPanel::backToMenuBtn,
       nullptr, PanelType::MainMenuPanel},
      {"clear, map choice", PanelType::GameClearPanel, MapType::ChickenZone,
       &GameClearPanel::jumpToDarkModeBtn, nullptr, PanelType::DarkLevelChoosePanel},
      {"over, menu", PanelType::GameOverPanel, MapType::DarkZone, nullptr,
       &GameOverPanel::backToMenuBtn, PanelType::MainMenuPanel},
      {"over, map choice", PanelType::GameOverPanel, MapType::RougeZone, nullptr,
       &GameOverPanel::jumpToDarkZoneBtn, PanelType::DarkLevelChoosePanel},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The constructor has already built the first raid. Later ones can reuse the scene name
    // because the checks at the end of each round require the old "Frontier" to be gone.
    if (!first) NewRaid();
    first = false;
    level->thisMapType = c.mapType;
    PanelManager::instance->OpenPanel(c.panel);
    Step();
    // A reference that turns false when the player is destroyed; the plain `player` pointer would
    // not tell, and must not be used after the unload until NewRaid sets it.
    platform::Ref<Player> alive = player;
    const platform::Ref<platform::ui::Button>& button =
        c.clearButton ? clear->*c.clearButton : over->*c.overButton;
    ASSERT_TRUE(Tap(button->GetNode()));
    // The list proves both number and order: saving before the return would give {12}, saving
    // twice {0, 0}.
    EXPECT_EQ(saves, std::vector<int>{0}) << "one save, made after the magazine went back";
    EXPECT_EQ(gm().ARBulletNum, 62);
    EXPECT_EQ(prefs().GetInt("ARBulletNum"), 62) << "the returned rounds are in the store";
    EXPECT_EQ(Open(), c.next);
    EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1);
    // The stock, the next panel and the time scale are right at once after the tap, but the scene
    // is unloaded over the following frames.
    Step(3);
    EXPECT_FALSE(alive) << "the level's scene, with the player, is unloaded";
    EXPECT_EQ(world().FindScene("Frontier"), nullptr);
    EXPECT_FALSE(gm().nowPlayLevel);
  }
}

TEST_F(ResultPanelTest, AReviveBringsThePlayerBackInvincibleWithoutACountdownAndSaves) {
  player->Hurt(1000000, CharacterType::Enemy);
  ASSERT_EQ(Open(), PanelType::GameOverPanel);
  const platform::Vec3 where = player->GetNode().Position();
  ASSERT_TRUE(Tap(over->reviveBtn->GetNode()));  // no publisher: the reward comes at once
  EXPECT_EQ(player->HP(), player->HPMax);
  EXPECT_EQ(player->nowState, CharacterState::无);
  EXPECT_EQ(player->GetNode().Position(), where);
  EXPECT_EQ(Open(), PanelType::ControllerPanel);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1);
  EXPECT_TRUE(player->muteki);
  auto* hud = parts().controllerPanel.Get();
  EXPECT_FLOAT_EQ(hud->MutekiTime(), over->reviveMutekiTime);
  EXPECT_FALSE(hud->mutekiShowObjs->ActiveSelf()) << "silent invincibility";
  EXPECT_EQ(saves.size(), 1u) << "saved once";
  EXPECT_EQ(player->mainWeaponBulletNum, 12) << "a revive keeps the magazines";
  // Steps a tenth of a second past the granted time, so the check does not fall on the very frame
  // in which the invincibility ends.
  StepSeconds(over->reviveMutekiTime + 0.1);
  EXPECT_FALSE(player->muteki);
}

TEST_F(ResultPanelTest, ANewRogueRunChangesNothingWhileItsFirstMapIsNotInTheGame) {
  // Takes the run's first map away before the tap, so the button is offered but has nothing to
  // load. The tap must find this out before it touches the raid: had the rounds gone back first,
  // the magazine would read 0 and not 12, and a save would show in `saves`.
  platform::SceneLoader::Of(world()).Unregister(EnumName(MapName::RougeMap1));
  level->thisMapType = MapType::ChickenZone;
  PanelManager::instance->OpenPanel(PanelType::GameOverPanel);
  Step();
  platform::Ref<Player> alive = player;
  ASSERT_TRUE(Tap(over->jumpToRougeModeBtn->GetNode()));
  EXPECT_EQ(Open(), PanelType::GameOverPanel);
  Step(3);
  EXPECT_TRUE(alive);
  EXPECT_EQ(player->mainWeaponBulletNum, 12);
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(log().Contains(LogLevel::Info, "尚未加入游戏"));
}

}  // namespace
