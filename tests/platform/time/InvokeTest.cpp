/*
 * Checks delayed calls queued on a component with Invoke. Each test queues lambdas, advances the
 * world with Step or StepSeconds, and compares a counter or string with what should have run by
 * then. The lambdas capture test locals by reference, so they write straight into what is checked.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "support/TestWorld.h"

namespace {

using Owner = PlainComponent;

class InvokeTest : public TestWorld {
 protected:
  Owner& MakeOwner() { return *scene().CreateNode("Owner").AddComponent<Owner>(); }
};

TEST_F(InvokeTest, RunsAfterItsGameTimeOnce) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 15.0f);  // the dark zone's enemy replacement delay
  EXPECT_EQ(world().Tasks().InvokeCount(), 1u);
  // 15 s is 900 frames of 1/60 s, so 899 leave the call one frame short.
  Step(15 * 60 - 1);
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 1);
  Step(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world().Tasks().InvokeCount(), 0u);
}

TEST_F(InvokeTest, StandsStillAtTimeScaleZero) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 0.5f);
  world().GetTime().SetTimeScale(0);
  StepSeconds(3);
  EXPECT_EQ(calls, 0);
  world().GetTime().SetTimeScale(1);
  StepSeconds(0.5);
  EXPECT_EQ(calls, 1);
}

TEST_F(InvokeTest, DroppedWhenTheOwnerIsDestroyed) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 0.1f);
  world().DestroyImmediate(owner.GetNode());
  EXPECT_EQ(world().Tasks().InvokeCount(), 0u);
  StepSeconds(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(InvokeTest, CancelInvokes) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 0.1f);
  owner.Invoke([&] { ++calls; }, 0.2f);
  owner.CancelInvokes();
  StepSeconds(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(InvokeTest, InvokeFromAnInvokeRunsLater) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke(
      [&] {
        ++calls;
        // The delay is 0 again, yet this call waits for the next step; run in the same one, calls
        // would be 2 after the first Step.
        owner.Invoke([&] { ++calls; }, 0);
      },
      0);
  Step();
  EXPECT_EQ(calls, 1);
  Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(InvokeTest, CallsDueInOneFrameRunInTheOrderTheyWereMade) {
  Owner& owner = MakeOwner();
  std::string order;
  owner.Invoke([&] { order += "a"; }, 0.012f);
  owner.Invoke([&] { order += "b"; }, 0.005f);
  owner.Invoke([&] { order += "c"; }, 0.010f);
  owner.Invoke([&] { order += "d"; }, 0.020f);  // a frame later
  // One frame lasts about 0.0167 s, so a, b and c are all due in it; sorted by due time they would
  // give "bca".
  Step();
  EXPECT_EQ(order, "abc");
  Step();
  EXPECT_EQ(order, "abcd");
}

TEST_F(InvokeTest, InactiveOwnerWaitsThenRuns) {
  Owner& owner = MakeOwner();
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 0.1f);
  owner.GetNode().SetActive(false);
  StepSeconds(1);
  EXPECT_EQ(calls, 0);
  owner.GetNode().SetActive(true);
  // The 0.1 s ran out during the inactive second, so a single step is enough.
  Step();
  EXPECT_EQ(calls, 1);
}

}  // namespace
