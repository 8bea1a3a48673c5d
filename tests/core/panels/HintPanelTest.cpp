#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace panels_test {
namespace {

namespace ui = platform::ui;
using platform::LogLevel;

ui::Rect RectOf(const platform::Node& node) {
  return node.GetComponent<ui::RectTransform>()->WorldRect();
}

bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

class HintPanelTest : public PanelWorld {
 protected:
  // The repaired-save message is on the message box, taken from the game state, closes on a
  // tap and does not come back.
  void ExpectSaveNoticeToldOnce() {
    EXPECT_TRUE(mainHint->IsOpen());
    // A cut-off equipment list with no warehouse list: the new game's equipment, and the cut
    // text kept as a backup; nothing was moved, so nothing is said about moving.
    EXPECT_EQ(mainHint->hintText->GetText(),
              "装备数据丢失，已换上新游戏的初始装备和弹药。\n"
              "损坏的原始数据已另存备份（BPData）。");
    EXPECT_TRUE(gm->pendingSaveNotice.empty());
    Tap({960, 540});
    EXPECT_FALSE(mainHint->IsOpen());
    Step(30);
    EXPECT_FALSE(mainHint->IsOpen());
  }
};

// --- the message box ---

TEST_F(HintPanelTest, MessageBoxLayoutCentredWrappingCoveredByItsButtonAndClosed) {
  Boot({.hints = true});
  platform::Node& root = mainHint->GetNode();
  EXPECT_FALSE(mainHint->IsOpen()) << "the manager closes it when it starts";
  platform::Node* box = root.Find("TouchBtn/Box");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(mainHint->touchBtn);
  ASSERT_TRUE(mainHint->hintText);
  EXPECT_EQ(&mainHint->hintText->GetNode(), root.Find("TouchBtn/Box/HintText"));
  EXPECT_TRUE(mainHint->hintText->Wrap());
  mainHint->OpenMainHintPanel("x");
  const ui::Rect boxRect = RectOf(*box);
  EXPECT_FLOAT_EQ(boxRect.Center().x, 960);
  EXPECT_FLOAT_EQ(boxRect.Center().y, 540);
  EXPECT_TRUE(Inside(boxRect, RectOf(mainHint->touchBtn->GetNode())));
  EXPECT_TRUE(Inside(RectOf(mainHint->hintText->GetNode()), boxRect));
  platform::Node* tapHint = root.Find("TouchBtn/Box/TapHint");
  ASSERT_NE(tapHint, nullptr);
  EXPECT_EQ(mainHint->tapHint.Get(), tapHint->GetComponent<ui::Text>());
  Step(1);
  EXPECT_EQ(tapHint->GetComponent<ui::Text>()->GetText(), "点击任意处关闭");
}

// Where the player taps on an open box: each closes it with a click. A tap on the box is the
// box's own; a tap beside it also reaches the button beneath, so the player does not tap twice.
struct MessageBoxTap {
  platform::Vec2 at;
  bool reachesBeneath;
};

class MessageBoxTapTest : public PanelWorld, public ::testing::WithParamInterface<MessageBoxTap> {};

TEST_P(MessageBoxTapTest, ATapClosesItWithAClickAndOnlyATapBesideItReachesBeneath) {
  Boot({.audio = true, .hints = true});
  platform::Node& menu = panels[PanelType::MainMenuPanel]->GetNode();
  int menuPresses = 0;
  ui::Button& under = ui::AddButton(menu, "Under", "", ui::anchor::kTopLeft, {0, 0}, {1920, 1080});
  under.OnClick().AddListener([&menuPresses] { ++menuPresses; });
  platform::AudioOutput::Of(world()).ClearHistory();

  mainHint->OpenMainHintPanel("背包已满");
  EXPECT_TRUE(mainHint->IsOpen());
  EXPECT_EQ(mainHint->hintText->GetText(), "背包已满");
  Tap(GetParam().at);
  EXPECT_FALSE(mainHint->IsOpen());
  EXPECT_EQ(menuPresses, GetParam().reachesBeneath ? 1 : 0);
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                           platform::AudioOutput::Kind::OneShot),
            1);
  // Closed, it no longer stands in the way.
  Tap(GetParam().at);
  EXPECT_EQ(menuPresses, GetParam().reachesBeneath ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Points, MessageBoxTapTest,
                         ::testing::Values(MessageBoxTap{{960, 540}, false},
                                           MessageBoxTap{{960, 420}, false},
                                           MessageBoxTap{{20, 20}, true},
                                           MessageBoxTap{{1900, 1060}, true},
                                           MessageBoxTap{{960, 1000}, true}));

TEST_F(HintPanelTest, MessageBoxOpenedInTheFrameItWasBuiltClosesOnTheFirstTap) {
  Boot();
  MainHintPanel& hint = MainHintPanel::Build(*uiRoot);
  hint.OpenMainHintPanel("金钱不足！");
  Tap({960, 540});
  EXPECT_FALSE(hint.IsOpen());
}

TEST_F(HintPanelTest, MessageBoxOpensOverTheOtherOverlays) {
  Boot({.hints = true});
  levelHint->OpenHintPanel(MapType::DarkZone);
  mainHint->OpenMainHintPanel("购买成功！");
  EXPECT_EQ(mainHint->GetNode().SiblingIndex(), static_cast<int>(uiRoot->ChildCount()) - 1);
  // Registered panels never include the overlays, and a switch leaves them alone.
  pm->OpenPanel(PanelType::MarketPanel);
  EXPECT_TRUE(mainHint->IsOpen());
  EXPECT_TRUE(levelHint->IsOpen());
  EXPECT_EQ(pm->panelDic.size(), 11u);
}

