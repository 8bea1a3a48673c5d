// The fixed joysticks: touch with several fingers, forced release, and the desktop mappings.

#include <cmath>

#include "platform/input/ActionMap.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::PointerPhase;
using ui_test::UiTest;

class JoystickTest : public UiTest {
 protected:
  JoystickTest() {
    // 300 x 300 touch areas in the lower corners; full travel at the base's edge (150).
    move_ =
        &AddJoystick(root(), "Move", StickRole::Move, anchor::kBottomLeft, {100, -100}, {300, 300});
    shoot_ = &AddJoystick(root(), "Shoot", StickRole::Shoot, anchor::kBottomRight, {-100, -100},
                          {300, 300});
    for (FixedJoystick* s : {move_, shoot_}) {
      s->SetHandleRange(1);
      s->SetDeadZone(0);
    }
    move_->PointerDownEvent().AddListener([this] { ++moveDowns_; });
    move_->PointerUpEvent().AddListener([this] { ++moveUps_; });
    shoot_->PointerDownEvent().AddListener([this] { ++shootDowns_; });
    shoot_->PointerUpEvent().AddListener([this] { ++shootUps_; });
    moveCentre_ = {100 + 150, 1080 - 100 - 150};
    shootCentre_ = {1920 - 100 - 150, 1080 - 100 - 150};
  }
  void Keys(std::initializer_list<Key> down, std::initializer_list<Key> up = {}) {
    input().BeginFrame();
    for (Key k : down) input().SetKey(k, true);
    for (Key k : up) input().SetKey(k, false);
    Step(1);
  }
  void Pad(Vec2 left, Vec2 right) {
    input().BeginFrame();
    input().SetGamepadSticks(left, right);
    Step(1);
  }

  FixedJoystick* move_;
  FixedJoystick* shoot_;
  Vec2 moveCentre_, shootCentre_;
  int moveDowns_ = 0, moveUps_ = 0, shootDowns_ = 0, shootUps_ = 0;
};

TEST_F(JoystickTest, UntouchedSticksReadZero) {
  Frame();
  EXPECT_EQ(move_->Direction(), Vec2{});
  EXPECT_EQ(shoot_->Direction(), Vec2{});
  EXPECT_FALSE(move_->IsHeld());
}

TEST_F(JoystickTest, TwoFingersHoldTheTwoSticksWithIndependentAxes) {
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{75, 0}},
         {2, PointerPhase::Down, shootCentre_ + Vec2{0, -150}}});
  EXPECT_NEAR(move_->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(move_->Vertical(), 0, 1e-4f);
  EXPECT_NEAR(shoot_->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f);  // up is positive
  EXPECT_EQ(moveDowns_, 1);
  EXPECT_EQ(shootDowns_, 1);

  // Only the first finger moves: only the movement stick changes.
  Frame({{1, PointerPhase::Move, moveCentre_ + Vec2{0, 60}}});
  EXPECT_NEAR(move_->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(move_->Vertical(), -0.4f, 1e-4f);
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f);

  // Dragged far outside its area the stick stays with the finger, at full length.
  Frame({{1, PointerPhase::Move, moveCentre_ + Vec2{900, 0}}});
  EXPECT_NEAR(move_->Horizontal(), 1, 1e-4f);
  EXPECT_NEAR(move_->Direction().Length(), 1, 1e-4f);
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f);

  Frame({{2, PointerPhase::Up, shootCentre_ + Vec2{0, -150}}});
  EXPECT_EQ(shoot_->Direction(), Vec2{});
  EXPECT_EQ(shootUps_, 1);
  EXPECT_NEAR(move_->Horizontal(), 1, 1e-4f);
  EXPECT_EQ(moveUps_, 0);
  Frame({{1, PointerPhase::Up, moveCentre_}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  EXPECT_EQ(moveUps_, 1);
}

TEST_F(JoystickTest, ASecondFingerOnAHeldStickIsIgnored) {
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{-150, 0}}});
  Frame({{2, PointerPhase::Down, moveCentre_ + Vec2{150, 0}}});
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);
  Frame({{2, PointerPhase::Move, moveCentre_ + Vec2{0, 150}}});
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);
  Frame({{2, PointerPhase::Up, moveCentre_ + Vec2{0, 150}}});
  EXPECT_TRUE(move_->IsHeld());
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);
  EXPECT_EQ(moveDowns_, 1);
  EXPECT_EQ(moveUps_, 0);
}

