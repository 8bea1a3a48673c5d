#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using platform::Task;

namespace {

class Owner final : public platform::Component {};

class TaskTest : public TestWorld {
 protected:
  ~TaskTest() override { DestroyWorld(); }
  Owner& MakeOwner(const char* name = "Owner") {
    return *scene().CreateNode(name).AddComponent<Owner>();
  }
};

// Sets a flag when destroyed: shows that a task's locals are destroyed with it.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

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
  co_await platform::Until{[&flag] { return flag; }};
  ++steps;
}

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
  Step();
  EXPECT_EQ(counter, 2);
  owner.SetEnabled(false);
  Step();
  EXPECT_EQ(counter, 2);
}

Task DestroyOwnNode(Owner& owner, std::vector<std::string>& journal) {
  co_await platform::NextFrame{};
  journal.push_back("before");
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
  Step();
  EXPECT_EQ(childSteps, 1);
  Step();
  EXPECT_EQ(childSteps, 2);
}

Task Sequence(std::vector<std::string>& journal, const platform::World& world) {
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

}  // namespace
