/*
 * Drives the panel manager through start-up, panel switches, the backpack's opening forms, the
 * teaching hint and the menu music, and checks the state each leaves behind. Boot builds the scene
 * and runs the first frame, which already opens the default panel and reports its code, so a test
 * that measures one switch first clears the reports, by itself or through Reach. OpenPanel takes
 * effect at once and is checked without another frame, while pointer input needs a Step to be
 * routed. A save is detected through the coin count: MarkUnsaved changes it in the game state
 * only, and the store shows the new number once something has written it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/panels/PanelFixture.h"
#include "core/panels/PanelManager.h"

namespace panels_test {
namespace {

using platform::LogLevel;

// The manager's error texts, looked up in the log word for word: rewording one in the manager
// means changing it here too.
constexpr std::string_view kAlreadyOpen = "试图打开已打开的板";
// Logged when the backpack is opened without saying which view.
constexpr std::string_view kWarehouseInstead = "路径错误，打开仓库";
// Logged when the view and the panel type of a backpack opening do not fit together.
constexpr std::string_view kWrongPath = "错误的开启路径";

class PanelManagerTest : public PanelWorld {};

// --- start-up and registration ---

TEST_F(PanelManagerTest, StartsOnTheDefaultPanelWithEveryPanelRegisteredAndOnlyItShown) {
  // The single frame inside Boot is enough for the manager to register the panels and open the
  // default one.
  Boot();
  EXPECT_EQ(PanelManager::instance.Get(), pm);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::MainMenuPanel);
  // BuildUi makes types 1 to 11 and none for type 0, hence 11 entries. A wrong size ends the test
  // here, before the lookups by key.
  ASSERT_EQ(pm->panelDic.size(), 11u);
  for (const auto& [type, panel] : panels) EXPECT_EQ(pm->panelDic.at(type).Get(), panel);
  EXPECT_EQ(Shown(), std::vector<PanelType>{PanelType::MainMenuPanel});
  EXPECT_EQ(plain[PanelType::MainMenuPanel]->inits, 1);
  // Opening the default panel counts as a switch and reports the menu's code 1, so this entry is
  // already there after every Boot.
  EXPECT_EQ(publisher().Reports(), std::vector<int>{1});
  // The direct references left unset are the registered panels.
  EXPECT_EQ(pm->backPackPanel.Get(), backpack);
  EXPECT_EQ(pm->controllerPanel.Get(), hud);
  EXPECT_EQ(pm->mainMenuPanel.Get(), panels[PanelType::MainMenuPanel]);
  EXPECT_EQ(pm->loadingPanel.Get(), panels[PanelType::LoadingPanel]);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// Two panels of one type: the one the walk finds first is kept. The walk pops the last child
// first, so of two siblings the later one wins, and a panel nested deeper under a later sibling
// is found before an earlier sibling.
TEST_F(PanelManagerTest, RegistrationKeepsTheFirstPanelTheWalkFinds) {
  // Built by hand, because BuildUi makes just one panel per type and could not produce a
  // duplicate.
  platform::Node& root = scene().CreateNode("UIRoot");
  auto add = [](platform::Node& parent, const char* name) {
    auto* p = parent.CreateChild(name).AddComponent<TestPanel>();
    p->thisType = PanelType::ShopPanel;
    return p;
  };
  // The walk goes UIRoot, Group, Nested, Early: Group is the last child, so it is popped first and
  // its own child comes before Early.
  TestPanel* first = add(root, "Early");
  platform::Node& group = root.CreateChild("Group");
  TestPanel* nested = add(group, "Nested");
  pm = scene().CreateNode("PanelManager").AddComponent<PanelManager>();
  pm->canvas = &root;
  pm->defaultPanel = PanelType::ShopPanel;
  // Registration happens in this frame and reads the canvas, the default panel and each panel's
  // type, so all of them have to be set before it.
  Step(1);
  ASSERT_EQ(pm->panelDic.count(PanelType::ShopPanel), 1u);
  EXPECT_EQ(pm->panelDic.at(PanelType::ShopPanel).Get(), nested);
  EXPECT_EQ(nested->inits, 1);
  EXPECT_EQ(first->inits, 0);
  // Not registered, it is none of the manager's business: switches leave it as it is.
  pm->OpenPanel(PanelType::ShopPanel);
  // Still 0 after a second opening of the same type: both Init calls went to the nested panel.
  EXPECT_EQ(first->inits, 0);
  EXPECT_TRUE(first->GetNode().ActiveSelf());
}

TEST_F(PanelManagerTest, FindAllChildrenWalksDepthFirstLastChildFirstAndIncludesTheParent) {
  // R* has children A*, B (inactive), C*; A* has A1*, A2; B has B1*.
  // (* carries a panel; what lies under an inactive node counts too)
  platform::Node& r = scene().CreateNode("R");
  auto mark = [](platform::Node& n) { n.AddComponent<TestPanel>(); };
  mark(r);
  platform::Node& a = r.CreateChild("A");
  platform::Node& b = r.CreateChild("B");
  platform::Node& c = r.CreateChild("C");
  platform::Node& a1 = a.CreateChild("A1");
  a.CreateChild("A2");
  platform::Node& b1 = b.CreateChild("B1");
  mark(a);
  mark(c);
  mark(a1);
  mark(b1);
  b.SetActive(false);
  std::vector<std::string> names;
  for (platform::Node* n : PanelManager::FindAllChildren<PanelBase>(r)) names.push_back(n->Name());
  // Popping from a stack gives R, C, B, B1, A, A2, A1. B and A2 carry no panel and drop out, which
  // leaves the five names here.
  EXPECT_EQ(names, (std::vector<std::string>{"R", "C", "B1", "A", "A1"}));
}

TEST_F(PanelManagerTest, NewestManagerWinsAndDestroysTheOlderOnesNode) {
  Boot();
  PanelManager* older = pm;
  platform::Node& olderNode = older->GetNode();
  // A Ref turns empty when its node is destroyed, so it can be tested after the frame. The plain
  // pointers older and pm dangle from then on, and the rest of the test uses newer alone.
  platform::Ref<platform::Node> olderRef(&olderNode);
  auto* newer = scene().CreateNode("PanelManager2").AddComponent<PanelManager>();
  // The new manager takes over as soon as it is added, before any frame has run.
  EXPECT_EQ(PanelManager::instance.Get(), newer);
  newer->canvas = uiRoot;
  // The older node is gone after this frame. The canvas has to be handed over first, since the
  // newer manager starts up in the same frame.
  Step(1);
  EXPECT_FALSE(olderRef);
  EXPECT_EQ(PanelManager::instance.Get(), newer);
  EXPECT_TRUE(newer->thisSource);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(PanelManagerTest, OwnSourceLoopsAndPlaysWhenEnabled) {
  Boot();
  ASSERT_TRUE(pm->thisSource);
  // The source sits on the manager's own node, and it is there even though this Boot adds no audio
  // manager.
  EXPECT_EQ(&pm->thisSource->GetNode(), &pm->GetNode());
  EXPECT_TRUE(pm->thisSource->Loop());
  EXPECT_TRUE(pm->thisSource->PlayOnEnable());
}

// --- the switch step ---

struct SwitchCase {
  // Becomes part of the test's name, where googletest accepts only letters, digits and
  // underscores, and has to differ from case to case.
  const char* name;
  PanelType from;
  // Used when the start is the backpack; for any other start Reach ignores it and the case carries
  // 仅背包 as a filler.
  BP_PanelType fromView;
  PanelType to;
  BP_PanelType toView;  // used when `to` is the backpack
  float timeScale;      // after the switch
  bool sticksReleased;  // the HUD's sticks were let go
  bool saved;           // the game state was written
  int report;           // the state code reported
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SwitchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds GetParam without bringing in a second Test base beside the one
// PanelWorld already has.
class SwitchTest : public PanelWorld, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, PauseSaveSticksAndReport) {
  const SwitchCase& c = GetParam();
  Boot();
  // Boot already ends on the main menu. Going there through Reach would be a reopening, which logs
  // an error and runs Init again, so the other branch only sets the marker and clears the reports.
  if (c.from != PanelType::MainMenuPanel) {
    Reach(c.from, c.fromView);
  } else {
    // The first mark puts 7001 into the game state. SavedSinceMark then finds 7001 in the store
    // only if the switch itself saved.
    MarkUnsaved();
    publisher().ClearReports();
  }
  if (c.from == PanelType::ControllerPanel) {
    HoldBothSticks();
    ASSERT_TRUE(hud->moveJoy->IsHeld());
    ASSERT_TRUE(hud->shotJoy->IsHeld());
    // The finger is 100 right of the stick's centre, so the stick is really deflected; otherwise
    // the zero direction expected after the switch would prove nothing.
    ASSERT_GT(hud->moveJoy->Horizontal(), 0.1f);
  }
  // The listeners are added after the press and before the switch, so they count just the
  // pointer-up events that the switch itself raises.
  int ups = 0;
  hud->moveJoy->PointerUpEvent().AddListener([&ups] { ++ups; });
  hud->shotJoy->PointerUpEvent().AddListener([&ups] { ++ups; });

  // The backpack is opened with its view, because the form without one falls back to the warehouse
  // and logs errors.
  if (c.to == PanelType::BackpackPanel) {
    pm->OpenPanel(c.toView, c.to);
  } else {
    pm->OpenPanel(c.to);
  }

  EXPECT_EQ(pm->nowOpenPanel, c.to);
  EXPECT_EQ(Shown(), std::vector<PanelType>{c.to});
  EXPECT_FLOAT_EQ(TimeScale(), c.timeScale);
  EXPECT_EQ(SavedSinceMark(), c.saved);
  EXPECT_EQ(publisher().Reports(), std::vector<int>{c.report});
  if (c.sticksReleased) {
    EXPECT_FALSE(hud->moveJoy->IsHeld());
    EXPECT_FALSE(hud->shotJoy->IsHeld());
    EXPECT_EQ(hud->moveJoy->Direction(), (platform::Vec2{0, 0}));
    EXPECT_EQ(hud->shotJoy->Direction(), (platform::Vec2{0, 0}));
    EXPECT_EQ(ups, 0) << "a forced release is not a real one";
    // The finger still on the glass moves nothing until it is lifted.
    input().PushPointer({1, platform::PointerPhase::Move, kMoveCentre + platform::Vec2{0, 120}});
    // Hiding the HUD leaves the sticks' own group active, so a zero direction here comes from the
    // forced release and not from a hidden stick.
    Step(1);
    EXPECT_EQ(hud->moveJoy->Direction(), (platform::Vec2{0, 0}));
  }
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

using BP = BP_PanelType;
using PT = PanelType;
// The rows follow three rules. Time stands still when the target is the backpack, game over, the
// small map or the rouge reward, whatever the start. The sticks are let go whenever the HUD is
// left. The state is saved only on entering or leaving the warehouse view, so going from loot to
// the HUD writes nothing. HudToBackpack, for example, expects time scale 0, sticks released, no
// save and code 5.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SwitchTest,
    ::testing::Values(SwitchCase{"HudToBackpack", PT::ControllerPanel, BP::仅背包,
                                 PT::BackpackPanel, BP::仅背包, 0, true, false, 5},
                      SwitchCase{"BackpackToHud", PT::BackpackPanel, BP::仅背包,
                                 PT::ControllerPanel, BP::仅背包, 1, false, false, 5},
                      SwitchCase{"LootToHud", PT::BackpackPanel, BP::背包和敌方背包,
                                 PT::ControllerPanel, BP::仅背包, 1, false, false, 5},
                      SwitchCase{"SmallMapToBackpack", PT::SmallMapPanel, BP::仅背包,
                                 PT::BackpackPanel, BP::仅背包, 0, false, false, 5},
                      SwitchCase{"WarehouseToMenu", PT::BackpackPanel, BP::背包和仓库,
                                 PT::MainMenuPanel, BP::仅背包, 1, false, true, 1},
                      SwitchCase{"MenuToWarehouseSavesFirst", PT::MainMenuPanel, BP::仅背包,
                                 PT::BackpackPanel, BP::背包和仓库, 0, false, true, 5},
                      SwitchCase{"MenuToMarket", PT::MainMenuPanel, BP::仅背包, PT::MarketPanel,
                                 BP::仅背包, 1, false, false, 5},
                      SwitchCase{"HudToGameOver", PT::ControllerPanel, BP::仅背包,
                                 PT::GameOverPanel, BP::仅背包, 0, true, false, 3},
                      SwitchCase{"HudToSmallMap", PT::ControllerPanel, BP::仅背包,
                                 PT::SmallMapPanel, BP::仅背包, 0, true, false, 5},
                      SwitchCase{"SmallMapToHud", PT::SmallMapPanel, BP::仅背包,
                                 PT::ControllerPanel, BP::仅背包, 1, false, false, 5},
                      SwitchCase{"GameOverToRougeReward", PT::GameOverPanel, BP::仅背包,
                                 PT::RougeRewardPanel, BP::仅背包, 0, false, false, 5},
                      SwitchCase{"RougeRewardToLoading", PT::RougeRewardPanel, BP::仅背包,
                                 PT::LoadingPanel, BP::仅背包, 1, false, false, 2},
                      SwitchCase{"HudToClear", PT::ControllerPanel, BP::仅背包, PT::GameClearPanel,
                                 BP::仅背包, 1, true, false, 3},
                      SwitchCase{"LoadingToHud", PT::LoadingPanel, BP::仅背包, PT::ControllerPanel,
                                 BP::仅背包, 1, false, false, 5}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

// Every type reports its own code when opened from the main menu.
class StateCodeTest : public PanelWorld,
                      public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StateCodeTest, OpeningReportsTheCode) {
  const auto [type, code] = GetParam();
  Boot();
  // The menu is open after Boot and reopening it reports nothing, so type 1 is reached by way of
  // the market.
  if (type == 1) {
    Reach(PanelType::MarketPanel);
  } else {
    publisher().ClearReports();
  }
  if (type == 2) {
    pm->OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  } else {
    pm->OpenPanel(static_cast<PanelType>(type));
  }
  EXPECT_EQ(publisher().Reports(), std::vector<int>{code});
  // The static lookup has to agree with what the switch really reported.
  EXPECT_EQ(PanelManager::StateCode(static_cast<PanelType>(type)), code);
}

// Pairs of panel type and state code: type 1 gives 1, type 6 gives 2, types 7 and 8 give 3, and
// the remaining types share 5.
INSTANTIATE_TEST_SUITE_P(Types, StateCodeTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 5},
                                           std::pair{4, 5}, std::pair{5, 5}, std::pair{6, 2},
                                           std::pair{7, 3}, std::pair{8, 3}, std::pair{9, 5},
                                           std::pair{10, 5}, std::pair{11, 5}));

TEST_F(PanelManagerTest, PauseMaskNamesExactlyTheFourPausingPanels) {
  std::vector<int> pausing;
  // Starts at 0 so that the empty type is shown not to pause either.
  for (int v = 0; v <= 11; ++v)
    if (PanelManager::IsPausingPanel(static_cast<PanelType>(v))) pausing.push_back(v);
  EXPECT_EQ(pausing, (std::vector<int>{2, 8, 9, 11}));
}

TEST_F(PanelManagerTest, ReopeningTheOpenPanelLogsHidesNothingReportsNothingButInitsAgain) {
  Boot();
  publisher().ClearReports();
  log().Clear();
  pm->OpenPanel(PanelType::MainMenuPanel);
  EXPECT_EQ(ErrorCount(kAlreadyOpen), 1);
  EXPECT_TRUE(publisher().Reports().empty());
  EXPECT_EQ(Shown(), std::vector<PanelType>{PanelType::MainMenuPanel});
  // One Init from start-up and one from the reopening: the panel is refreshed although nothing was
  // switched.
  EXPECT_EQ(plain[PanelType::MainMenuPanel]->inits, 2);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::MainMenuPanel);
}

TEST_F(PanelManagerTest, TypeZeroDoesNothing) {
  Boot();
  publisher().ClearReports();
  log().Clear();
  pm->OpenPanel(PanelType::无);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_EQ(Shown(), std::vector<PanelType>{PanelType::MainMenuPanel});
  EXPECT_TRUE(publisher().Reports().empty());
  // Nothing is logged at any level, unlike the reopening of an open panel, which is an error.
  EXPECT_TRUE(log().Records().empty());
}

// Backpack alone: the warehouse view opens, the state is saved once (before the panel's Init,
// never after), and the two messages come in order.
TEST_F(PanelManagerTest, BackpackAloneOpensTheWarehouseViewSavesOnceAndLogsBothMessages) {
  Boot();
  publisher().ClearReports();
  log().Clear();
  MarkUnsaved();
  // Kept aside because onInit overwrites the coin count while the panel opens.
  const int markedCoins = gm->coinNum;
  // Stays at -1 if the hook does not run, which keeps that apart from a run that saw 0 errors.
  int errorsAtInit = -1;
  backpack->onInit = [this, &errorsAtInit] {
    gm->coinNum = 1;  // a later save would write this
    errorsAtInit = log().Count(LogLevel::Error, "");
  };
  // One call makes two passes. The first opens the warehouse view, with the save before its Init.
  // The second is the plain opening, which finds the backpack already open, logs that and calls
  // the plain Init.
  pm->OpenPanel(PanelType::BackpackPanel);
  // The warehouse view is opened first, and then the wrong path is named.
  EXPECT_EQ(errorsAtInit, 0);

  EXPECT_EQ(backpack->views, std::vector<BP_PanelType>{BP_PanelType::背包和仓库});
  EXPECT_EQ(backpack->baseInits, 1);
  // The hook set the count to 1 during Init, so the marked number in the store shows that the save
  // came earlier and was not repeated.
  EXPECT_EQ(prefs().GetInt("coinNum", -1), markedCoins);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::BackpackPanel);
  EXPECT_FLOAT_EQ(TimeScale(), 0);
  // A single code, because the second pass is a reopening and reports nothing.
  EXPECT_EQ(publisher().Reports(), std::vector<int>{5});
  std::vector<std::string> errors;
  for (const auto& r : log().Records())
    if (r.level == LogLevel::Error) errors.push_back(r.message);
  EXPECT_EQ(errors,
            (std::vector<std::string>{std::string(kWarehouseInstead), std::string(kAlreadyOpen)}));
}

TEST_F(PanelManagerTest, BackpackFormWithAnotherTypeLogsAndGoesOn) {
  Boot();
  log().Clear();
  pm->OpenPanel(BP_PanelType::仅背包, PanelType::ShopPanel);
  EXPECT_EQ(ErrorCount(kWrongPath), 1);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::ShopPanel);
  // The mismatch is logged but not refused: the backpack still gets its view while the manager
  // ends on the shop.
  EXPECT_EQ(backpack->views, std::vector<BP_PanelType>{BP_PanelType::仅背包});
}

struct LootCase {
  BP_PanelType view;
  PanelType type;
  // 0 when view and type both fit the loot form, 1 when either of them does not.
  int wrongPathMessages;
};

class LootFormTest : public PanelWorld, public ::testing::WithParamInterface<LootCase> {};

TEST_P(LootFormTest, HandsTheContainersOwnListToTheLootView) {
  const LootCase c = GetParam();
  Boot();
  // Reach also clears the log and sets the save marker, which the checks on messages and saving
  // below rely on.
  Reach(PanelType::ControllerPanel);
  std::vector<ItemPtr> box{std::make_shared<ItemDataBase>()};
  pm->OpenPanel(box, c.view, c.type);
  EXPECT_EQ(ErrorCount(kWrongPath), c.wrongPathMessages);
  // Compares addresses, so a copy with equal items would fail. The list has to outlive its use by
  // the panel, which holds only a pointer to it.
  EXPECT_EQ(backpack->loot, &box) << "the list is the container's own, never a copy";
  // The loot view is opened even in the case that asked for 仅背包; the view passed in decides only
  // whether a message is logged.
  EXPECT_EQ(backpack->views, std::vector<BP_PanelType>{BP_PanelType::背包和敌方背包});
  EXPECT_EQ(pm->nowOpenPanel, c.type);
  EXPECT_FALSE(SavedSinceMark());
}

// One fitting call, then one with the wrong view and one with the wrong type; the two wrong ones
// are logged and still carried out.
INSTANTIATE_TEST_SUITE_P(
    Calls, LootFormTest,
    ::testing::Values(LootCase{BP_PanelType::背包和敌方背包, PanelType::BackpackPanel, 0},
                      LootCase{BP_PanelType::仅背包, PanelType::BackpackPanel, 1},
                      LootCase{BP_PanelType::背包和敌方背包, PanelType::ShopPanel, 1}));

// A panel that is not built yet (no later issue has registered it): nothing changes.
TEST_F(PanelManagerTest, OpeningAMissingPanelLogsAndChangesNothing) {
  // Only a menu panel is built here, because Boot would register every type and leave none
  // missing.
  uiRoot = &scene().CreateNode("UIRoot");
  auto* menu = uiRoot->CreateChild("Menu").AddComponent<TestPanel>();
  menu->thisType = PanelType::MainMenuPanel;
  pm = scene().CreateNode("PanelManager").AddComponent<PanelManager>();
  pm->canvas = uiRoot;
  Step(1);
  publisher().ClearReports();
  log().Clear();
  std::vector<ItemPtr> box;
  pm->OpenPanel(PanelType::ShopPanel);
  pm->OpenPanel(PanelType::BackpackPanel);
  pm->OpenPanel(BP_PanelType::背包和仓库, PanelType::BackpackPanel);
  pm->OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  // One message for each of the four calls. The backpack without a view also logs it once, so its
  // fallback to the warehouse does not add a second.
  EXPECT_EQ(ErrorCount("没找到对应类型"), 4);
  EXPECT_EQ(pm->nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_TRUE(menu->GetNode().ActiveSelf());
  EXPECT_TRUE(publisher().Reports().empty());
  // The backpack is a pausing panel, yet a failed opening must not stop the clock, as no panel
  // would be there to start it again.
  EXPECT_FLOAT_EQ(TimeScale(), 1);
}

// --- teaching hint ---

TEST_F(PanelManagerTest, TeachingHintShowsOncePerMapKind) {
  Boot();
  platform::Node& teach = scene().CreateNode("ControllerTeachHint");
  teach.SetActive(false);
  pm->controllerTeachHint = &teach;
  auto* level = scene().CreateNode("Level").AddComponent<TestLevel>();
  // The hint takes the map kind from the level the game state names as being played, so this has
  // to be set before the first call.
  gm->nowPlayLevel = level;

  struct Raid {
    MapType kind;
    bool shows;
  };
  // The kinds are mixed to show that each has a memory of its own: the third row shows the hint
  // although the dark zone has used up its turn. The last row is a number without a hint, and
  // nothing opens.
  const Raid raids[] = {{MapType::DarkZone, true},       {MapType::DarkZone, false},
                        {MapType::ChickenZone, true},    {MapType::RougeZone, true},
                        {MapType::ChickenZone, false},   {MapType::RougeZone, false},
                        {static_cast<MapType>(7), false}};
  for (const Raid& raid : raids) {
    // The manager only opens the hint. Without this reset the first row's hint would still be
    // showing in the second row, which expects it hidden.
    teach.SetActive(false);
    level->thisMapType = raid.kind;
    pm->TryOpenTeachHint();
    EXPECT_EQ(teach.ActiveSelf(), raid.shows) << "map kind " << ToInt(raid.kind);
  }
  EXPECT_EQ(prefs().GetInt("DarkZoneTeach", 0), 1);
  EXPECT_EQ(prefs().GetInt("ChickenZoneTeach", 0), 1);
  EXPECT_EQ(prefs().GetInt("RougeZoneTeach", 0), 1);
}

TEST_F(PanelManagerTest, TeachingHintRemembersAcrossARestart) {
  // Stored before Boot, as an earlier run of the game would have left it.
  prefs().SetInt("DarkZoneTeach", 1);
  Boot();
  platform::Node& teach = scene().CreateNode("ControllerTeachHint");
  teach.SetActive(false);
  pm->controllerTeachHint = &teach;
  auto* level = scene().CreateNode("Level").AddComponent<TestLevel>();
  gm->nowPlayLevel = level;
  pm->TryOpenTeachHint();
  EXPECT_FALSE(teach.ActiveSelf());
  level->thisMapType = MapType::RougeZone;
  pm->TryOpenTeachHint();
  EXPECT_TRUE(teach.ActiveSelf());
  // Checks for the key itself, which tells a flag that was not written from one stored as 0.
  EXPECT_FALSE(prefs().HasKey("ChickenZoneTeach"));
}

// --- menu music ---

struct MusicCase {
  const char* name;
  bool voice;
};

class MusicTest : public PanelWorld, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicTest, MenuStartsTheMusicAndLoadingStopsIt) {
  const bool on = GetParam().voice;
  // The music switch is stored before the managers are created, so the menu opened at start-up
  // already obeys it.
  Boot({.audio = true, .voice = on});
  ASSERT_TRUE(audio);
  platform::AudioSource& source = *pm->thisSource;
  EXPECT_EQ(source.IsPlaying(), on);
  // Counts starts, not whether something is sounding now. The history was cleared when the fixture
  // was built, so the one start is the menu's.
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/menu_bgm"), on ? 1 : 0);
  if (on) {
    EXPECT_EQ(source.Clip(), audio->mainMenu_BGM);
    EXPECT_TRUE(source.Loop());
  }
  pm->OpenPanel(PanelType::LoadingPanel);
  EXPECT_FALSE(source.IsPlaying());
  // Only the last report is compared, since the start-up code 1 is still in the list.
  EXPECT_EQ(publisher().Reports().back(), 2);
  // The source is listed for the music switch: switching music off silences it.
  pm->OpenPanel(PanelType::MainMenuPanel);
  EXPECT_EQ(source.IsPlaying(), on);
  // Coming back to the menu starts the clip anew, so the count goes from 1 to 2; with music off it
  // stays at 0.
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/menu_bgm"), on ? 2 : 0);
  gm->ChangeVoiceSwtich(false);
  EXPECT_FALSE(source.IsPlaying());
  // The source is disabled and not just stopped. That holds in the MusicOff case too, where the
  // switch was off from the start.
  EXPECT_FALSE(source.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Switch, MusicTest, ::testing::Values(MusicCase{"MusicOn", true}, MusicCase{"MusicOff", false}),
    [](const ::testing::TestParamInfo<MusicCase>& p) { return std::string(p.param.name); });

TEST_F(PanelManagerTest, WithoutAnAudioManagerSwitchesStillReport) {
  Boot();
  EXPECT_FALSE(AudioManager::instance);
  pm->OpenPanel(PanelType::LoadingPanel);
  pm->OpenPanel(PanelType::MainMenuPanel);
  // Start-up, loading and the return to the menu, with nothing cleared in between: state codes do
  // not depend on sound.
  EXPECT_EQ(publisher().Reports(), (std::vector<int>{1, 2, 1}));
  EXPECT_FALSE(pm->thisSource->IsPlaying());
}

}  // namespace
}  // namespace panels_test
