// The soak's rules of the rogue run (bot/RogueRules.h), on a real run over fixture maps: a run
// played as a player plays it keeps every rule, and each rule catches the fault planted for it
// (a teammate lost or doubled in a map change, one outside its level, the list and the nodes
// apart, the run values reset or raised where they must not be).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "bot/RogueRules.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "inventory/MainMenuPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeManager.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "levels/rouge/Rouge_Level.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

namespace {

// When a fault is planted, in the course of one map change.
enum class When {
  Never,
  FirstHud,  // the first map's HUD is open
  Cards,     // the buff cards are open, before the choice
  Loading,   // the confirmation was given, the next map loads
  NextHud,   // the frame the next map's HUD opened, before the rules look at it
  After,     // a moment later on the next map
};

class RogueRulesTest : public LevelFixture {
 public:
  RogueRulesTest() {
    FixtureMap first;
    first.name = "RougeMap1";
    first.type = 2;
    first.enemyInsNum = 0;  // nobody shoots: what changes is only what a test plants
    Register(first);
    FixtureMap second = first;
    second.name = "RougeMap2";
    second.start = {20, 8};
    Register(second);
  }

  Rouge_Level* Rogue() const {
    return dynamic_cast<Rouge_Level*>(GameManager::instance->nowPlayLevel.Get());
  }
  RougeRewardPanel& cards() {
    return *dynamic_cast<RougeRewardPanel*>(
        panels().panelDic.at(PanelType::RougeRewardPanel).Get());
  }
  RougeManager& run() { return *RougeManager::instance; }

  // Frames until `done`, the rules looking at each; false on a broken rule or the time out.
  bool Until(const std::function<bool()>& done, double seconds) {
    return StepUntil(
               [&] {
                 Look();
                 return broken_.has_value() || done();
               },
               seconds) &&
           !broken_;
  }
  void Look() {
    if (!broken_) broken_ = rules_.Observe(world());
  }
  void PlantAt(When now) {
    if (now == when_ && plant_) {
      plant_();
      plant_ = nullptr;
    }
  }