TEST_F(HintPanelTest, ARepairedSaveIsToldOnceOnTheMessageBoxAfterStartUp) {
  prefs().SetString("BPData", "[{\"itemIndex\": 101,");  // cut off mid-write
  Boot({.hints = true});
  ExpectSaveNoticeToldOnce();
}

TEST_F(HintPanelTest, ARepairedSaveIsToldWhenTheGameStateStartsAfterThePanelManager) {
  prefs().SetString("BPData", "[{\"itemIndex\": 101,");  // cut off mid-write
  // The panel manager first: it starts before the game state has read the save.
  BuildUi();
  pm = scene().CreateNode("PanelManager").AddComponent<PanelManager>();
  pm->canvas = uiRoot;
  mainHint = &MainHintPanel::Build(*uiRoot);
  pm->mainHintPanel = mainHint;
  platform::Node& managers = scene().CreateNode("GameManager");
  managers.AddComponent<ItemDicManager>();
  gm = managers.AddComponent<GameManager>();
  PanelManager::ConnectTo(*gm);
  Step(1);
  ExpectSaveNoticeToldOnce();
}

TEST_F(HintPanelTest, AnIntactSaveShowsNoMessage) {
  Boot({.hints = true});
  Step(5);
  EXPECT_FALSE(mainHint->IsOpen());
}

// --- the level goal banner ---

struct GoalCase {
  const char* name;
  MapType map;
  const char* text;  // expected text; nullptr: unchanged
  bool battleSprite;
};

class LevelGoalTest : public PanelWorld, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(LevelGoalTest, ShowsTheModesGoalAndSprite) {
  const GoalCase& c = GetParam();
  Boot({.hints = true});
  ASSERT_TRUE(levelHint->targetHintSprite);
  ASSERT_TRUE(levelHint->battleHintSprite);
  levelHint->hintText->SetText("before");
  levelHint->hintImg->SetSprite(nullptr);
  levelHint->OpenHintPanel(c.map);
  EXPECT_TRUE(levelHint->IsOpen());
  if (c.text) {
    EXPECT_EQ(levelHint->hintText->GetText(), c.text);
    EXPECT_EQ(levelHint->hintImg->GetSprite(),
              c.battleSprite ? levelHint->battleHintSprite : levelHint->targetHintSprite);
  } else {
    EXPECT_EQ(levelHint->hintText->GetText(), "before");
    EXPECT_EQ(levelHint->hintImg->GetSprite(), nullptr);
  }
  levelHint->CloseHintPanel();
  EXPECT_FALSE(levelHint->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LevelGoalTest,
    ::testing::Values(GoalCase{"DarkZone", MapType::DarkZone, "搜寻物资并找到撤离点", false},
                      GoalCase{"RougeZone", MapType::RougeZone, "搜寻物资并找到撤离点", false},
                      GoalCase{"ChickenZone", MapType::ChickenZone,
                               "击败敌方获得一分\n最先获得10分的一方获得胜利", true},
                      GoalCase{"Unknown", static_cast<MapType>(3), nullptr, false}),
    [](const ::testing::TestParamInfo<GoalCase>& p) { return std::string(p.param.name); });

TEST_F(HintPanelTest, BannerIsCentredWrapsAndLetsTouchesThroughToTheHud) {
  Boot({.hints = true});
  Reach(PanelType::ControllerPanel);
  platform::Node& hudNode = hud->GetNode();
  int presses = 0;
  ui::Button& under =
      ui::AddButton(hudNode, "Under", "", ui::anchor::kTopLeft, {0, 0}, {1920, 1080});
  under.OnClick().AddListener([&presses] { ++presses; });
  levelHint->OpenHintPanel(MapType::ChickenZone);
  platform::Node* box = levelHint->GetNode().Find("Box");
  ASSERT_NE(box, nullptr);
  const ui::Rect boxRect = RectOf(*box);
  EXPECT_FLOAT_EQ(boxRect.Center().x, 960);
  EXPECT_TRUE(levelHint->hintText->Wrap());
  EXPECT_TRUE(Inside(RectOf(levelHint->hintText->GetNode()), boxRect));
  EXPECT_TRUE(Inside(RectOf(levelHint->hintImg->GetNode()), boxRect));
  Tap(boxRect.Center());
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(levelHint->IsOpen());
  Step(1);
  EXPECT_EQ(box->Find("Title")->GetComponent<ui::Text>()->GetText(), "任务目标");
}

TEST_F(HintPanelTest, BannerClosesItselfInRealTimeEvenWhilePaused) {
  Boot({.hints = true});
  ASSERT_GT(levelHint->closeAfterSeconds, 0);
  Reach(PanelType::ControllerPanel);  // it is told over the HUD
  world().GetTime().SetTimeScale(0);
  levelHint->OpenHintPanel(MapType::DarkZone);
  StepSeconds(levelHint->closeAfterSeconds - 0.5);
  EXPECT_TRUE(levelHint->IsOpen());
  StepSeconds(1);
  EXPECT_FALSE(levelHint->IsOpen());
  // Opened again, it counts from the start.
  levelHint->OpenHintPanel(MapType::DarkZone);
  StepSeconds(levelHint->closeAfterSeconds - 0.5);
  EXPECT_TRUE(levelHint->IsOpen());
  // Under another panel it is not seen, and its time waits for the HUD.
  Reach(PanelType::MarketPanel);
  StepSeconds(levelHint->closeAfterSeconds);
  EXPECT_TRUE(levelHint->IsOpen());
  EXPECT_FALSE(levelHint->IsShown());
  Reach(PanelType::ControllerPanel);
  Step();
  EXPECT_TRUE(levelHint->IsShown());
  StepSeconds(1);
  EXPECT_FALSE(levelHint->IsOpen());
}

}  // namespace
}  // namespace panels_test
