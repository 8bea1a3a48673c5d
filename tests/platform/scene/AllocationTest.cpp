// Steady-state frames allocate nothing: this binary replaces the global operator new with a
// counting one and runs a busy world for many frames.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "platform/time/Tween.h"
#include "support/TestWorld.h"

// GCC 12 sees malloc/free behind the replaced operators as a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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
  g_allocations = 0;
  g_counting = true;
  Step(600);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);

  // Control: the counter does see allocations (creating a node allocates).
  g_counting = true;
  scene().CreateNode("Counted");
  g_counting = false;
  EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