TEST_F(JoystickTest, ForcedReleaseZeroesAtOnceAndIgnoresTheFingerUntilItLifts) {
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{100, -100}}});
  ASSERT_TRUE(move_->IsHeld());
  move_->ForceRelease();
  EXPECT_EQ(move_->Direction(), Vec2{});
  EXPECT_FALSE(move_->IsHeld());
  EXPECT_EQ(moveUps_, 0);  // no real release to handle
  Frame({{1, PointerPhase::Move, moveCentre_ + Vec2{150, 0}}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  Frame({{1, PointerPhase::Up, moveCentre_ + Vec2{150, 0}}});
  EXPECT_EQ(moveUps_, 0);
  // A new press works again (inside the area: its right edge belongs to what lies beyond).
  Frame({{3, PointerPhase::Down, moveCentre_ + Vec2{120, 0}}});
  EXPECT_NEAR(move_->Horizontal(), 0.8f, 1e-4f);
  move_->ForceRelease(true);
  EXPECT_EQ(moveUps_, 1);
  EXPECT_EQ(move_->Direction(), Vec2{});
}

TEST_F(JoystickTest, HidingAStickReleasesIt) {
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{150, 0}}});
  move_->GetNode().SetActive(false);
  EXPECT_EQ(move_->Direction(), Vec2{});
  Frame({{1, PointerPhase::Move, moveCentre_ + Vec2{0, 150}}});
  move_->GetNode().SetActive(true);
  EXPECT_EQ(move_->Direction(), Vec2{});
}

// A thumb that came down on a panel over the sticks and stays there when the panel closes holds
// the stick now under it, as if it had landed there; what it pressed on the panel is let go
// without a click. Nothing but a stick takes such a press over.
TEST_F(JoystickTest, AThumbHeldAsThePanelOverAStickClosesHoldsTheStick) {
  Image& cover = AddImage(root(), "Cover", anchor::kCenter, {0, 0}, {0, 0}, Color::Black());
  cover.GetRectTransform()->Stretch();
  int coverClicks = 0, bagClicks = 0;
  Button& onCover =
      AddButton(cover.GetNode(), "Close", "", anchor::kBottomRight, {-100, -100}, {300, 300});
  onCover.OnClick().AddListener([&] { ++coverClicks; });
  Button& bag = AddButton(root(), "Bag", "", {0, 0}, {100, 100}, {200, 200});
  bag.OnClick().AddListener([&] { ++bagClicks; });
  cover.GetNode().SetAsLastSibling();

  Frame({{1, PointerPhase::Down, shootCentre_ + Vec2{0, -150}},
         {2, PointerPhase::Down, {200, 200}}});  // over the bag's place, on the cover
  EXPECT_FALSE(shoot_->IsHeld()) << "the cover takes the press";
  cover.GetNode().SetActive(false);
  Frame();
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 1);
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f) << "measured from where the thumb rests";
  Frame({{1, PointerPhase::Move, shootCentre_ + Vec2{150, 0}}});
  EXPECT_NEAR(shoot_->Horizontal(), 1, 1e-4f);
  Frame({{1, PointerPhase::Up, shootCentre_ + Vec2{150, 0}}, {2, PointerPhase::Up, {200, 200}}});
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootUps_, 1);
  EXPECT_EQ(coverClicks, 0) << "the press on the cover's button ended without a click";
  EXPECT_EQ(bagClicks, 0) << "a button is never taken over";
}

