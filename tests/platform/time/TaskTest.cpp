/*
 * Checks coroutine tasks that a component starts with StartTask and the world resumes as frames
 * are stepped. The small coroutines at the top wait on frames, game time, real time or a
 * condition, and report through references to locals of the test, which shows when each one was
 * resumed. Further tests stop, pause or destroy the owner and check that its tasks wait or are
 * dropped with it. The parameterised test repeats the dropping for tasks, delayed calls and tweens
 * together, once for each way an owner can go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "platform/time/Tween.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using platform::Task;

namespace {

using Owner = PlainComponent;

class TaskTest : public TestWorld {
 protected:
  // The world is torn down here, while the derived fixture still exists. The test body has
  // returned by then, so its locals are already gone.
  ~TaskTest() override { DestroyWorld(); }
  Owner& MakeOwner(const char* name = "Owner") {
    return *scene().CreateNode(name).AddComponent<Owner>();
  }
};

// Sets a flag when destroyed: shows that a task's locals are destroyed with it.
struct Guard {
  // Written through in the destructor, so the bool must outlive the task: a test using a Guard has
  // to get rid of the owner before its body ends.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// Counts before it suspends, so starting it already gives 1 and each resume adds one. The
// coroutine keeps a reference, not a copy, so the counter must live as long as the task is
// resumed.
Task CountFrames(int& counter) {
  while (true) {
    ++counter;
    co_await platform::NextFrame{};
  }
}

Task WaitGame(float seconds, bool& done) {
  co_await platform::Seconds{seconds};
  done = true;
}

Task WaitReal(float seconds, bool& done) {
  co_await platform::RealSeconds{seconds};
  done = true;
}

Task WaitUntil(const bool& flag, int& steps) {
  ++steps;
  // The condition captures flag by reference, so it sees the change the test makes after the task
  // has started.
  co_await platform::Until{[&flag] { return flag; }};
  ++steps;
}

// The loop has no exit, so the guard can go only when the suspended coroutine itself is destroyed.
Task GuardedForever(bool& destroyed) {
  Guard guard{&destroyed};
  while (true) co_await platform::NextFrame{};
}

TEST_F(TaskTest, RunsAtOnceThenOncePerFrame) {
  Owner& owner = MakeOwner();
  int counter = 0;
  owner.StartTask(CountFrames(counter));
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(world().Tasks().TaskCount(), 1u);
  // One run at the start plus three resumes make 4.
  Step(3);
  EXPECT_EQ(counter, 4);
}

TEST_F(TaskTest, SecondsAreGameTime) {
  Owner& owner = MakeOwner();
  bool done = false;
  owner.StartTask(WaitGame(1.0f, done));
  Step(59);
  EXPECT_FALSE(done);
  Step(1);  // 60 frames of 1/60 s
  EXPECT_TRUE(done);
  EXPECT_EQ(world().Tasks().TaskCount(), 0u);
}

TEST_F(TaskTest, GameTimeStandsStillAtTimeScaleZeroRealSecondsDoNot) {
  Owner& owner = MakeOwner();
  bool game = false, real = false;
  owner.StartTask(WaitGame(0.5f, game));
  owner.StartTask(WaitReal(0.5f, real));
  world().GetTime().SetTimeScale(0);
  // Two real seconds are far past both waits of 0.5 s, but at scale 0 no game time has gone by, so
  // only the real wait ends.
  StepSeconds(2.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  world().GetTime().SetTimeScale(1);
  StepSeconds(0.5);
  EXPECT_TRUE(game);
}

TEST_F(TaskTest, HalfTimeScaleDoublesTheWait) {
  Owner& owner = MakeOwner();
  bool done = false;
  world().GetTime().SetTimeScale(0.5f);
  owner.StartTask(WaitGame(1.0f, done));
  // At scale 0.5 these 1.9 s give 0.95 s of game time, just short of the 1 s wait; the next 0.1 s
  // adds the missing 0.05.
  StepSeconds(1.9);
  EXPECT_FALSE(done);
  StepSeconds(0.1);
  EXPECT_TRUE(done);
}

TEST_F(TaskTest, UntilResumesInTheStepAfterTheConditionHolds) {
  Owner& owner = MakeOwner();
  bool flag = false;
  int steps = 0;
  owner.StartTask(WaitUntil(flag, steps));
  EXPECT_EQ(steps, 1);
  Step(5);
  EXPECT_EQ(steps, 1);
  flag = true;
  // The flag was set between steps; the condition is looked at again in this step and the task
  // goes on in the same one.
  Step();
  EXPECT_EQ(steps, 2);
}

TEST_F(TaskTest, DroppedWithTheirOwnerAndTheirLocalsDestroyed) {
  Owner& owner = MakeOwner();
  bool destroyed = false;
  int counter = 0;
  owner.StartTask(GuardedForever(destroyed));
  owner.StartTask(CountFrames(counter));
  Step(2);
  EXPECT_FALSE(destroyed);
  owner.GetNode().Destroy();
  Step();  // the owner goes at the end of this frame
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(world().Tasks().TaskCount(), 0u);
  // Taken after the owner has gone, so any later change would mean a dropped task was still being
  // resumed.
  const int seen = counter;
  Step(3);
  EXPECT_EQ(counter, seen);
}

TEST_F(TaskTest, StopAllTasksStopsOnlyThatOwner) {
  Owner& a = MakeOwner("A");
  Owner& b = MakeOwner("B");
  int ca = 0, cb = 0;
  a.StartTask(CountFrames(ca));
  b.StartTask(CountFrames(cb));
  a.StopAllTasks();
  Step(2);
  // The 1 comes from the run at the start, before the stop; b has that run plus two frames, which
  // makes 3.
  EXPECT_EQ(ca, 1);
  EXPECT_EQ(cb, 3);
}

TEST_F(TaskTest, InactiveOwnerKeepsItsTasksWaiting) {
  Owner& owner = MakeOwner();
  int counter = 0;
  owner.StartTask(CountFrames(counter));
  owner.GetNode().SetActive(false);
  Step(3);
  EXPECT_EQ(counter, 1);
  owner.GetNode().SetActive(true);
  // The three inactive frames are not made up for: the counter goes from 1 to 2, not to 5.
  // Disabling the component below holds the task back in the same way.
  Step();
  EXPECT_EQ(counter, 2);
  owner.SetEnabled(false);
  Step();
  EXPECT_EQ(counter, 2);
}

Task DestroyOwnNode(Owner& owner, std::vector<std::string>& journal) {
  co_await platform::NextFrame{};
  journal.push_back("before");
  // The task is running while its owner is destroyed, so its coroutine must survive until the next
  // suspension for "after" to be written. From here on owner is a dangling reference, which is why
  // the rest uses just the journal.
  owner.GetWorld().DestroyImmediate(owner.GetNode());
  journal.push_back("after");
  co_await platform::NextFrame{};
  journal.push_back("never");
}

TEST_F(TaskTest, TaskDestroyingItsOwnerIsSafe) {
  Owner& owner = MakeOwner();
  std::vector<std::string> journal;
  owner.StartTask(DestroyOwnNode(owner, journal));
  Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(world().Tasks().TaskCount(), 0u);
}

Task Spawner(Owner& owner, int& childSteps) {
  co_await platform::NextFrame{};
  owner.StartTask(CountFrames(childSteps));  // started from inside a task: runs at once
  co_await platform::NextFrame{};
}

TEST_F(TaskTest, TaskStartedFromATaskRunsAtOnceThenNextFrame) {
  Owner& owner = MakeOwner();
  int childSteps = 0;
  owner.StartTask(Spawner(owner, childSteps));
  // Spawner resumes in this step and starts the child, which counts to 1 at once. The child must
  // not be resumed again in the same step, or it would already be at 2.
  Step();
  EXPECT_EQ(childSteps, 1);
  Step();
  EXPECT_EQ(childSteps, 2);
}

Task Sequence(std::vector<std::string>& journal, const platform::World& world) {
  // Runs inside StartTask, before the first step, hence frame 0. The 0.2 s wait then takes 12
  // frames of 1/60 s, and NextFrame one more, giving 13.
  journal.push_back("start " + std::to_string(world.GetTime().FrameCount()));
  co_await platform::Seconds{0.2f};
  journal.push_back("0.2s " + std::to_string(world.GetTime().FrameCount()));
  co_await platform::NextFrame{};
  journal.push_back("next " + std::to_string(world.GetTime().FrameCount()));
}

TEST_F(TaskTest, WaitsChainInOrder) {
  Owner& owner = MakeOwner();
  std::vector<std::string> journal;
  owner.StartTask(Sequence(journal, world()));
  Step(20);
  EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "0.2s 12", "next 13"}));
}

// However the owner goes, everything it owns in game time goes with it, also while that time
// stands still at scale 0; another owner's waits are untouched.
enum class Goes {
  ComponentDestroy,
  ComponentImmediate,
  NodeDestroy,
  NodeImmediate,
  ParentGoes,
  SceneUnloaded
};

// The label names the generated test and also marks its failure messages.
struct GoesCase {
  const char* label;
  Goes how;
};

class DroppedWithOwnerTest : public TaskTest, public ::testing::WithParamInterface<GoesCase> {};

TEST_P(DroppedWithOwnerTest, TasksDelayedCallsAndTweensGoWithTheirOwner) {
  // The owner gets a scene of its own, so that unloading it leaves the other owner, which lives in
  // the fixture's scene, in place.
  platform::Scene& level = world().CreateScene("Level");
  Node& parent = level.CreateNode("Parent");
  Node& node = parent.CreateChild("Owner");
  Owner& owner = *node.AddComponent<Owner>();
  Owner& other = MakeOwner("Other");
  bool guardGone = false, waited = false, called = false, otherCalled = false;
  float tweened = 0;
  owner.StartTask(GuardedForever(guardGone));
  owner.StartTask(WaitGame(0.5f, waited));
  owner.Invoke([&] { called = true; }, 0.5f);
  world().Tweens().To(owner, 0, 0, 1, 0.5f, [&](float v) { tweened = v; });
  other.Invoke([&] { otherCalled = true; }, 0.5f);

  world().GetTime().SetTimeScale(0);
  // Four times the 0.5 s waits, so anything running on real time would show up here, before the
  // owner is removed.
  StepSeconds(2);
  EXPECT_FALSE(waited);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweened, 0.0f);

  switch (GetParam().how) {
    case Goes::ComponentDestroy:
      owner.Destroy();
      break;
    case Goes::ComponentImmediate:
      world().DestroyImmediate(owner);
      break;
    case Goes::NodeDestroy:
      node.Destroy();
      break;
    case Goes::NodeImmediate:
      world().DestroyImmediate(node);
      break;
    case Goes::ParentGoes:
      parent.Destroy();
      break;
    case Goes::SceneUnloaded:
      world().UnloadScene(level);
      break;
  }
  // Destroy takes effect at the end of a frame, so one step is run before looking, whichever way
  // was chosen.
  Step();
  EXPECT_TRUE(guardGone) << GetParam().label << ": the task's frame was not destroyed";
  EXPECT_EQ(world().Tasks().TaskCount(), 0u) << GetParam().label;
  EXPECT_EQ(world().Tasks().InvokeCount(), 1u) << GetParam().label << ": only the other's";
  EXPECT_EQ(world().Tweens().Count(), 0u) << GetParam().label;

  world().GetTime().SetTimeScale(1);
  // Game time now runs well past 0.5 s: anything left over from the owner would fire, and the
  // other owner's call has to.
  StepSeconds(2);
  EXPECT_FALSE(waited) << GetParam().label;
  EXPECT_FALSE(called) << GetParam().label;
  EXPECT_EQ(tweened, 0.0f) << GetParam().label;
  EXPECT_TRUE(otherCalled) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(Ways, DroppedWithOwnerTest,
                         ::testing::Values(GoesCase{"ComponentDestroy", Goes::ComponentDestroy},
                                           GoesCase{"ComponentImmediate", Goes::ComponentImmediate},
                                           GoesCase{"NodeDestroy", Goes::NodeDestroy},
                                           GoesCase{"NodeImmediate", Goes::NodeImmediate},
                                           GoesCase{"ParentGoes", Goes::ParentGoes},
                                           GoesCase{"SceneUnloaded", Goes::SceneUnloaded}),
                         [](const ::testing::TestParamInfo<GoesCase>& p) {
                           // GoogleTest builds the test name from this, so labels must be unique
                           // and hold no spaces or punctuation.
                           return std::string(p.param.label);
                         });

Task WaitSecondsThenNextFrame(std::vector<double>& resumedAt, const platform::World& world) {
  co_await platform::Seconds{0.5f};
  resumedAt.push_back(world.GetTime().GameTime());
  co_await platform::NextFrame{};
  resumedAt.push_back(world.GetTime().GameTime());
}

TEST_F(TaskTest, PausingMidWaitResumesWithTheRemainingGameTime) {
  Owner& owner = MakeOwner();
  std::vector<double> resumedAt;
  owner.StartTask(WaitSecondsThenNextFrame(resumedAt, world()));
  StepSeconds(0.25);
  world().GetTime().SetTimeScale(0);
  // 3 s at 60 frames a second. None of these 180 frames may use up the 0.25 s of game time still
  // to wait.
  const int pausedFrames = StepSeconds(3);
  EXPECT_TRUE(resumedAt.empty());
  EXPECT_EQ(pausedFrames, 180);
  world().GetTime().SetTimeScale(1);
  StepSeconds(0.25);
  ASSERT_EQ(resumedAt.size(), 1u) << "the quarter second left ran out";
  EXPECT_NEAR(resumedAt[0], 0.5, 1e-4);
  // A frame wait still counts frames at scale 0: the loop never stops.
  world().GetTime().SetTimeScale(0);
  Step();
  ASSERT_EQ(resumedAt.size(), 2u);
  // Game time is unchanged from the first entry, because the frame that resumed the task added
  // none.
  EXPECT_NEAR(resumedAt[1], 0.5, 1e-4);
}

TEST_F(TaskTest, StartedOnAnInactiveOwnerFirstRunsWhenItIsActive) {
  Owner& owner = MakeOwner();
  owner.GetNode().SetActive(false);
  int counter = 0;
  owner.StartTask(CountFrames(counter));
  EXPECT_EQ(counter, 0) << "does not run at once on an inactive owner";
  Step(3);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(world().Tasks().TaskCount(), 1u) << "kept, waiting";
  owner.GetNode().SetActive(true);
  EXPECT_EQ(counter, 0) << "resumed in frame step 5, not inside SetActive";
  // The first run happens in this step, up to the first NextFrame, so the counter is 1 here and 2
  // after another step.
  Step();
  EXPECT_EQ(counter, 1);
  Step();
  EXPECT_EQ(counter, 2);
}

}  // namespace
