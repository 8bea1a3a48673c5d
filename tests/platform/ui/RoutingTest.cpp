// Pointer routing to the topmost widget, button clicks, the primary pointer and robustness of
// click actions that tear the UI down.

#include <string>
#include <vector>

#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::PointerPhase;
using ui_test::UiTest;

namespace {

// Records the events it gets.
class Recorder final : public Component, public PointerHandler {
 public:
  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
  std::vector<std::string> log;
};

}  // namespace

class RoutingTest : public UiTest {
 protected:
  Button& MakeButton(Node& parent, const char* name, Vec2 at, int* clicks) {
    Button& b = AddButton(parent, name, name, {0, 0}, at, {200, 200});
    b.OnClick().AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(RoutingTest, TheTopmostWidgetTakesThePress) {
  int under = 0, over = 0, child = 0;
  Button& a = MakeButton(root(), "Under", {100, 100}, &under);
  MakeButton(root(), "Over", {200, 200}, &over);  // later sibling: drawn over "Under"
  Button& inner = AddButton(a.GetNode(), "Child", "c", {0, 0}, {0, 0}, {80, 80});
  inner.OnClick().AddListener([&] { ++child; });

  Tap({250, 250});  // where Under and Over overlap
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  Tap({250, 150});  // only Under: right of its 80 x 80 child, above Over
  EXPECT_EQ(under, 1);
  Tap({120, 120});  // Under's child lies over its parent
  EXPECT_EQ(child, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(RoutingTest, InactiveDisabledAndNonInteractableWidgetsGetNothing) {
  struct Case {
    const char* name;
    void (*change)(Button&);
    int expectOver, expectUnder;
  };
  const Case cases[] = {
      {"plain", [](Button&) {}, 1, 0},
      {"inactive node", [](Button& b) { b.GetNode().SetActive(false); }, 0, 1},
      {"not a raycast target",
       [](Button& b) { b.GetNode().GetComponent<Image>()->SetRaycastTarget(false); }, 0, 1},
      // A greyed-out button still covers what lies under it.
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, 0, 0},
      {"button disabled", [](Button& b) { b.SetEnabled(false); }, 0, 0},
      {"image disabled", [](Button& b) { b.GetNode().GetComponent<Image>()->SetEnabled(false); }, 0,
       1},
  };
  for (const Case& c : cases) {
    int under = 0, over = 0;
    Node& group = root().CreateChild(c.name);
    MakeButton(group, "Under", {100, 100}, &under);
    Button& top = MakeButton(group, "Over", {100, 100}, &over);
    c.change(top);
    Tap({200, 200});
    EXPECT_EQ(over, c.expectOver) << c.name;
    EXPECT_EQ(under, c.expectUnder) << c.name;
    group.SetActive(false);
  }
}

TEST_F(RoutingTest, AClickNeedsThePressAndTheLiftOnTheSameButton) {
  int clicks = 0, other = 0;
  MakeButton(root(), "A", {100, 100}, &clicks);
  MakeButton(root(), "B", {400, 100}, &other);
  struct Case {
    const char* name;
    Vec2 down, up;
    bool cancel;
    int expect;
  };
  const Case cases[] = {
      {"inside", {150, 150}, {250, 250}, false, 1},
      {"lifted outside", {150, 150}, {700, 700}, false, 0},
      {"lifted on another button", {150, 150}, {450, 150}, false, 0},
      {"pressed outside", {50, 50}, {150, 150}, false, 0},
      {"cancelled", {150, 150}, {150, 150}, true, 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    Frame({{1, PointerPhase::Down, c.down}});
    Frame({{1, PointerPhase::Move, c.up}});
    Frame({{1, c.cancel ? PointerPhase::Cancel : PointerPhase::Up, c.up}});
    EXPECT_EQ(clicks, c.expect) << c.name;
  }
  EXPECT_EQ(other, 0);
  // Going out and coming back before the lift still clicks.
  clicks = 0;
  Frame({{1, PointerPhase::Down, {150, 150}}});
  Frame({{1, PointerPhase::Move, {900, 900}}});
  Frame({{1, PointerPhase::Move, {160, 160}}});
  Frame({{1, PointerPhase::Up, {160, 160}}});
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, AHeldButtonLooksPressedAndSecondFingersDoNotClickIt) {
  int clicks = 0;
  Button& b = MakeButton(root(), "A", {100, 100}, &clicks);
  Image* image = b.GetNode().GetComponent<Image>();
  Frame({{1, PointerPhase::Down, {150, 150}}});
  EXPECT_TRUE(b.IsPressed());
  EXPECT_EQ(image->Tint(), style::kSecondaryButton.pressedTint);
  EXPECT_FLOAT_EQ(b.GetNode().GetComponent<RectTransform>()->FeedbackScale().x,
                  style::kSecondaryButton.pressedScale);
  // A second finger pressing and lifting on it does nothing while the first holds it.
  Frame({{2, PointerPhase::Down, {200, 200}}});
  Frame({{2, PointerPhase::Up, {200, 200}}});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(b.IsPressed());
  Frame({{1, PointerPhase::Up, {150, 150}}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->Tint(), Color::White());
  b.SetInteractable(false);
  EXPECT_EQ(image->Tint(), style::kSecondaryButton.disabledTint);
  EXPECT_FALSE(b.Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, LabelsDoNotCatchPressesUnlessAsked) {
  int clicks = 0;
  MakeButton(root(), "A", {100, 100}, &clicks);
  Text& label = AddText(root(), "Over", "覆盖", {0, 0}, {100, 100}, {200, 200});
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
  label.SetRaycastTarget(true);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, EnterAndExitFollowThePointer) {
  Image& area = AddImage(root(), "Area", {0, 0}, {100, 100}, {200, 200}, Color::White());
  auto* rec = area.GetNode().AddComponent<Recorder>();
  Frame({{1, PointerPhase::Down, {150, 150}}});
  Frame({{1, PointerPhase::Move, {500, 500}}});
  Frame({{1, PointerPhase::Up, {500, 500}}});
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down", "exit", "up"}));
  rec->log.clear();
  // The mouse hovers without pressing.
  Frame({{0, PointerPhase::Move, {150, 150}, true}});
  Frame({{0, PointerPhase::Move, {600, 150}, true}});
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(RoutingTest, AClickThatDestroysItsOwnButtonStopsSafely) {
  int later = 0;
  Button& b = AddButton(root(), "Tile", "t", {0, 0}, {100, 100}, {200, 200});
  World* w = &world();
  Node* node = &b.GetNode();
  b.OnClick().AddListener([w, node] { w->DestroyImmediate(*node); });
  b.OnClick().AddListener([&] { ++later; });
  Tap({150, 150});
  EXPECT_EQ(root().Find("Tile"), nullptr);
  EXPECT_EQ(later, 0);
  Tap({150, 150});  // nothing there any more
  EXPECT_EQ(later, 0);
}

TEST_F(RoutingTest, ActionsAfterAnyWayOfDestroyingTheButtonAtOnceDoNotRun) {
  struct Case {
    const char* name;
    void (*destroy)(World&, Button&);
    int expectLater;
  };
  const Case cases[] = {
      {"its node", [](World& w, Button& b) { w.DestroyImmediate(b.GetNode()); }, 0},
      {"its panel", [](World& w, Button& b) { w.DestroyImmediate(*b.GetNode().Parent()); }, 0},
      {"the button alone", [](World& w, Button& b) { w.DestroyImmediate(b); }, 0},
      // Destroy waits for the end of the frame: the button is still there for its actions.
      {"at the end of the frame", [](World& w, Button& b) { w.Destroy(b.GetNode()); }, 1},
  };
  for (const Case& c : cases) {
    int first = 0, later = 0;
    Node& panel = root().CreateChild("Panel");
    Button& b = AddButton(panel, "Tile", "t", {0, 0}, {100, 100}, {200, 200});
    World* w = &world();
    Button* button = &b;
    b.OnClick().AddListener([&first, w, button, &c] {
      ++first;
      c.destroy(*w, *button);
    });
    b.OnClick().AddListener([&later] { ++later; });
    Tap({150, 150});
    EXPECT_EQ(first, 1) << c.name;
    EXPECT_EQ(later, c.expectLater) << c.name;
    if (Node* left = root().Find("Panel")) world().DestroyImmediate(*left);
    Step(1);
  }
}

TEST_F(RoutingTest, AStickWhosePressDestroysItStopsSafely) {
  FixedJoystick& stick =
      AddJoystick(root(), "Stick", StickRole::Move, {0, 0}, {100, 100}, {300, 300});
  int later = 0;
  World* w = &world();
  Node* node = &stick.GetNode();
  stick.PointerDownEvent().AddListener([w, node] { w->DestroyImmediate(*node); });
  stick.PointerDownEvent().AddListener([&] { ++later; });
  Frame({{1, PointerPhase::Down, {250, 250}}});
  Frame({{1, PointerPhase::Move, {300, 250}}});
  Frame({{1, PointerPhase::Up, {300, 250}}});
  EXPECT_EQ(root().Find("Stick"), nullptr);
  EXPECT_EQ(later, 0);
}

TEST_F(RoutingTest, APressOnTheEdgeBetweenTwoButtonsGoesToExactlyOne) {
  // Rectangles include their top and left edges and exclude the others.
  int left = 0, right = 0, below = 0;
  MakeButton(root(), "Left", {100, 100}, &left);
  MakeButton(root(), "Right", {300, 100}, &right);
  MakeButton(root(), "Below", {100, 300}, &below);
  Tap({300, 150});
  Tap({200, 300});
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(below, 1);
  Tap({299.5f, 299.5f});
  EXPECT_EQ(left, 1);
}

TEST_F(RoutingTest, HidingAPanelWhileAButtonIsHeldLeavesNothingPressed) {
  int clicks = 0;
  Node& panel = root().CreateChild("Panel");
  Button& b = MakeButton(panel, "A", {100, 100}, &clicks);
  Frame({{1, PointerPhase::Down, {150, 150}}});
  panel.SetActive(false);
  Frame({{1, PointerPhase::Up, {150, 150}}});
  EXPECT_EQ(clicks, 0);
  panel.SetActive(true);
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(b.GetNode().GetComponent<Image>()->Tint(), Color::White());
}

class PrimaryPointerTest : public UiTest {};

TEST_F(PrimaryPointerTest, TheFirstFingerIsPrimaryUntilItLifts) {
  const PrimaryPointer& p = events().Primary();
  Frame({{5, PointerPhase::Down, {100, 200}}});
  EXPECT_TRUE(p.wentDown);
  EXPECT_FALSE(p.wentUp);
  EXPECT_TRUE(p.held);
  EXPECT_NEAR(p.position.x, 100, 0.01f);
  Frame({{6, PointerPhase::Down, {900, 900}}, {5, PointerPhase::Move, {150, 250}}});
  EXPECT_FALSE(p.wentDown);  // the second finger is not primary
  EXPECT_NEAR(p.position.x, 150, 0.01f);
  EXPECT_NEAR(p.position.y, 250, 0.01f);
  Frame({{6, PointerPhase::Up, {900, 900}}});
  EXPECT_FALSE(p.wentUp);
  Frame({{5, PointerPhase::Up, {160, 260}}});
  EXPECT_TRUE(p.wentUp);
  EXPECT_FALSE(p.held);
  Frame();
  EXPECT_FALSE(p.wentUp);
  EXPECT_FALSE(p.wentDown);
  // A tap inside one frame: both flags.
  Frame({{7, PointerPhase::Down, {10, 10}}, {7, PointerPhase::Up, {10, 10}}});
  EXPECT_TRUE(p.wentDown);
  EXPECT_TRUE(p.wentUp);
}

TEST_F(PrimaryPointerTest, ScreenAndReferencePositionsDifferByTheCanvasScale) {
  input().SetScreenSize({960, 540});
  canvas().SetScreenSize({960, 540});
  Frame({{1, PointerPhase::Down, {400, 300}}});
  const PrimaryPointer& p = events().Primary();
  EXPECT_NEAR(p.screenPosition.x, 200, 0.01f);
  EXPECT_NEAR(p.position.x, 400, 0.01f);
}

// An overlay canvas made in the middle of a frame (a message box opened by a click) must be on
// top for the very next hit test, at the output's scale, not only after the next routing pass.
struct OverlayCase {
  const char* name;
  int overlayOrder;
  int baseOrderAfter;  // the base canvas's sort order once the overlay exists
  bool overlayOnTop;
};

class OverlayCanvasTest : public UiTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayCanvasTest, TheNewCanvasIsHitAtOnceWhenItIsOnTop) {
  const OverlayCase& c = GetParam();
  input().SetScreenSize({960, 540});  // half the reference size: 0.5 output px per ref px
  int base = 0;
  Button& under = AddButton(root(), "Under", "u", {0, 0}, {100, 100}, {400, 400});
  under.OnClick().AddListener([&] { ++base; });
  Frame();  // the base canvas is fitted to the output

  Node& overlayNode = scene().CreateNode("Overlay");
  auto* overlay = overlayNode.AddComponent<Canvas>();
  overlay->SetSortOrder(c.overlayOrder);
  Image& cover = AddImage(overlayNode, "Cover", {0, 0}, {150, 150}, {200, 200}, Color::Black());
  canvas().SetSortOrder(c.baseOrderAfter);

  // Reference (200, 200) lies in both widgets; on a 960 x 540 output that is (100, 100).
  Canvas* hitCanvas = nullptr;
  Graphic* hit = events().Hit({100, 100}, &hitCanvas);
  if (c.overlayOnTop) {
    EXPECT_EQ(hit, &cover);
    EXPECT_EQ(hitCanvas, overlay);
  } else {
    EXPECT_EQ(hit, under.GetNode().GetComponent<Image>());
    EXPECT_EQ(hitCanvas, &canvas());
  }
  // What is drawn on top is what takes the pointer.
  Snapshot shot(960, 540);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world());
  const Color drawn = shot.PixelColor(100, 100);
  const bool blackOnTop = drawn.r < 0.05f && drawn.g < 0.05f && drawn.b < 0.05f;
  EXPECT_EQ(blackOnTop, c.overlayOnTop);

  // Where only the base button is, the overlay lets the press through.
  EXPECT_EQ(events().Hit({60, 60}), under.GetNode().GetComponent<Image>());

  // And the press routed next frame agrees with the hit test.
  Tap({200, 200});
  EXPECT_EQ(base, c.overlayOnTop ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OverlayCanvasTest,
    ::testing::Values(OverlayCase{"same_order_later_is_drawn_over", 0, 0, true},
                      OverlayCase{"higher_order", 10, 0, true},
                      OverlayCase{"lower_order", -1, 0, false},
                      OverlayCase{"base_raised_after", 0, 20, false},
                      OverlayCase{"base_lowered_after", 0, -5, true}),
    [](const auto& overlayCase) { return std::string(overlayCase.param.name); });