// A stick hidden with its panel while a thumb holds it lets go; shown again under the same
// thumb, it is held again (the backpack opened and closed by the other thumb).
TEST_F(JoystickTest, AStickShownAgainUnderTheThumbThatHeldItIsHeldAgain) {
  Frame({{1, PointerPhase::Down, shootCentre_ + Vec2{0, 120}}});
  ASSERT_TRUE(shoot_->IsHeld());
  shoot_->GetNode().SetActive(false);
  Frame();
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootUps_, 0) << "hidden: no real release";
  shoot_->GetNode().SetActive(true);
  Frame();
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 2);
  EXPECT_NEAR(shoot_->Vertical(), -0.8f, 1e-4f);
  Frame({{1, PointerPhase::Up, shootCentre_ + Vec2{0, 120}}});
  EXPECT_EQ(shootUps_, 1);
}

// The same for the mouse: its button held down on a panel that closes, the pointer over the
// shooting stick, holds the stick until the button is let go.
TEST_F(JoystickTest, AMouseButtonHeldAsThePanelOverAStickClosesHoldsTheStick) {
  Image& cover = AddImage(root(), "Cover", anchor::kCenter, {0, 0}, {0, 0}, Color::Black());
  cover.GetRectTransform()->Stretch();
  const Vec2 at = shootCentre_ + Vec2{-120, 0};
  input().BeginFrame();
  input().SetMouseLeft(true);
  input().PushPointer({Input::kMousePointer, PointerPhase::Down, at, true});
  Step(1);
  EXPECT_FALSE(shoot_->IsHeld()) << "the cover takes the press";
  cover.GetNode().SetActive(false);
  input().BeginFrame();
  Step(1);
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_NEAR(shoot_->Horizontal(), -0.8f, 1e-4f);
  input().BeginFrame();
  input().SetMouseLeft(false);
  input().PushPointer({Input::kMousePointer, PointerPhase::Up, at, true});
  Step(1);
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 1);
  EXPECT_EQ(shootUps_, 1);
}

TEST_F(JoystickTest, KeyboardDrivesTheMovementStickOnly) {
  using namespace ui_test;
  const struct {
    const char* name;
    std::initializer_list<Key> keys;
    Vec2 expect;
  } cases[] = {
      {"W", {kKeyW}, {0, 1}},
      {"S", {kKeyS}, {0, -1}},
      {"A", {kKeyA}, {-1, 0}},
      {"D", {kKeyD}, {1, 0}},
      {"arrows", {kKeyUp, kKeyLeft}, {-0.70710678f, 0.70710678f}},
      {"W and D", {kKeyW, kKeyD}, {0.70710678f, 0.70710678f}},
      {"down arrow", {kKeyDown}, {0, -1}},
      {"right arrow", {kKeyRight}, {1, 0}},
      {"opposites cancel", {kKeyA, kKeyD}, {0, 0}},
  };
  for (const auto& c : cases) {
    Keys(c.keys);
    EXPECT_NEAR(move_->Horizontal(), c.expect.x, 1e-4f) << c.name;
    EXPECT_NEAR(move_->Vertical(), c.expect.y, 1e-4f) << c.name;
    EXPECT_EQ(move_->IsHeld(), c.expect.SqrLength() > 0) << c.name;
    EXPECT_EQ(shoot_->Direction(), Vec2{}) << c.name;
    Keys({}, c.keys);
    EXPECT_EQ(move_->Direction(), Vec2{}) << c.name;
  }
  // Every press was let go again.
  EXPECT_EQ(moveDowns_, 8);
  EXPECT_EQ(moveUps_, 8);
}

