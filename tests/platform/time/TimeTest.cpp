/*
 * Checks the world's clock: frame count, scaled and unscaled frame times, and their totals. The
 * tests step the world, change the time scale and read the results from Time, or from a component
 * that notes what its Update saw.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace {

class Ticker final : public platform::Component {
 public:
  int updates = 0;
  // Frame times are never negative, so -1 means that Update has not run yet.
  float lastDt = -1, lastUnscaled = -1;

 protected:
  void Update() override {
    ++updates;
    lastDt = GetTime().DeltaTime();
    lastUnscaled = GetTime().UnscaledDeltaTime();
  }
};

class TimeTest : public TestWorld {};

TEST_F(TimeTest, FrameTimesAndTotals) {
  const platform::Time& time = world().GetTime();
  EXPECT_EQ(time.FrameCount(), 0);
  Step(60);
  EXPECT_EQ(time.FrameCount(), 60);
  EXPECT_FLOAT_EQ(time.DeltaTime(), kStep);
  EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), kStep);
  EXPECT_NEAR(time.GameTime(), 1.0, 1e-5);
  EXPECT_NEAR(time.UnscaledTime(), 1.0, 1e-5);
}

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeNotTheLoop) {
  auto* ticker = scene().CreateNode("T").AddComponent<Ticker>();
  Step(10);
  world().GetTime().SetTimeScale(0);
  const double game = world().GetTime().GameTime();
  Step(30);
  EXPECT_EQ(ticker->updates, 40);  // Update still runs
  EXPECT_EQ(ticker->lastDt, 0.0f);
  EXPECT_FLOAT_EQ(ticker->lastUnscaled, kStep);
  // Compared exactly: 30 frames at scale 0 add nothing, not even a rounding error.
  EXPECT_EQ(world().GetTime().GameTime(), game);
  EXPECT_NEAR(world().GetTime().UnscaledTime(), 40 * kStep, 1e-5);
  world().GetTime().SetTimeScale(1);
  Step();
  EXPECT_FLOAT_EQ(ticker->lastDt, kStep);
}

TEST_F(TimeTest, NegativeScaleAndDtAreClamped) {
  world().GetTime().SetTimeScale(-2);
  EXPECT_EQ(world().GetTime().TimeScale(), 0.0f);
  world().GetTime().SetTimeScale(2);
  world().Frame(-1);
  EXPECT_EQ(world().GetTime().UnscaledDeltaTime(), 0.0f);
  // Frame takes its length directly, so 0.1 s at scale 2 must give 0.2 s of game time.
  world().Frame(0.1f);
  EXPECT_FLOAT_EQ(world().GetTime().DeltaTime(), 0.2f);
}

TEST_F(TimeTest, StepSecondsRunsWholeFrames) {
  EXPECT_EQ(StepSeconds(2.0), 120);
  // A part of a frame counts as a whole one, while 0 s runs none, so the total is 120 + 1 + 0 =
  // 121.
  EXPECT_EQ(StepSeconds(0.001), 1);
  EXPECT_EQ(StepSeconds(0), 0);
  EXPECT_EQ(world().GetTime().FrameCount(), 121);
}

}  // namespace
