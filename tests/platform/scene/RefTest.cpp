/*
 * Checks what a Ref reports while its node or component is queued for destruction, destroyed and
 * freed, how Refs compare, and how component searches treat destroyed or inactive objects. Destroy
 * leaves a Ref valid until the end of a frame, whereas DestroyImmediate turns it false at once, so
 * the tests differ mainly in which one they call and whether a Step follows. Recorder is used
 * where the order of calls matters, Plain where any component will do.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecorderComponent.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using scenetest::Journal;
using scenetest::Recorder;

namespace {

using Plain = PlainComponent;

class RefTest : public TestWorld {
 protected:
  // Destroyed here because the recorders still write to the journal during teardown, and the
  // journal is gone before the base destructor runs.
  ~RefTest() override { DestroyWorld(); }
  Journal journal;
};

TEST_F(RefTest, DestroyTakesEffectOnlyAtTheEndOfTheFrame) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  auto* watcher = scene().CreateNode("W").AddComponent<Plain>();
  Ref<Node> nodeRef(&n);
  Ref<Recorder> compRef(a);
  bool aliveInStep5 = false;
  a->onUpdate = [&](Recorder& self) {
    self.GetNode().Destroy();
    EXPECT_TRUE(nodeRef);  // still there for the rest of the frame
  };
  // A delayed call of 0 runs after the Updates of the same frame. It therefore sees the Refs after
  // A has queued its node but before the end of the frame carries that out.
  watcher->Invoke([&] { aliveInStep5 = static_cast<bool>(nodeRef) && static_cast<bool>(compRef); },
                  0);
  EXPECT_TRUE(nodeRef);
  Step();
  EXPECT_TRUE(aliveInStep5);
  EXPECT_FALSE(nodeRef);
  EXPECT_FALSE(compRef);
  // A Ref to something gone hands out null, not the old address.
  EXPECT_EQ(nodeRef.Get(), nullptr);
  EXPECT_EQ(compRef.operator->(), nullptr);
}

TEST_F(RefTest, DestroyOutsideAFrameWaitsForTheNextFrame) {
  Node& n = scene().CreateNode("N");
  Ref<Node> ref(&n);
  n.Destroy();
  // No frame is running, so the request stays queued and the node remains until the next Step.
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(RefTest, DestroyImmediateInvalidatesAtOnceWithChildren) {
  Node& parent = scene().CreateNode("P");
  Node& child = parent.CreateChild("C");
  Node& grandchild = child.CreateChild("G");
  auto* comp = grandchild.AddComponent<Plain>();
  Ref<Node> p(&parent), c(&child), g(&grandchild);
  Ref<Plain> rc(comp);
  // Made from the derived Ref, it follows the same object and must turn false along with it.
  Ref<platform::Component> base(rc);
  world().DestroyImmediate(parent);
  EXPECT_FALSE(p);
  EXPECT_FALSE(c);
  EXPECT_FALSE(g);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(base);
  EXPECT_EQ(scene().Root().ChildCount(), 0u);
}

TEST_F(RefTest, ChildrenDestroyedWithTheirParentAtTheEndOfTheFrame) {
  Node& parent = scene().CreateNode("P");
  Node& child = parent.CreateChild("C");
  auto* rc = child.AddComponent<Recorder>("C", journal);
  Ref<Node> c(&child);
  parent.Destroy();
  EXPECT_TRUE(c);
  journal.clear();
  Step();
  EXPECT_FALSE(c);
  // A parent queued for destruction does not hold its child back: the child still starts and
  // updates in that frame.
  EXPECT_EQ(journal, (Journal{"C.Start", "C.Update", "C.OnDisable", "C.OnDestroy"}));
  (void)rc;
}

TEST_F(RefTest, RefsTestFalseInsideOnDestroy) {
  Node& n = scene().CreateNode("N");
  auto* a = n.AddComponent<Recorder>("A", journal);
  Ref<Recorder> self(a);
  Ref<Node> node(&n);
  bool selfAlive = true, nodeAlive = true;
  a->onDestroy = [&](Recorder&) {
    // The hook still runs on the component, but Refs to it and to its node already count as gone
    // by the time OnDestroy is called.
    selfAlive = static_cast<bool>(self);
    nodeAlive = static_cast<bool>(node);
  };
  world().DestroyImmediate(n);
  EXPECT_FALSE(selfAlive);
  EXPECT_FALSE(nodeAlive);
}

TEST_F(RefTest, GetComponentSkipsDestroyedComponents) {
  Node& n = scene().CreateNode("N");
  auto* first = n.AddComponent<Plain>();
  auto* second = n.AddComponent<Plain>();
  EXPECT_EQ(n.GetComponent<Plain>(), first);
  first->Destroy();
  EXPECT_EQ(n.GetComponent<Plain>(), first);  // until the end of the frame
  Step();
  EXPECT_EQ(n.GetComponent<Plain>(), second);
  world().DestroyImmediate(*second);
  EXPECT_EQ(n.GetComponent<Plain>(), nullptr);
}

TEST_F(RefTest, RefComparisonAndReset) {
  Node& n = scene().CreateNode("N");
  Ref<Node> a(&n), b(&n), none;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == &n);
  EXPECT_FALSE(none);
  // Empties only this Ref; the node lives on and b still refers to it.
  a.Reset();
  EXPECT_FALSE(a);
  world().DestroyImmediate(n);
  // Gone, it tests absent but keeps its identity: it is not the empty Ref.
  EXPECT_TRUE(b == nullptr);
  EXPECT_FALSE(b == none);
}

// Equality is identity, alive or not: a list of Refs can still find the entry of an object that
// has gone, and two different dead objects never look like the same one.
TEST_F(RefTest, DestroyedRefsCompareByIdentity) {
  Node& n1 = scene().CreateNode("N1");
  Node& n2 = scene().CreateNode("N2");
  Plain* c1 = n1.AddComponent<Plain>();
  Ref<Node> r1(&n1), r1Again(&n1), r2(&n2);
  Ref<Plain> p1(c1);
  Ref<platform::Component> base1(p1);
  world().DestroyImmediate(n1);
  world().DestroyImmediate(n2);
  Step();  // memory released too

  struct Case {
    const char* what;
    bool equal;
    bool expected;
  };
  // The comparisons are made as the array is filled, with both nodes already destroyed and freed.
  const Case cases[] = {
      {"two destroyed objects", r1 == r2, false},
      {"the same destroyed object twice", r1 == r1Again, true},
      {"a destroyed object and the empty Ref", r1 == Ref<Node>(), false},
      {"a destroyed object and nullptr", r1 == nullptr, true},
      {"two empty Refs", Ref<Node>() == Ref<Node>(nullptr), true},
      {"a destroyed component through its base type", base1 == Ref<platform::Component>(p1), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.equal, c.expected) << c.what;
  EXPECT_TRUE(r1 != r2);
  EXPECT_TRUE(base1 == p1);  // a Ref to the base and one to the derived type, compared directly
  EXPECT_TRUE(p1 == base1);

  std::vector<Ref<Node>> list{r2, r1};
  // Removes every entry equal to r1Again. If dead Refs all compared equal, r2 would go too and the
  // list would end up empty.
  std::erase(list, r1Again);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0] == r2);
}

TEST_F(RefTest, ComponentsInChildrenFindsActiveOnesUnlessAskedForAll) {
  Node& root = scene().CreateNode("R");
  Node& on = root.CreateChild("On");
  Node& off = root.CreateChild("Off");
  off.SetActive(false);
  auto* a = on.AddComponent<Plain>();
  auto* b = off.AddComponent<Plain>();
  std::vector<Plain*> found;
  root.GetComponentsInChildren<Plain>(found);
  EXPECT_EQ(found, (std::vector<Plain*>{a}));
  found.clear();
  root.GetComponentsInChildren<Plain>(found, true);
  EXPECT_EQ(found, (std::vector<Plain*>{a, b}));
  EXPECT_EQ(root.GetComponentInChildren<Plain>(), a);
  // The search includes the node it starts from: b sits on the inactive node itself and is passed
  // over unless inactive ones are asked for.
  EXPECT_EQ(off.GetComponentInChildren<Plain>(), nullptr);
  EXPECT_EQ(off.GetComponentInChildren<Plain>(true), b);
}

}  // namespace