TEST_F(JoystickTest, GamepadSticksPastTheDeadZoneDriveBothSticks) {
  const struct {
    Vec2 raw;
    Vec2 expect;
  } cases[] = {
      {{0.2f, 0}, {0, 0}},                            // inside the dead zone of 0.25
      {{1, 0}, {1, 0}},    {{0.625f, 0}, {0.5f, 0}},  // rescaled from the dead zone's edge
      {{0, -1}, {0, -1}},  {{0.7071f, 0.7071f}, {0.7071f, 0.7071f}},
  };
  for (const auto& c : cases) {
    // The right stick only counts while the last device is the pad: a big left push keeps it so.
    Pad(c.raw, {});
    EXPECT_NEAR(move_->Horizontal(), c.expect.x, 1e-3f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(move_->Vertical(), c.expect.y, 1e-3f) << c.raw.x << "," << c.raw.y;
  }
  Pad({1, 0}, {0, 1});
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f);
  EXPECT_EQ(shootDowns_, 1);
  Pad({1, 0}, {0.1f, 0});
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootUps_, 1);
}

TEST_F(JoystickTest, HoldingTheMouseAimsTheShootingStickFromTheAimOrigin) {
  shoot_->SetAimOrigin({960, 540});
  input().BeginFrame();
  input().SetMousePosition({1160, 540});
  input().SetMouseLeft(true);
  Step(1);
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_NEAR(shoot_->Horizontal(), 1, 1e-4f);
  EXPECT_NEAR(shoot_->Vertical(), 0, 1e-4f);
  EXPECT_EQ(move_->Direction(), Vec2{});
  input().BeginFrame();
  input().SetMousePosition({960, 340});  // above the origin
  Step(1);
  EXPECT_NEAR(shoot_->Vertical(), 1, 1e-4f);
  input().BeginFrame();
  input().SetMouseLeft(false);
  Step(1);
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 1);
  EXPECT_EQ(shootUps_, 1);
}

TEST_F(JoystickTest, AMousePressOnAButtonDoesNotShoot) {
  int clicks = 0;
  Button& b = AddButton(root(), "Bag", "背包", {0, 0}, {100, 100}, {200, 200});
  b.OnClick().AddListener([&] { ++clicks; });
  input().BeginFrame();
  input().SetMouseLeft(true);
  input().PushPointer({Input::kMousePointer, PointerPhase::Down, {150, 150}, true});
  Step(1);
  EXPECT_FALSE(shoot_->IsHeld());
  input().BeginFrame();
  input().SetMouseLeft(false);
  input().PushPointer({Input::kMousePointer, PointerPhase::Up, {150, 150}, true});
  Step(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shootDowns_, 0);
  // On empty ground the same press shoots.
  input().BeginFrame();
  input().SetMouseLeft(true);
  input().PushPointer({Input::kMousePointer, PointerPhase::Down, {900, 500}, true});
  Step(1);
  EXPECT_TRUE(shoot_->IsHeld());
}

TEST_F(JoystickTest, TheLastDeviceUsedWinsAndSticksFadeForTheGamepad) {
  Pad({1, 0}, {});
  EXPECT_NEAR(move_->Horizontal(), 1, 1e-4f);
  // A key after the pad: the keyboard drives now, though the pad is still pushed.
  Keys({ui_test::kKeyW});
  EXPECT_NEAR(move_->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(move_->Vertical(), 1, 1e-4f);
  // A touch elsewhere after that: the held key no longer counts.
  Frame({{1, PointerPhase::Down, {960, 100}}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  Frame({{1, PointerPhase::Up, {960, 100}}});

  EXPECT_FLOAT_EQ(move_->Visibility(), 1);
  Pad({0, 1}, {});
  for (int i = 0; i < 20; ++i) Pad({0, 1}, {});
  EXPECT_FLOAT_EQ(move_->Visibility(), 0);
  EXPECT_FLOAT_EQ(shoot_->Visibility(), 0);
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{0, 120}}});
  EXPECT_NEAR(move_->Vertical(), -0.8f, 1e-4f);  // touch takes the stick at once
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FLOAT_EQ(move_->Visibility(), 1);
}

