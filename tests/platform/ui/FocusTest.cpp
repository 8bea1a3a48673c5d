// Focus navigation: arrows, Tab, Enter and Escape and the gamepad's d-pad, A and B move between
// and press the buttons of the active scope; modal scopes win and give the focus back when they
// close; taps outside a window close it; the focus ring and the mouse's hover ring are drawn.

#include <functional>
#include <string>

#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::PointerPhase;
using ui_test::UiTest;

namespace {

class FocusTest : public UiTest {
 protected:
  // A 3 x 2 grid of buttons "B0".."B5" (reading order) in a menu scope.
  FocusTest() {
    menu_ = &AddStretch(root(), "Menu").GetNode();
    menuScope_ = menu_->AddComponent<FocusScope>();
    for (int i = 0; i < 6; ++i) {
      const Vec2 at{200.0f + (i % 3) * 400.0f, 200.0f + (i / 3) * 300.0f};
      Button& b = AddButton(*menu_, "B" + std::to_string(i), "", anchor::kTopLeft, at, {300, 200});
      b.OnClick().AddListener([this, i] { clicked_ += std::to_string(i); });
      grid_[i] = &b;
    }
  }
  void Key(platform::Key k) {
    input().BeginFrame();
    input().SetKey(k, true);
    Step(1);
    input().BeginFrame();
    input().SetKey(k, false);
    Step(1);
  }
  void Pad(PadButton b) {
    input().BeginFrame();
    input().SetPadButton(b, true);
    Step(1);
    input().BeginFrame();
    input().SetPadButton(b, false);
    Step(1);
  }
  std::string FocusedName() {
    Button* b = events().Focused();
    return b ? b->GetNode().Name() : "none";
  }
  // A modal window over the menu: a dimmed full-screen scope with a centred window holding
  // "Ok" and "Close"; Close hides the whole thing.
  FocusScope& AddModal() {
    Node& modal = AddStretch(root(), "Modal").GetNode();
    AddImage(modal, "Scrim", anchor::kCenter, {0, 0}, {1920, 1080}, style::kScrim);
    Image& window = AddPanel(modal, "Window", anchor::kCenter, {0, 0}, {800, 500});
    Button& ok = AddButton(window.GetNode(), "Ok", "", anchor::kBottomLeft, {40, -40}, {300, 150});
    ok.OnClick().AddListener([this] { clicked_ += "ok"; });
    Button& close =
        AddButton(window.GetNode(), "Close", "", anchor::kTopRight, {-20, 20}, {120, 120});
    Ref<Node> self = &modal;
    close.OnClick().AddListener([this, self] {
      clicked_ += "close";
      if (self) self->SetActive(false);
    });
    auto* scope = modal.AddComponent<FocusScope>();
    scope->SetModal(true);
    scope->SetCancelButton(&close);
    scope->SetWindow(window.GetRectTransform());
    return *scope;
  }

  Node* menu_;
  FocusScope* menuScope_;
  Button* grid_[6];
  std::string clicked_;
};

TEST_F(FocusTest, TheFirstKeyShowsTheFocusThenArrowsMoveItAcrossTheGrid) {
  Frame();
  EXPECT_EQ(events().ActiveScope(), menuScope_);
  EXPECT_EQ(FocusedName(), "B0") << "the first button in the tree until one is chosen";
  EXPECT_FALSE(events().FocusVisible());
  Key(Key::Right);
  EXPECT_EQ(FocusedName(), "B0") << "the first press only shows where the focus is";
  EXPECT_TRUE(events().FocusVisible());
  const struct {
    platform::Key key;
    const char* expect;
  } steps[] = {
      {Key::Right, "B1"}, {Key::Right, "B2"}, {Key::Right, "B2"},  // no wrap at the edge
      {Key::Down, "B5"},  {Key::Left, "B4"},  {Key::Up, "B1"},    {Key::Left, "B0"},
      {Key::Up, "B0"},    {Key::Tab, "B1"},   {Key::Tab, "B2"},   {Key::Tab, "B3"},
  };
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(FocusedName(), s.expect) << KeyName(s.key);
  }
  // Tab wraps round; Shift+Tab goes back.
  Key(Key::Tab);
  Key(Key::Tab);
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "B0");
  input().SetKey(Key::LeftShift, true);
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "B5");
  input().SetKey(Key::LeftShift, false);
  EXPECT_EQ(clicked_, "") << "moving presses nothing";
}

