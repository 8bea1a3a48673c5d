/*
 * Checks easing curves and the tweens that feed eased values to a callback as frames are stepped.
 * A tween belongs to an owner and an id: starting another with the same pair replaces it, and
 * destroying the owner removes it. The callbacks store values in test locals, which are compared
 * after a known stretch of time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/World.h"
#include "platform/time/Tween.h"
#include "support/TestWorld.h"

using platform::Ease;

namespace {

using Owner = PlainComponent;

class TweenTest : public TestWorld {
 protected:
  Owner& MakeOwner() { return *scene().CreateNode("Owner").AddComponent<Owner>(); }
};

TEST_F(TweenTest, EasesHaveFixedEnds) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad}) {
    EXPECT_EQ(platform::ApplyEase(e, 0), 0.0f);
    EXPECT_EQ(platform::ApplyEase(e, 1), 1.0f);
  }
  EXPECT_FLOAT_EQ(platform::ApplyEase(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(platform::ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
  // The two halves mirror each other: 2 * 0.25 * 0.25 = 0.125, and at 0.75 it is 1 - 0.125 =
  // 0.875.
  EXPECT_FLOAT_EQ(platform::ApplyEase(Ease::InOutQuad, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(platform::ApplyEase(Ease::InOutQuad, 0.75f), 0.875f);
}

TEST_F(TweenTest, ReachesExactlyItsTargetWithTheDefaultOutQuad) {
  Owner& owner = MakeOwner();
  float fill = 0.3f;
  std::vector<float> values;
  world().Tweens().To(owner, 0, fill, 1.0f, 2.2f, [&](float v) {
    fill = v;
    values.push_back(v);
  });
  StepSeconds(1.1);
  // Half the time: OutQuad has done three quarters of the way.
  EXPECT_NEAR(fill, 0.3f + 0.7f * 0.75f, 1e-3f);
  StepSeconds(1.1);
  EXPECT_EQ(fill, 1.0f);  // exactly
  EXPECT_EQ(world().Tweens().Count(), 0u);
  const std::size_t calls = values.size();
  Step(10);
  EXPECT_EQ(values.size(), calls);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  // 2.2 s are 132 frames, with one call in each, the final one included.
  EXPECT_EQ(values.size(), 132u);
}

TEST_F(TweenTest, ZeroDurationAppliesTheTargetNextStep) {
  Owner& owner = MakeOwner();
  float v = 0;
  world().Tweens().To(owner, 0, 0, 5, 0, [&](float x) { v = x; });
  Step();
  EXPECT_EQ(v, 5.0f);
}

TEST_F(TweenTest, ScaledTweenStopsAtTimeScaleZeroUnscaledGoesOn) {
  Owner& owner = MakeOwner();
  float scaled = 0, unscaled = 0;
  // The two tweens need different ids, or the second would replace the first.
  world().Tweens().To(owner, 1, 0, 1, 0.5f, [&](float v) { scaled = v; });
  world().Tweens().To(
      owner, 2, 0, 1, 0.5f, [&](float v) { unscaled = v; }, Ease::Linear, true);
  world().GetTime().SetTimeScale(0);
  StepSeconds(1);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, SameOwnerAndIdReplacesKillStopsOwnerDestroyStops) {
  Owner& owner = MakeOwner();
  float a = 0, b = 0;
  world().Tweens().To(owner, 1, 0, 10, 1, [&](float v) { a = v; });
  world().Tweens().To(
      owner, 1, 0, 20, 1, [&](float v) { b = v; }, Ease::Linear);
  EXPECT_EQ(world().Tweens().Count(), 1u);
  StepSeconds(1);
  // The replaced tween gets no call at all, not even one with its target value.
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 20.0f);

  float c = 0;
  world().Tweens().To(owner, 3, 0, 1, 1, [&](float v) { c = v; });
  world().Tweens().Kill(owner, 3);
  Step();
  EXPECT_EQ(c, 0.0f);

  float d = 0;
  world().Tweens().To(owner, 4, 0, 1, 1, [&](float v) { d = v; });
  Step();
  // Taken mid-way, after one frame of a 1 s tween, so a jump to the target on destruction would
  // show as well.
  const float seen = d;
  world().DestroyImmediate(owner.GetNode());
  EXPECT_EQ(world().Tweens().Count(), 0u);
  Step(10);
  EXPECT_EQ(d, seen);
}

TEST_F(TweenTest, ChainingFromTheFinalCallIsSafe) {
  Owner& owner = MakeOwner();
  float v = 0;
  int legs = 0;
  std::function<void(float)> back = [&](float x) { v = x; };
  world().Tweens().To(owner, 0, 0, 1, 0.1f, [&](float x) {
    v = x;
    if (x == 1.0f) {
      ++legs;
      // Same owner and id, so this replaces the tween whose callback is still running. Comparing x
      // with 1.0f works because the last call passes exactly the target.
      world().Tweens().To(owner, 0, 1, 0, 0.1f, back);
    }
  });
  StepSeconds(0.1);
  EXPECT_EQ(legs, 1);
  // The return leg does not advance in the step that started it, so v is still 1 here.
  EXPECT_EQ(v, 1.0f);
  StepSeconds(0.1);
  EXPECT_EQ(v, 0.0f);
}

}  // namespace