TEST_F(JoystickTest, TheDrawnStickFadesAwayForTheGamepadAndComesBackWithATouch) {
  Snapshot shot(1920, 1080);
  ASSERT_TRUE(shot.Valid());
  const Rect area = move_->GetRectTransform()->WorldRect();
  auto inkOfStick = [&] {
    shot.Render(world());
    return ui_test::FindInk(shot, static_cast<int>(area.x), static_cast<int>(area.y),
                            static_cast<int>(area.x + area.w), static_cast<int>(area.y + area.h),
                            Color::Black(), 0.02f);
  };
  Frame();
  const ui_test::Ink shown = inkOfStick();
  // The base fills the shorter side; the handle rests in the middle.
  EXPECT_NEAR(shown.Width(), area.w, 2);
  EXPECT_NEAR(shown.CentreX(), area.Center().x, 2);
  const Color middle =
      shot.PixelColor(static_cast<int>(area.Center().x), static_cast<int>(area.Center().y));
  EXPECT_GT(middle.r, 0.5f) << "the light handle in the centre";

  Pad({0, 1}, {});
  const ui_test::Ink fading = inkOfStick();
  EXPECT_GT(fading.count, 0);
  for (int i = 0; i < 20; ++i) Pad({0, 1}, {});
  EXPECT_TRUE(inkOfStick().Empty()) << "hidden while the gamepad is used";

  // A touch brings it back, with the handle under the finger.
  Frame({{1, PointerPhase::Down, moveCentre_ + Vec2{0, -100}}});
  for (int i = 0; i < 20; ++i) Frame();
  const ui_test::Ink back = inkOfStick();
  EXPECT_NEAR(back.Width(), area.w, 2);
  const Color handle =
      shot.PixelColor(static_cast<int>(area.Center().x), static_cast<int>(area.Center().y - 100));
  const Color centre =
      shot.PixelColor(static_cast<int>(area.Center().x), static_cast<int>(area.Center().y));
  EXPECT_GT(handle.r, 0.5f);
  EXPECT_LT(centre.r, 0.2f) << "the handle left the centre";
}

TEST_F(JoystickTest, TheRightTriggerHoldsTheShootingStickWhereTheRightStickPointedLast) {
  Pad({}, {0, -1});  // aim down
  EXPECT_TRUE(shoot_->IsHeld());
  Pad({}, {});  // let go of the stick: no longer held
  EXPECT_FALSE(shoot_->IsHeld());
  input().BeginFrame();
  input().SetPadTriggers(0, 1);
  Step(1);
  EXPECT_TRUE(shoot_->IsHeld()) << "the trigger fires";
  EXPECT_NEAR(shoot_->Vertical(), -1, 1e-4f) << "where the stick pointed last";
  input().BeginFrame();
  input().SetPadTriggers(0, 0);
  Step(1);
  EXPECT_FALSE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 2);
  EXPECT_EQ(shootUps_, 2);
}

TEST_F(JoystickTest, ReboundMoveKeysDriveTheMovementStick) {
  ASSERT_TRUE(ActionMap::Of(world()).SetBindings(
      Action::Move, {Binding::OfKeys(Key::I, Key::J, Key::K, Key::L)}));
  Keys({Key::W});
  EXPECT_EQ(move_->Direction(), Vec2{}) << "W is no longer bound";
  Keys({Key::J});
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);
}

// A floating stick: a large press area, a small base resting inside it that comes under the
// thumb where it lands.
class FloatingJoystickTest : public UiTest {
 protected:
  FloatingJoystickTest() {
    // 800 x 600 areas in the lower corners; a base of 200 resting 200 in from the outer corner.
    move_ = &AddJoystick(root(), "Move", StickRole::Move, anchor::kBottomLeft, {0, 0}, {800, 600});
    shoot_ =
        &AddJoystick(root(), "Shoot", StickRole::Shoot, anchor::kBottomRight, {0, 0}, {800, 600});
    move_->SetFloating(200, {200.0f / 800, 400.0f / 600});
    shoot_->SetFloating(200, {600.0f / 800, 400.0f / 600});
    for (FixedJoystick* s : {move_, shoot_}) {
      s->SetHandleRange(1);  // full travel at the base's edge (100)
      s->SetDeadZone(0.1f);
    }
    shoot_->PointerDownEvent().AddListener([this] { ++shootDowns_; });
    shoot_->PointerUpEvent().AddListener([this] { ++shootUps_; });
  }
  FixedJoystick* move_;
  FixedJoystick* shoot_;
  int shootDowns_ = 0, shootUps_ = 0;
};