TEST_F(FocusTest, EnterSpaceAndPadAPressTheFocusedButton) {
  menuScope_->SetFirstSelected(grid_[4]);
  Frame();
  EXPECT_EQ(FocusedName(), "B4");
  Key(Key::Enter);
  EXPECT_EQ(clicked_, "") << "the first press only shows the focus";
  Key(Key::Enter);
  Key(Key::Space);
  Key(Key::KeypadEnter);
  EXPECT_EQ(clicked_, "444");
  Pad(PadButton::DpadLeft);
  Pad(PadButton::A);
  EXPECT_EQ(clicked_, "4443");
  // Alt+Enter toggles fullscreen: no press.
  input().SetKey(Key::LeftAlt, true);
  Key(Key::Enter);
  input().SetKey(Key::LeftAlt, false);
  EXPECT_EQ(clicked_, "4443");
  EXPECT_EQ(FocusedName(), "B3");
}

TEST_F(FocusTest, TheGamepadNavigatesLikeTheArrows) {
  Pad(PadButton::DpadDown);  // shows the focus
  Pad(PadButton::DpadDown);
  Pad(PadButton::DpadRight);
  EXPECT_EQ(FocusedName(), "B4");
  Pad(PadButton::DpadUp);
  EXPECT_EQ(FocusedName(), "B1");
}

TEST_F(FocusTest, HiddenAndGreyedButtonsAreSkippedAndLoseTheFocus) {
  grid_[1]->GetNode().SetActive(false);
  grid_[2]->SetInteractable(false);
  Key(Key::Right);
  Key(Key::Right);
  EXPECT_EQ(FocusedName(), "B4") << "B1 hidden, B2 greyed: the nearest to the right is below";
  grid_[4]->GetNode().SetActive(false);
  Frame();
  EXPECT_EQ(FocusedName(), "B3")
      << "a focused button that goes away hands the focus to the nearest";
}

TEST_F(FocusTest, AModalTakesTheFocusEscapeClosesItAndTheMenuGetsItsFocusBack) {
  Key(Key::Down);
  Key(Key::Down);
  EXPECT_EQ(FocusedName(), "B3");
  FocusScope& modal = AddModal();
  Frame();
  EXPECT_EQ(events().ActiveScope(), &modal);
  EXPECT_EQ(FocusedName(), "Ok");
  Key(Key::Right);
  EXPECT_EQ(FocusedName(), "Close");
  Key(Key::Down);
  EXPECT_EQ(FocusedName(), "Ok");
  Key(Key::Enter);
  EXPECT_EQ(clicked_, "ok");
  // Only the modal's buttons: the menu under it is out of reach.
  Key(Key::Left);
  EXPECT_EQ(FocusedName(), "Ok");

  Key(Key::Escape);
  EXPECT_EQ(clicked_, "okclose");
  EXPECT_FALSE(modal.GetNode().ActiveSelf());
  Frame();
  EXPECT_EQ(events().ActiveScope(), menuScope_);
  EXPECT_EQ(FocusedName(), "B3") << "the menu's focus is where it was";
}

TEST_F(FocusTest, PadBClosesTheModalToo) {
  FocusScope& modal = AddModal();
  Pad(PadButton::B);
  EXPECT_FALSE(modal.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "close");
}

TEST_F(FocusTest, TheTopmostModalClosesFirst) {
  FocusScope& lower = AddModal();
  FocusScope& upper = AddModal();  // built later: drawn over the first
  Frame();
  EXPECT_EQ(events().ActiveScope(), &upper);
  Key(Key::Escape);
  EXPECT_FALSE(upper.GetNode().ActiveSelf());
  EXPECT_TRUE(lower.GetNode().ActiveSelf());
  Key(Key::Escape);
  EXPECT_FALSE(lower.GetNode().ActiveSelf());
  // A modal on a canvas of a higher sort order is over both.
  Node& overlayRoot = scene().CreateNode("Overlay");
  overlayRoot.AddComponent<Canvas>()->SetSortOrder(10);
  auto* overlay = overlayRoot.AddComponent<FocusScope>();
  overlay->SetModal(true);
  lower.GetNode().SetActive(true);
  Frame();
  EXPECT_EQ(events().ActiveScope(), overlay);
}

TEST_F(FocusTest, EscapeOnAScopeWithNothingToCancelDoesNothing) {
  Key(Key::Escape);
  EXPECT_TRUE(menu_->ActiveSelf());
  EXPECT_EQ(clicked_, "");
}

