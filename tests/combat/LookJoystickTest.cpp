/*
 * Feeds pointer events to a look joystick and checks the direction it derives from finger motion,
 * the shoot button that follows a press, and which finger it obeys. The fixture builds the touch
 * area and counts the joystick's events. The last test calls the motion rule directly, without a
 * scene.
 */
#include <gtest/gtest.h>

#include "combat/LookJoystick.h"
#include "platform/backend/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"

using platform::PointerPhase;
using platform::Vec2;

namespace {

class LookJoystickTest : public GameWorld {
 protected:
  // The area covers 1000 by 1000 pixels and the button 700 to 900 on both axes, so a press at
  // (800, 800) hits the button and one at (300, 300) misses it.
  LookJoystickTest() {
    input().SetScreenSize({1920, 1080});
    namespace ui = platform::ui;
    platform::Node& area =
        ui::AddRect(parts().canvas->GetNode(), "Look", ui::anchor::kTopLeft, {0, 0}, {1000, 1000})
            .GetNode();
    look = area.AddComponent<LookJoystick>();
    look->shoot_Btn = &ui::AddRect(area, "Shoot", ui::anchor::kTopLeft, {700, 700}, {200, 200});
    look->shootUpEvent.AddListener([this] { ++shootUps; });
    look->shootDownEvent.AddListener([this] { ++shootDowns; });
    look->gravyUpEvent.AddListener([this] { ++gravyUps; });
    Step(2);
  }
  void Move(Vec2 to, int id = 1) {
    input().BeginFrame();
    input().PushPointer({id, PointerPhase::Move, to, false});
    Step(1);
    // Clears the move event, so a later Step sees a finger that is down but still.
    input().BeginFrame();
  }

  LookJoystick* look = nullptr;
  int shootUps = 0, shootDowns = 0, gravyUps = 0;
};

TEST_F(LookJoystickTest, TheFingersMotionPerFrameIsTheDirection) {
  Press({300, 300});
  Step(1);
  EXPECT_EQ(look->input, (Vec2{0, 0})) << "a still finger";
  Move({320, 300});
  EXPECT_EQ(look->input, (Vec2{1, 0})) << "20 pixels: a unit vector";
  Move({325, 300});
  // Motion is divided by 10 and capped at length 1, so 5 pixels give 0.5 and 20 give 1.
  EXPECT_FLOAT_EQ(look->input.x, 0.5f) << "5 pixels: half";
  Move({325.5f, 300});
  EXPECT_FLOAT_EQ(look->input.x, 0.5f) << "half a pixel: the raw value, once";
  Step(1);
  EXPECT_EQ(look->input, (Vec2{0, 0}));
  Release({325.5f, 300});
  EXPECT_EQ(look->input, (Vec2{0, 0}));
}

TEST_F(LookJoystickTest, APressOnTheButtonDragsItAlongUntilReleaseAndBothUpEventsFire) {
  const Vec2 rest = look->shoot_Btn->AnchoredPosition();
  Press({800, 800});
  EXPECT_TRUE(look->shoot_follow);
  EXPECT_EQ(shootDowns, 1);
  Move({600, 500});
  EXPECT_NE(look->shoot_Btn->AnchoredPosition(), rest);
  Release({600, 500});
  Step(1);
  EXPECT_EQ(look->shoot_Btn->AnchoredPosition(), rest);
  EXPECT_EQ(shootUps, 1);
  EXPECT_EQ(gravyUps, 1) << "raised on release even though only one button was pressed";
}

TEST_F(LookJoystickTest, ASecondFingerIsIgnoredAndItsLiftReleasesNothing) {
  Press({300, 300}, 1);
  Press({400, 400}, 2);
  EXPECT_EQ(look->pointer_Id, 1);
  Release({400, 400}, 2);
  // The second finger's lift carries id 2, which does not match the stored pointer, so the first
  // keeps its hold.
  EXPECT_TRUE(look->touched);
  Release({300, 300}, 1);
  EXPECT_FALSE(look->touched);
}

TEST(FingerMotion, PlacingJoystickSharesTheRule) {
  Vec2 delta{0, 0};
  bool drag = true;
  EXPECT_EQ(FingerMotionInput({0, 30}, delta, drag), (Vec2{0, 1}));
  EXPECT_EQ(delta, (Vec2{0, 30}));
  EXPECT_EQ(FingerMotionInput({3, 30}, delta, drag), (Vec2{0.3f, 0}));
  // The same motion as in the previous call counts as a finger at rest: the result is zero and the
  // drag flag is cleared, which makes the next call return zero too.
  EXPECT_EQ(FingerMotionInput({3, 30}, delta, drag), (Vec2{0, 0}));
  EXPECT_FALSE(drag);
  EXPECT_EQ(FingerMotionInput({50, 50}, delta, drag), (Vec2{0, 0})) << "no drag, no direction";
}

}  // namespace