TEST_F(FloatingJoystickTest, TheBaseRestsSmallAndComesUnderTheThumbWhereItLands) {
  Frame();
  EXPECT_FLOAT_EQ(move_->BaseDiameter(), 200);
  EXPECT_NEAR(move_->BaseCentre().x, 200, 1e-3f);
  EXPECT_NEAR(move_->BaseCentre().y, 1080 - 200, 1e-3f);
  EXPECT_NEAR(shoot_->BaseCentre().x, 1920 - 200, 1e-3f);

  // Landing far from the resting base reads nothing yet; the stick measures from there.
  const Vec2 landing{500, 700};
  Frame({{1, PointerPhase::Down, landing}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  EXPECT_TRUE(move_->IsHeld());
  EXPECT_NEAR(move_->BaseCentre().x, landing.x, 1e-3f);
  EXPECT_NEAR(move_->BaseCentre().y, landing.y, 1e-3f);
  Frame({{1, PointerPhase::Move, landing + Vec2{50, 0}}});
  EXPECT_NEAR(move_->Horizontal(), 0.5f, 1e-4f);
  Frame({{1, PointerPhase::Move, landing + Vec2{0, -300}}});
  EXPECT_NEAR(move_->Vertical(), 1, 1e-4f) << "full length, and up is positive";

  Frame({{1, PointerPhase::Up, landing}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  EXPECT_NEAR(move_->BaseCentre().x, 200, 1e-3f) << "back to rest";

  // At the screen's edge the base stays inside the area: the landing already reads a deflection.
  Frame({{2, PointerPhase::Down, {10, 1075}}});
  EXPECT_NEAR(move_->BaseCentre().x, 100, 1e-3f);
  EXPECT_NEAR(move_->BaseCentre().y, 980, 1e-3f);
  EXPECT_NEAR(move_->Horizontal(), -90 / std::hypot(90.0f, 95.0f), 1e-3f);
  EXPECT_NEAR(move_->Vertical(), -95 / std::hypot(90.0f, 95.0f), 1e-3f);
  Frame({{2, PointerPhase::Up, {10, 1075}}});
}

TEST_F(FloatingJoystickTest, TwoFingersHoldBothSticksAndATapOnTheShootingStickKeepsTheLastAim) {
  const Vec2 left{300, 800}, right{1500, 750};
  Frame({{1, PointerPhase::Down, left}, {2, PointerPhase::Down, right}});
  EXPECT_TRUE(move_->IsHeld());
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_EQ(shootDowns_, 1);
  Frame({{1, PointerPhase::Move, left + Vec2{-100, 0}},
         {2, PointerPhase::Move, right + Vec2{0, 80}}});
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);
  EXPECT_NEAR(shoot_->Vertical(), -0.8f, 1e-4f);
  // Lifting the aiming finger leaves the movement finger alone.
  Frame({{2, PointerPhase::Up, right + Vec2{0, 80}}});
  EXPECT_EQ(shoot_->Direction(), Vec2{});
  EXPECT_EQ(shootUps_, 1);
  EXPECT_NEAR(move_->Horizontal(), -1, 1e-4f);

  // A tap: inside the dead zone the shooting stick points where it pointed last (down).
  Frame({{3, PointerPhase::Down, {1500, 700}}});
  EXPECT_NEAR(shoot_->Vertical(), -0.8f, 1e-4f);
  EXPECT_NEAR(shoot_->Horizontal(), 0, 1e-4f);
  Frame({{3, PointerPhase::Up, {1500, 700}}});
  // The movement stick inside its dead zone reads nothing.
  Frame({{1, PointerPhase::Move, left + Vec2{5, 0}}});
  EXPECT_EQ(move_->Direction(), Vec2{});
  Frame({{1, PointerPhase::Up, left}});
}