TEST_F(FocusTest, ATapOutsideTheWindowClosesItATapInsideDoesNot) {
  FocusScope& modal = AddModal();
  Frame();
  Tap({960, 540});  // the window's empty middle
  EXPECT_TRUE(modal.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "");
  Tap({300, 300});  // the dimmed screen, over B0 of the menu
  EXPECT_FALSE(modal.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "close") << "closed through its close button, and B0 got nothing";
  // A press inside that is dragged out and lifted outside is no tap outside.
  modal.GetNode().SetActive(true);
  Frame({{1, PointerPhase::Down, {960, 540}}});
  Frame({{1, PointerPhase::Up, {100, 100}}});
  EXPECT_TRUE(modal.GetNode().ActiveSelf());
}

// A notice: a press outside its window closes it and is not used up by it, so the menu's
// button under the press gets the tap; a press inside (or where the window swallows it) does
// not close it, and a press that lands on nothing still closes it.
TEST_F(FocusTest, APassingScopeClosesOnAPressOutsideAndThePressGoesOn) {
  FocusScope& notice = AddModal();
  notice.SetPassing(true);
  notice.GetNode().Find("Scrim")->GetComponent<Image>()->SetRaycastTarget(false);
  Frame();
  Tap({960, 540});  // the window's empty middle
  EXPECT_TRUE(notice.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "");
  Tap({300, 300});  // over B0 of the menu
  EXPECT_FALSE(notice.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "close0") << "closed through its close button, then B0 pressed";
  // The press closes it at once: a finger held down outside has it gone already.
  notice.GetNode().SetActive(true);
  clicked_.clear();
  Frame({{1, PointerPhase::Down, {1900, 1060}}});  // on no button
  EXPECT_FALSE(notice.GetNode().ActiveSelf());
  Frame({{1, PointerPhase::Up, {1900, 1060}}});
  EXPECT_EQ(clicked_, "close");
  // Not passing, the same tap closes it and the menu gets nothing.
  notice.SetPassing(false);
  notice.GetNode().Find("Scrim")->GetComponent<Image>()->SetRaycastTarget(true);
  notice.GetNode().SetActive(true);
  clicked_.clear();
  Tap({300, 300});
  EXPECT_FALSE(notice.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "close");
}

TEST_F(FocusTest, AWindowWithoutACloseButtonIsNotClosedByATapOutside) {
  FocusScope& modal = AddModal();
  modal.SetCancelButton(nullptr);
  Tap({100, 100});
  EXPECT_TRUE(modal.GetNode().ActiveSelf());
  EXPECT_EQ(clicked_, "") << "the scrim still keeps the press from the menu";
}

TEST_F(FocusTest, TheUiOwnsItsKeysSoTheyPressNoAction) {
  ActionMap& actions = ActionMap::Of(world());
  input().BeginFrame();
  input().SetKey(Key::Escape, true);
  Step(1);
  EXPECT_FALSE(actions.Pressed(Action::Home)) << "a scope is active: Escape is the menu's";
  input().SetKey(Key::Escape, false);
  menu_->SetActive(false);
  Frame();
  input().BeginFrame();
  input().SetKey(Key::Escape, true);
  Step(1);
  EXPECT_TRUE(actions.Pressed(Action::Home)) << "no menu: Escape goes home";
}

