/*
 * Checks the order in which a world calls components, systems, tasks, delayed calls and tweens,
 * and when creation, activation and destruction take effect. Recorder components and
 * SystemRecorder write their calls into the fixture's journal, which a test compares with the
 * expected sequence, often after clearing away the setup calls. Hooks set on the recorders and
 * systems change the world from inside a call, which is how the mid-frame cases are reached. The
 * parameterized test at the end repeats one rule for creation in each step of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecorderComponent.h"
#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "platform/time/Tween.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using scenetest::Journal;
using scenetest::Recorder;

namespace {

class LifecycleTest : public TestWorld {
 protected:
  // Tears the world down while the journal still exists. The recorders hold a reference to it and
  // write OnDisable and OnDestroy as they go; by the time the base destructor runs, the journal
  // member is already gone.
  ~LifecycleTest() override { DestroyWorld(); }
  Journal journal;
};

class SystemRecorder final : public platform::WorldSystem {
 public:
  explicit SystemRecorder(Journal& journal) : journal_(journal) {}
  void Input() override { journal_.push_back("Input"); }
  void Physics() override { journal_.push_back("Physics"); }
  void LateFrame() override { journal_.push_back("LateFrame"); }

 private:
  Journal& journal_;
};

// The coroutine keeps only a reference to the journal, so the journal must outlive the task. The
// fixture's journal does, because the world goes first.
platform::Task RecordNextFrame(Journal& journal) {
  co_await platform::NextFrame{};
  journal.push_back("Task");
}

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
  Node& n = scene().CreateNode("N");
  n.AddComponent<Recorder>("A", journal);
  // Both calls are there before any frame has run: AddComponent itself wakes and enables the
  // component.
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
  Step(2);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
  SystemRecorder system(journal);
  world().AddSystem(&system);
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  auto* b = scene().CreateNode("M").AddComponent<Recorder>("B", journal);
  // The task, the delayed call and the tween are all set up to fire within the single frame that
  // Step runs, so their relative order shows in the journal.
  a->StartTask(RecordNextFrame(journal));
  a->Invoke([this] { journal.push_back("Invoke"); }, 0.0f);
  world().Tweens().To(*a, 1, 0, 1, 0.0f, [this](float) { journal.push_back("Tween"); });
  // Destroy only queues. B asks for it during its Update, yet its OnDisable and OnDestroy come
  // after the task, the delayed call and the tween, and just before LateFrame.
  b->onUpdate = [](Recorder& self) { self.Destroy(); };
  journal.clear();
  Step();
  EXPECT_EQ(journal,
            (Journal{"Input", "A.Start", "B.Start", "Physics", "A.Update", "B.Update", "Task",
                     "Invoke", "Tween", "B.OnDisable", "B.OnDestroy", "LateFrame"}));
  // The system is a local registered by address and the world outlives this test body, so it has
  // to be unregistered before it goes out of scope.
  world().RemoveSystem(&system);
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  Recorder* b = nullptr;
  a->onUpdate = [&](Recorder& self) {
    // The hook runs in every Update of A; without the check the second frame would add another B.
    if (b == nullptr) b = self.GetNode().AddComponent<Recorder>("B", journal);
  };
  Step();
  EXPECT_EQ(journal,
            (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable"}));
  journal.clear();
  Step();
  // B starts before A updates, although A is the older component: pending Starts are run as a step
  // of their own, ahead of the Updates.
  EXPECT_EQ(journal, (Journal{"B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringStartOrInputStartsNextFrame) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  // B is created while the Start step is itself running. That step must not pick it up, so B.Start
  // is absent from this frame and opens the next one.
  a->onStart = [&](Recorder& self) { self.GetNode().AddComponent<Recorder>("B", journal); };
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"A.Start", "B.Awake", "B.OnEnable", "A.Update"}));
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, UpdateRunsInCreationOrderNotHierarchyOrder) {
  Node& first = scene().CreateNode("First");
  Node& second = scene().CreateNode("Second");
  // The components are made in the order S, C, F. A walk down the hierarchy would give F, C, S, so
  // the two orders cannot be mistaken for each other.
  second.AddComponent<Recorder>("S", journal);
  first.CreateChild("Child").AddComponent<Recorder>("C", journal);
  first.AddComponent<Recorder>("F", journal);
  Step();
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"S.Update", "C.Update", "F.Update"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
  Node& n = scene().CreateNode("N");
  n.SetActive(false);
  auto* a = n.AddComponent<Recorder>("A", journal);
  Step(2);
  EXPECT_TRUE(journal.empty());
  n.SetActive(true);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
  Step();
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update"}));
  // Three frames have run, but the two spent inactive gave no Update and are not made up for
  // later.
  EXPECT_EQ(a->updates, 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  // The component was enabled when it was added, so switching it off writes OnDisable at once. Its
  // Start stays pending through the three frames and comes in the first frame after it is enabled
  // again.
  a->SetEnabled(false);
  Step(3);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  EXPECT_FALSE(a->IsActiveAndEnabled());
  a->SetEnabled(true);
  Step();
  EXPECT_EQ(journal,
            (Journal{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(LifecycleTest, ActivationPropagatesOnEnableAndOnDisable) {
  Node& parent = scene().CreateNode("P");
  Node& child = parent.CreateChild("C");
  Node& sleeper = parent.CreateChild("S");
  // Switched off by its own flag before it gets a component, so S has not even been awakened when
  // the parent is toggled below. That is why S appears in neither of the next two journals.
  sleeper.SetActive(false);
  parent.AddComponent<Recorder>("P", journal);
  child.AddComponent<Recorder>("C", journal);
  sleeper.AddComponent<Recorder>("S", journal);
  journal.clear();

  parent.SetActive(false);
  EXPECT_EQ(journal, (Journal{"P.OnDisable", "C.OnDisable"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  // ActiveSelf is the node's own flag and is untouched by the parent; ActiveInHierarchy also needs
  // the ancestors to be active.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(sleeper.ActiveInHierarchy());

  journal.clear();
  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"P.OnEnable", "C.OnEnable"}));
  EXPECT_TRUE(child.ActiveInHierarchy());
  EXPECT_FALSE(sleeper.ActiveInHierarchy());

  journal.clear();
  sleeper.SetActive(true);  // its component wakes up only now
  EXPECT_EQ(journal, (Journal{"S.Awake", "S.OnEnable"}));
  journal.clear();
  parent.SetActive(true);  // no change, no calls
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, OnEnableSeesTheWholeSubtreeActive) {
  Node& parent = scene().CreateNode("P");
  Node& child = parent.CreateChild("C");
  parent.SetActive(false);
  auto* p = parent.AddComponent<Recorder>("P", journal);
  bool childActiveSeen = false;
  // Reads the child from inside the parent's OnEnable. This holds only if activation marks the
  // whole subtree active before it makes the first call; marking and calling node by node would
  // show the child still inactive here.
  p->onEnable = [&](Recorder&) { childActiveSeen = child.ActiveInHierarchy(); };
  parent.SetActive(true);
  EXPECT_TRUE(childActiveSeen);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveNodeDisables) {
  Node& off = scene().CreateNode("Off");
  off.SetActive(false);
  Node& n = scene().CreateNode("N");
  n.AddComponent<Recorder>("A", journal);
  journal.clear();
  n.SetParent(&off);
  EXPECT_EQ(journal, (Journal{"A.OnDisable"}));
  EXPECT_FALSE(n.ActiveInHierarchy());
  // Back out from under the inactive node, the component is enabled again with no second Awake,
  // since it has been awake all along.
  n.SetParent(nullptr);
  EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyFromOwnUpdateIsSafeAndOthersKeepUpdating) {
  Node& a = scene().CreateNode("A");
  auto* ra = a.AddComponent<Recorder>("A", journal);
  scene().CreateNode("B").AddComponent<Recorder>("B", journal);
  ra->onUpdate = [](Recorder& self) { self.GetNode().Destroy(); };
  // This frame runs A's Update and, at its end, destroys the node. The two frames journalled below
  // therefore list B alone.
  Step();
  journal.clear();
  Step(2);
  EXPECT_EQ(journal, (Journal{"B.Update", "B.Update"}));
  EXPECT_EQ(scene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateOfOwnNodeInsideUpdateIsSafe) {
  Node& a = scene().CreateNode("A");
  auto* ra = a.AddComponent<Recorder>("A", journal);
  scene().CreateNode("B").AddComponent<Recorder>("B", journal);
  Ref<Recorder> ref(ra);
  // The running function is stored in the component that it destroys, so the component's memory
  // has to last until the call returns. The Ref already tests false, while the "after" entry shows
  // that the rest of the hook still runs.
  ra->onUpdate = [&](Recorder& self) {
    self.GetWorld().DestroyImmediate(self.GetNode());
    EXPECT_FALSE(ref);
    journal.push_back("after");
  };
  Step();
  EXPECT_EQ(journal,
            (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start",
                     "A.Update", "A.OnDisable", "A.OnDestroy", "after", "B.Update"}));
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"B.Update"}));
}

TEST_F(LifecycleTest, DestroyingAnotherNodeDuringIterationSkipsItsUpdate) {
  auto* ra = scene().CreateNode("A").AddComponent<Recorder>("A", journal);
  Node& b = scene().CreateNode("B");
  b.AddComponent<Recorder>("B", journal);
  b.CreateChild("BC").AddComponent<Recorder>("BC", journal);
  auto* rc = scene().CreateNode("C").AddComponent<Recorder>("C", journal);
  Step();
  // A updates first and destroys nodes whose components are due later in the same pass, so neither
  // B nor BC updates. The journal also gives the order within a subtree: OnDisable for parent and
  // child, then OnDestroy for parent and child.
  ra->onUpdate = [&](Recorder& self) {
    self.GetWorld().DestroyImmediate(b);
    // A component created mid-iteration joins next frame; destroying one immediately is fine too.
    auto* extra = self.GetNode().AddComponent<Recorder>("X", journal);
    // X was awakened and enabled when it was added, so it gets the matching OnDisable and
    // OnDestroy although it never started.
    self.GetWorld().DestroyImmediate(*extra);
    ra->onUpdate = nullptr;
  };
  // Destroys only the component, at the end of the frame, so C.Update is still written before its
  // OnDisable and OnDestroy.
  rc->onUpdate = [&](Recorder& self) { self.Destroy(); };
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"A.Update", "B.OnDisable", "BC.OnDisable", "B.OnDestroy",
                              "BC.OnDestroy", "X.Awake", "X.OnEnable", "X.OnDisable", "X.OnDestroy",
                              "C.Update", "C.OnDisable", "C.OnDestroy"}));
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"A.Update"}));
}

TEST_F(LifecycleTest, DestroyingAComponentOnlyLeavesTheNodeAndItsOtherComponents) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  n.AddComponent<Recorder>("B", journal);
  Step();
  a->Destroy();
  // The queued component still counts until the frame ends, and in that frame it gets one more
  // Update.
  EXPECT_EQ(n.Components().size(), 2u);
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"A.Update", "B.Update", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(n.Components().size(), 1u);
  EXPECT_TRUE(n.Alive());
}

TEST_F(LifecycleTest, OnDestroyOnlyForComponentsThatWereAwake) {
  Node& n = scene().CreateNode("N");
  n.SetActive(false);
  n.AddComponent<Recorder>("A", journal);
  // A was added to an inactive node and never awoke, so there is no Awake or OnEnable for
  // OnDisable or OnDestroy to pair with.
  world().DestroyImmediate(n);
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, DestroyInsideOnDestroyAndDoubleDestroyAreHarmless) {
  Node& a = scene().CreateNode("A");
  Node& b = scene().CreateNode("B");
  auto* ra = a.AddComponent<Recorder>("A", journal);
  b.AddComponent<Recorder>("B", journal);
  ra->onDestroy = [&](Recorder& self) {
    // Queued while the end-of-frame destruction is already under way. It is still carried out in
    // the same frame: B.OnDisable and B.OnDestroy follow A.OnDestroy after a single Step.
    self.GetWorld().Destroy(b);
    self.GetWorld().DestroyImmediate(self.GetNode());  // already dying: nothing
  };
  a.Destroy();
  // The node is already queued, and asking again adds nothing: A.OnDestroy is written once.
  a.Destroy();
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"A.Start", "B.Start", "A.Update", "B.Update", "A.OnDisable",
                              "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_EQ(scene().Root().ChildCount(), 0u);
}

TEST_F(LifecycleTest, DestroyQueuedThenImmediateIsSafe) {
  Node& parent = scene().CreateNode("P");
  Node& child = parent.CreateChild("C");
  auto* rc = child.AddComponent<Recorder>("C", journal);
  child.Destroy();
  rc->Destroy();
  // Takes the child and its component along while both are still queued. The journal is cleared
  // afterwards, so an entry from the next two frames would mean that a queued request reached
  // something already destroyed.
  world().DestroyImmediate(parent);
  journal.clear();
  Step(2);
  EXPECT_TRUE(journal.empty());
}

// What a destroyed component held is let go with its memory, at the end of the frame; WhenFreed
// asked for during the frame runs after that, and between frames at once.
class Holding final : public platform::Component {
 public:
  explicit Holding(std::shared_ptr<int> held) : held_(std::move(held)) {}
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }

 private:
  // This share of the pointer is given up when the component is destructed, so the use count tells
  // from outside whether that has happened yet.
  std::shared_ptr<int> held_;
};

TEST_F(LifecycleTest, WhenFreedRunsOnceTheDestroyedLetGoOfWhatTheyHeld) {
  auto held = std::make_shared<int>(7);
  Node& holder = scene().CreateNode("Holder");
  holder.AddComponent<Holding>(held);
  std::vector<long> seen;  // use counts of `held`, as each callback found it
  auto* actor = scene().CreateNode("Actor").AddComponent<Holding>(nullptr);
  bool done = false;
  actor->onUpdate = [&] {
    // Lets the body run only once; in a later frame the holder would no longer exist.
    if (std::exchange(done, true)) return;
    world().DestroyImmediate(holder);
    seen.push_back(held.use_count());  // destroyed, but its memory is still there
    world().WhenFreed([&] { seen.push_back(held.use_count()); });
    world().WhenFreed([&] {
      // Negated so that the second callback's entry can be told from the first one's.
      seen.push_back(-held.use_count());
      world().WhenFreed([&] { seen.push_back(100); });  // between frames: at once
    });
  };
  Step();
  // 2 is the test's own pointer plus the one in the destroyed holder. 1 and -1 come from the two
  // callbacks, in the order they were asked for, once the holder has let go. 100 follows at once
  // because the nested request is not queued for another frame.
  EXPECT_EQ(seen, (std::vector<long>{2, 1, -1, 100}));
  world().WhenFreed([&] { seen.push_back(200); });
  EXPECT_EQ(seen.back(), 200) << "between frames nothing waits";
}

TEST_F(LifecycleTest, WorldDestructionCallsOnDestroy) {
  scene().CreateNode("N").AddComponent<Recorder>("A", journal);
  world().CreateScene("Level").CreateNode("L").AddComponent<Recorder>("L", journal);
  Step();
  journal.clear();
  RestartWorld();
  // The scene created later is torn down first, and each component gets OnDisable before
  // OnDestroy.
  EXPECT_EQ(journal, (Journal{"L.OnDisable", "L.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
}

// Wherever in a frame a component is made, it wakes at once, gets no Update in that frame, and
// starts in step 2 of the next frame, before its first Update.
enum class MadeIn { Input, Start, Physics, Update, Task, Invoke, Tween, OnDestroy, LateFrame };

struct MadeInCase {
  // Used in failure messages and as the suffix of the generated test name, so it must be unique
  // and made only of characters that GoogleTest accepts in a name.
  const char* label;
  MadeIn step;
};

class HookSystem final : public platform::WorldSystem {
 public:
  std::function<void()> input, physics, late;
  void Input() override { Run(input); }
  void Physics() override { Run(physics); }
  void LateFrame() override { Run(late); }

 private:
  static void Run(std::function<void()>& hook) {
    if (!hook) return;
    auto once = std::move(hook);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. Doing this
    // before the call makes each hook fire once, and lets a hook install a successor without
    // overwriting the function that is running.
    hook = nullptr;
    once();
  }
};

// Takes the function by value so that the coroutine frame owns it; a reference to the caller's
// temporary would dangle after the first suspension.
platform::Task CallNextFrame(std::function<void()> action) {
  co_await platform::NextFrame{};
  action();
}

class MadeDuringAFrameTest : public LifecycleTest,
                             public ::testing::WithParamInterface<MadeInCase> {};

TEST_P(MadeDuringAFrameTest, StartsNextFrameBeforeItsFirstUpdate) {
  HookSystem system;
  world().AddSystem(&system);
  Node& host = scene().CreateNode("Host");
  auto* h = host.AddComponent<Recorder>("H", journal);
  // B gets a node of its own, apart from the host and from the node destroyed in the OnDestroy
  // case, so that nothing done to those can affect it.
  Node& target = scene().CreateNode("Target");
  Step();  // H has started; what follows happens in the second frame
  bool made = false;
  auto make = [&] {
    // Some of the hooks below can be called repeatedly, such as H's Update in each frame; the flag
    // keeps it to a single B.
    if (made) return;
    made = true;
    target.AddComponent<Recorder>("B", journal);
  };
  switch (GetParam().step) {
    case MadeIn::Input:
      system.input = make;
      break;
    case MadeIn::Start:
      // H has already started, so a fresh recorder is needed whose Start falls in the second
      // frame.
      scene().CreateNode("Late").AddComponent<Recorder>("L", journal)->onStart = [&](Recorder&) {
        make();
      };
      break;
    case MadeIn::Physics:
      system.physics = make;
      break;
    case MadeIn::Update:
      h->onUpdate = [&](Recorder&) { make(); };
      break;
    case MadeIn::Task:
      h->StartTask(CallNextFrame(make));
      break;
    case MadeIn::Invoke:
      h->Invoke(make, 0);
      break;
    case MadeIn::Tween:
      world().Tweens().To(*h, 0, 0, 1, 0, [&](float) { make(); });
      break;
    case MadeIn::OnDestroy: {
      auto* doomed = scene().CreateNode("Doomed").AddComponent<Recorder>("D", journal);
      doomed->onDestroy = [&](Recorder&) { make(); };
      // Queued now and carried out late in the coming frame, after the Updates, so B is made from
      // inside the destruction step.
      doomed->Destroy();
      break;
    }
    case MadeIn::LateFrame:
      system.late = make;
      break;
  }
  journal.clear();
  Step();
  // Stops the test if the chosen step never called make, since the counts below would then say
  // nothing about it.
  ASSERT_TRUE(made) << GetParam().label;
  auto count = [&](const std::string& what) {
    return std::count(journal.begin(), journal.end(), what);
  };
  EXPECT_EQ(count("B.Awake"), 1) << GetParam().label;
  EXPECT_EQ(count("B.OnEnable"), 1) << GetParam().label;
  EXPECT_EQ(count("B.Start"), 0) << GetParam().label << ": started in the frame it was made";
  EXPECT_EQ(count("B.Update"), 0) << GetParam().label << ": ticked in the frame it was made";
  journal.clear();
  Step();
  const auto start = std::find(journal.begin(), journal.end(), "B.Start");
  const auto update = std::find(journal.begin(), journal.end(), "B.Update");
  const auto hostUpdate = std::find(journal.begin(), journal.end(), "H.Update");
  ASSERT_NE(start, journal.end()) << GetParam().label;
  // A missing entry would be end(), which compares greater than every found position and would let
  // the order check below pass. Journal positions stand for call order.
  ASSERT_NE(update, journal.end()) << GetParam().label;
  EXPECT_LT(start, update) << GetParam().label;
  EXPECT_LT(start, hostUpdate) << GetParam().label << ": Start is step 2, before every Update";
  world().RemoveSystem(&system);
}

// Lists each MadeIn value once. A new value needs an entry here as well as a case in the switch.
INSTANTIATE_TEST_SUITE_P(
    Steps, MadeDuringAFrameTest,
    ::testing::Values(MadeInCase{"Input", MadeIn::Input}, MadeInCase{"Start", MadeIn::Start},
                      MadeInCase{"Physics", MadeIn::Physics}, MadeInCase{"Update", MadeIn::Update},
                      MadeInCase{"Task", MadeIn::Task}, MadeInCase{"Invoke", MadeIn::Invoke},
                      MadeInCase{"Tween", MadeIn::Tween},
                      MadeInCase{"OnDestroy", MadeIn::OnDestroy},
                      MadeInCase{"LateFrame", MadeIn::LateFrame}),
    [](const ::testing::TestParamInfo<MadeInCase>& p) { return std::string(p.param.label); });

}  // namespace