  // A run from the main menu's entry, the first map cleared at its leave point, the free card,
  // the change to the next map up to its HUD, and one more second there; `plant` at `when`.
  // Answers the first broken rule.
  std::optional<std::string> PlayOneChange(When when, std::function<void()> plant) {
    when_ = when;
    plant_ = std::move(plant);
    Look();
    auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
    EXPECT_TRUE(Tap(menu->rougeZoneEnter->GetNode()));
    Look();
    if (!Until([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10)) return broken_;
    squadBefore_ = static_cast<int>(Rogue()->teammatesList.size());
    PlantAt(When::FirstHud);
    Look();
    Player* player = Rogue()->m_player.Get();
    player->GetNode().SetPosition({FixtureMap::kLeave.x, FixtureMap::kLeave.y, 0});
    if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
    if (!Until([&] { return OpenPanel() == PanelType::RougeRewardPanel; }, 7)) return broken_;
    PlantAt(When::Cards);
    Look();
    EXPECT_TRUE(Tap(cards().leftCard->clickBtn->GetNode()));
    Look();
    EXPECT_TRUE(Tap(cards().confrimBtn->GetNode()));
    PlantAt(When::Loading);
    Look();
    const platform::Scene* from = &Rogue()->GetNode().GetScene();
    StepUntil(
        [&] {
          if (OpenPanel() == PanelType::ControllerPanel && Rogue() &&
              &Rogue()->GetNode().GetScene() != from)
            PlantAt(When::NextHud);
          Look();
          return broken_.has_value() || (OpenPanel() == PanelType::ControllerPanel && Rogue() &&
                                         &Rogue()->GetNode().GetScene() != from);
        },
        10);
    Until(
        [&] {
          PlantAt(When::After);
          return false;
        },
        1);
    return broken_;
  }

  RogueRules rules_;
  std::optional<std::string> broken_;
  When when_ = When::Never;
  std::function<void()> plant_;
  int squadBefore_ = 0;
};

TEST_F(RogueRulesTest, ARunPlayedAsAPlayerPlaysItKeepsEveryRule) {
  run().mapLevel = 5;  // what an earlier run left: the menu's entry starts afresh
  run().playerFinalDamageUp = 40;
  const auto broken = PlayOneChange(When::Never, nullptr);
  EXPECT_FALSE(broken) << *broken;
  EXPECT_EQ(rules_.MapChangesSeen(), 1);
  EXPECT_EQ(rules_.ResetsSeen(), 1);
  EXPECT_EQ(run().mapLevel, 1);
  ASSERT_NE(Rogue(), nullptr);
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
  EXPECT_EQ(squadBefore_, 2);
  EXPECT_EQ(Rogue()->teammatesList.size(), 2u) << "the squad came over whole";
  // Home, then a new run from the menu's entry: a reset where one belongs.
  ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
  Until([&] { return OpenPanel() == PanelType::MainMenuPanel; }, 5);
  EXPECT_EQ(run().mapLevel, 1) << "going home keeps the run values until a new run";
  auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
  ASSERT_TRUE(Tap(menu->rougeZoneEnter->GetNode()));
  Until([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10);
  EXPECT_FALSE(broken_) << *broken_;
  EXPECT_EQ(run().mapLevel, 0);
  EXPECT_EQ(rules_.ResetsSeen(), 2);
}

// One fault, when it is planted, and what the rules say of it.
struct Fault {
  const char* name;
  When when;
  void (*plant)(RogueRulesTest&);
  const char* says;
};

// The fault's name in the test's output.
void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

class RogueRuleFault : public RogueRulesTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(RogueRuleFault, IsCaught) {
  const Fault& f = GetParam();
  const auto broken = PlayOneChange(f.when, [this, &f] { f.plant(*this); });
  ASSERT_TRUE(broken) << "nothing caught " << f.name;
  EXPECT_NE(broken->find(f.says), std::string::npos) << *broken;
}

Teammate* FirstMate(RogueRulesTest& t) {
  return t.Rogue()->teammatesList.front().Get();
}

const Fault kFaults[] = {
    {"destroyed_on_the_way", When::Loading,
     [](RogueRulesTest& t) {
       // The carried squad sits under the game manager while the next map loads.
       std::vector<Teammate*> mates;
       for (const auto& s : t.world().Scenes()) s->Root().GetComponentsInChildren(mates, true);
       ASSERT_FALSE(mates.empty());
       mates.front()->GetNode().Destroy();
     },
     "alive before was lost in the map change from RougeMap1 to RougeMap2"},
    {"left_out_of_the_new_list", When::NextHud,
     [](RogueRulesTest& t) { t.Rogue()->teammatesList.pop_back(); },
     "is missing from the new list in the map change from RougeMap1 to RougeMap2"},
    {"twice_in_the_new_list", When::NextHud,
     [](RogueRulesTest& t) { t.Rogue()->teammatesList.emplace_back(FirstMate(t)); },
     "is in the new list twice in the map change"},
    {"outside_the_new_level", When::NextHud,
     [](RogueRulesTest& t) { FirstMate(t)->GetNode().SetParent(&t.Rogue()->GetNode(), true); },
     "is not under the new level's teammate root in the map change"},
    {"dropped_from_the_list_but_standing", When::FirstHud,
     [](RogueRulesTest& t) { t.Rogue()->teammatesList.pop_back(); },
     "a teammate in the scene is not in the teammate list of RougeMap1 (1 listed, 2 in the "
     "scenes)"},
    {"an_empty_entry", When::FirstHud,
     [](RogueRulesTest& t) { t.Rogue()->teammatesList.emplace_back(nullptr); },
     "an empty entry in the teammate list of RougeMap1"},
    {"dead_but_listed", When::FirstHud,
     [](RogueRulesTest& t) { FirstMate(t)->nowState = CharacterState::死亡; },
     "teammate 1 of 2 is dead but still in the teammate list of RougeMap1"},
    {"reset_in_a_fight", When::After, [](RogueRulesTest& t) { t.run().ResetRougeData(); },
     "the run values went back to their start on the ControllerPanel"},
    {"a_buff_out_of_nowhere", When::FirstHud,
     [](RogueRulesTest& t) { t.run().playerFinalDamageUp += 5; },
     "the run values changed on the ControllerPanel (mapLevel 0 -> 0): only the buff cards"},
    {"two_maps_counted_for_one", When::Cards, [](RogueRulesTest& t) { ++t.run().mapLevel; },
     "mapLevel went from 0 to 2 on one map's buff cards"},
    {"cards_closed_without_counting", When::Loading, [](RogueRulesTest& t) { --t.run().mapLevel; },
     "the buff cards closed with mapLevel 0 after a map cleared at mapLevel 0"},
    {"a_count_taken_back", When::Cards, [](RogueRulesTest& t) { --t.run().mapLevel; },
     "mapLevel went from 0 to -1 on one map's buff cards"},
};

INSTANTIATE_TEST_SUITE_P(Faults, RogueRuleFault, ::testing::ValuesIn(kFaults),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
