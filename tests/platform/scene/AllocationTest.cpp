// Steady-state frames allocate nothing: this binary links the counting operator new
// (support/AllocationCounter.h) and runs a busy world for many frames.

#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "platform/time/Tween.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace {

using platform::Node;

class Mover final : public platform::Component {
 protected:
  void Update() override { GetNode().Translate({GetTime().DeltaTime(), 0, 0}); }
};

// Keeps a task cycling through every kind of wait and makes a delayed call now and then.
class Busy final : public platform::Component {
 public:
  int ticks = 0;

 protected:
  void Start() override { Loop(); }
  void Update() override {
    ++ticks;
    if (ticks % 30 == 0) Invoke([this] { ++ticks; }, 0.1f);
  }

 private:
  void Loop() { StartTask(Run()); }
  platform::Task Run() {
    while (true) {
      co_await platform::NextFrame{};
      co_await platform::Seconds{0.05f};
      co_await platform::RealSeconds{0.02f};
    }
  }
};

class AllocationTest : public TestWorld {};

TEST_F(AllocationTest, SteadyStateFramesAllocateNothing) {
  for (int i = 0; i < 50; ++i) {
    Node& n = scene().CreateNode("N");
    n.AddComponent<Mover>();
    Node& child = n.CreateChild("C");
    child.AddComponent<Busy>();
    child.SetLocalEuler({0, 0, 10.0f * i});
  }
  auto* tweenOwner = scene().CreateNode("T").AddComponent<Busy>();
  world().Tweens().To(*tweenOwner, 0, 0, 1, 100.0f, [](float) {});
  // Destroying things, then compacting, must not allocate either.
  Node& doomed = scene().CreateNode("Doomed");
  doomed.AddComponent<Mover>();
  Step(120);  // warm-up: first Starts, tasks and invokes have run
  doomed.Destroy();
  AllocationCounter steady;
  Step(600);
  EXPECT_EQ(steady.Stop(), 0);

  // Control: the counter does see allocations (creating a node allocates).
  AllocationCounter control;
  scene().CreateNode("Counted");
  EXPECT_GT(control.Stop(), 0);
}

}  // namespace