TEST_F(FocusTest, AScopeHoldingTheGameClosesOnAnyKeyOrButtonAndGivesTheGameNothing) {
  ActionMap& actions = ActionMap::Of(world());
  struct Case {
    const char* what;
    std::function<void(Input&, bool)> device;
  };
  auto key = [](platform::Key k) { return [k](Input& in, bool down) { in.SetKey(k, down); }; };
  auto pad = [](PadButton b) { return [b](Input& in, bool down) { in.SetPadButton(b, down); }; };
  const Case cases[] = {
      {"R", key(Key::R)},
      {"Tab", key(Key::Tab)},
      {"Escape", key(Key::Escape)},
      {"Enter", key(Key::Enter)},
      {"pad Y", pad(PadButton::Y)},
      {"pad Start", pad(PadButton::Start)},
      {"pad A", pad(PadButton::A)},
      {"right trigger", [](Input& in, bool down) { in.SetPadTriggers(0, down ? 1.0f : 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicked_.clear();
    FocusScope& screen = AddModal();
    screen.SetHoldsGame(true);
    Frame();
    ASSERT_TRUE(screen.GetNode().ActiveSelf());
    input().BeginFrame();
    c.device(input(), true);
    Step(1);
    EXPECT_FALSE(screen.GetNode().ActiveSelf()) << "closed as by its close button";
    EXPECT_EQ(clicked_, "close") << "nothing but the close button";
    EXPECT_EQ(actions.State().held, 0u);
    // Held on past the close, it is still not the game's.
    Frame();
    EXPECT_EQ(actions.State().held, 0u);
    input().BeginFrame();
    c.device(input(), false);
    Step(1);
    screen.GetNode().Destroy();
    Frame();
  }
}

TEST_F(FocusTest, AScopeHoldingTheGameStaysForAStickAndAKeyHeldFromBefore) {
  ActionMap& actions = ActionMap::Of(world());
  input().BeginFrame();
  input().SetKey(Key::W, true);
  Step(1);
  ASSERT_TRUE(actions.Held(Action::Move));
  FocusScope& screen = AddModal();
  screen.SetHoldsGame(true);
  // W held on (a key repeat is not a press), the pad's sticks pushed: it stays, and nothing
  // reaches the game, not even walking.
  for (int i = 0; i < 30; ++i) {
    input().BeginFrame();
    input().RepeatKey(Key::W);
    input().SetGamepadSticks({0, 1}, {1, 0});
    Step(1);
    EXPECT_TRUE(screen.GetNode().ActiveSelf());
    EXPECT_EQ(actions.State().held, 0u);
  }
  EXPECT_EQ(clicked_, "");
}

TEST_F(FocusTest, APointerPressHidesTheRingUntilTheKeysNavigateAgain) {
  Key(Key::Down);
  EXPECT_TRUE(events().FocusVisible());
  EXPECT_EQ(events().FocusRingNode(), &grid_[0]->GetNode());
  Tap({1800, 1000});
  EXPECT_FALSE(events().FocusVisible());
  EXPECT_EQ(events().FocusRingNode(), nullptr);
  Key(Key::Down);
  EXPECT_EQ(FocusedName(), "B0") << "shown again where it was, not moved";
}

TEST_F(FocusTest, TheMouseHoversAButtonUntilItLeavesOrPresses) {
  Frame({{0, PointerPhase::Move, {350, 300}, true}});
  EXPECT_TRUE(grid_[0]->IsHovered());
  EXPECT_FALSE(grid_[1]->IsHovered());
  Frame({{0, PointerPhase::Move, {750, 300}, true}});
  EXPECT_FALSE(grid_[0]->IsHovered());
  EXPECT_TRUE(grid_[1]->IsHovered());
  Frame({{0, PointerPhase::Down, {750, 300}, true}});
  EXPECT_FALSE(grid_[1]->IsHovered()) << "held, it shows the pressed look instead";
  Frame({{0, PointerPhase::Up, {750, 300}, true}});
  EXPECT_TRUE(grid_[1]->IsHovered());
  EXPECT_EQ(clicked_, "1");
  // A touch never hovers.
  Frame({{3, PointerPhase::Down, {1150, 300}}});
  EXPECT_FALSE(grid_[2]->IsHovered());
}

TEST_F(FocusTest, TheFocusRingAndTheHoverRingAreDrawnAroundTheirButtons) {
  Snapshot shot(1920, 1080);
  ASSERT_TRUE(shot.Valid());
  // Just outside the button's left edge, in the gap the focus ring fills.
  const Rect r = grid_[0]->GetNode().GetComponent<RectTransform>()->WorldRect();
  const int x = static_cast<int>(r.x - style::kFocusRingGap - style::kFocusRingWidth * 0.5f);
  const int y = static_cast<int>(r.Center().y);
  auto near = [&](Color want) {
    shot.Render(world());
    return ui_test::ColourDistance(shot.PixelColor(x, y), want) < 0.1f;
  };
  Frame();
  EXPECT_FALSE(near(style::kFocusRing)) << "no ring before the keys navigate";
  Key(Key::Up);
  EXPECT_TRUE(near(style::kFocusRing));
  Key(Key::Right);
  EXPECT_FALSE(near(style::kFocusRing)) << "the ring went with the focus";

  // The hover ring hugs the button's edge.
  const int hx = static_cast<int>(r.x - style::kHoverRingWidth * 0.5f);
  Frame({{0, PointerPhase::Move, {350, 300}, true}});
  shot.Render(world());
  const Color hover = shot.PixelColor(hx, y);
  EXPECT_GT(hover.r, 0.3f) << "a light ring over the dark background";
}

}  // namespace
