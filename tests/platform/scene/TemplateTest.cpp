// Templates and OnInstantiated: a component built by a template finds its siblings and children
// whatever order the factory made them in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Vec3;

namespace {

// Lets components that take no constructor arguments reach the journal of the running test. It is
// null outside a fixture's lifetime, and Note() then drops the entry.
std::vector<std::string>* gJournal = nullptr;

void Note(std::string entry) {
  if (gJournal) gJournal->push_back(std::move(entry));
}

class Body final : public platform::Component {};

// Looks for a Body beside it and below it, in Awake and in OnInstantiated.
class Weapon final : public platform::Component {
 public:
  // These fields keep what the lookups gave at the moment of each callback, so a test can read
  // them after the node is complete.
  bool bodyInAwake = false;
  bool bodyWhenInstantiated = false;
  bool muzzleWhenInstantiated = false;
  Vec3 positionWhenInstantiated{};
  int instantiatedCalls = 0;

 protected:
  // On an active node this runs inside AddComponent, so it sees only the siblings added before it.
  void Awake() override {
    bodyInAwake = GetNode().GetComponent<Body>() != nullptr;
    Note(GetNode().Name() + ".Awake");
  }
  void OnInstantiated() override {
    ++instantiatedCalls;
    bodyWhenInstantiated = GetNode().GetComponent<Body>() != nullptr;
    // True only if the child exists and already has its own Body, so it proves that the child's
    // components are in place too.
    muzzleWhenInstantiated = GetNode().Find("Muzzle") != nullptr &&
                             GetNode().Find("Muzzle")->GetComponent<Body>() != nullptr;
    positionWhenInstantiated = GetNode().Position();
    Note(GetNode().Name() + ".OnInstantiated");
  }
};

class TemplateTest : public TestWorld {
 protected:
  TemplateTest() { gJournal = &journal; }
  // The world goes first because its components may still call Note(); then the pointer is
  // cleared, before the journal member itself is destroyed.
  ~TemplateTest() override {
    DestroyWorld();
    gJournal = nullptr;
  }
  platform::Templates& templates() { return world().GetTemplates(); }
  std::vector<std::string> journal;
};

TEST_F(TemplateTest, AComponentFindsItsSiblingsWhateverOrderTheFactoryAddedThem) {
  struct Case {
    const char* name;
    bool weaponFirst;
  };
  for (const Case c : {Case{"weapon first", true}, Case{"body first", false}}) {
    // The second pass registers the same name again and must get the new factory, as it expects
    // the opposite result from Awake.
    templates().Register("Gun", [&c](Node& parent) -> Node& {
      Node& gun = parent.CreateChild("Gun");
      if (c.weaponFirst) gun.AddComponent<Weapon>();
      gun.AddComponent<Body>();
      if (!c.weaponFirst) gun.AddComponent<Weapon>();
      gun.CreateChild("Muzzle").AddComponent<Body>();  // a child made after both
      return gun;
    });
    Node& parent = scene().CreateNode("Holder");
    Node* gun = templates().Instantiate("Gun", parent, {3, 4, 0}, {0, 0, 0});
    ASSERT_NE(gun, nullptr) << c.name;
    const Weapon* w = gun->GetComponent<Weapon>();
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->bodyInAwake, !c.weaponFirst) << c.name;  // why Awake is not the place
    EXPECT_TRUE(w->bodyWhenInstantiated) << c.name;
    EXPECT_TRUE(w->muzzleWhenInstantiated) << c.name;
    EXPECT_NEAR(w->positionWhenInstantiated.x, 3, 1e-5) << c.name << ": placed before the call";
    EXPECT_NEAR(w->positionWhenInstantiated.y, 4, 1e-5) << c.name;
    EXPECT_EQ(w->instantiatedCalls, 1) << c.name;
    Step(2);
    EXPECT_EQ(w->instantiatedCalls, 1) << c.name << ": once, never again";
  }
}

TEST_F(TemplateTest, InactiveNodesGetItBeforeAwakeAndCodeBuiltComponentsNever) {
  templates().Register("Crate", [](Node& parent) -> Node& {
    Node& crate = parent.CreateChild("Crate");
    Node& lid = crate.CreateChild("Lid");
    // The lid must be inactive before the weapon is added; otherwise Awake would run inside
    // AddComponent and come first in the journal.
    lid.SetActive(false);
    lid.AddComponent<Weapon>();
    lid.AddComponent<Body>();
    return crate;
  });
  Node* crate = templates().Instantiate("Crate", scene().CreateNode("P"));
  ASSERT_NE(crate, nullptr);
  const Weapon* w = crate->Find("Lid")->GetComponent<Weapon>();
  EXPECT_TRUE(w->bodyWhenInstantiated);
  // OnInstantiated doesn't depend on the node being active, while Awake is held back until it is.
  EXPECT_EQ(journal, (std::vector<std::string>{"Lid.OnInstantiated"}));
  // Activation runs Awake at once, without a Step, and doesn't repeat OnInstantiated.
  crate->Find("Lid")->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"Lid.OnInstantiated", "Lid.Awake"}));
  EXPECT_EQ(w->instantiatedCalls, 1);

  Node& handMade = scene().CreateNode("HandMade");
  const Weapon* plain = handMade.AddComponent<Weapon>();
  Step(2);
  // AddComponent outside a template never leads to the callback, not even after frames have
  // passed.
  EXPECT_EQ(plain->instantiatedCalls, 0);
}

TEST_F(TemplateTest, NestedTemplatesWaitForTheOutermostOne) {
  templates().Register("Gun", [](Node& parent) -> Node& {
    Node& gun = parent.CreateChild("Gun");
    gun.AddComponent<Weapon>();
    return gun;
  });
  templates().Register("Soldier", [this](Node& parent) -> Node& {
    Node& soldier = parent.CreateChild("Soldier");
    // This returns with the gun built and awake but not yet notified: its callback waits until the
    // Soldier factory has returned.
    templates().Instantiate("Gun", soldier);
    // Made elsewhere than under the outer root: still notified when the outer one is done.
    templates().Instantiate("Gun", scene().CreateNode("Rack"));
    Note("Soldier.FactoryDone");
    soldier.AddComponent<Weapon>();
    soldier.AddComponent<Body>();
    return soldier;
  });
  Node* soldier = templates().Instantiate("Soldier", scene().CreateNode("P"));
  ASSERT_NE(soldier, nullptr);
  // Both guns wake while the factory runs, before its note; the soldier's weapon is added after
  // the note and wakes then. The callbacks follow, with the outer root's ahead of the guns',
  // although the guns were made earlier. Both guns share a name, so the journal can't tell them
  // apart; the count on Rack/Gun below covers the one outside the soldier.
  EXPECT_EQ(journal, (std::vector<std::string>{"Gun.Awake", "Gun.Awake", "Soldier.FactoryDone",
                                               "Soldier.Awake", "Soldier.OnInstantiated",
                                               "Gun.OnInstantiated", "Gun.OnInstantiated"}));
  EXPECT_TRUE(soldier->GetComponent<Weapon>()->bodyWhenInstantiated);
  EXPECT_EQ(scene().Find("Rack/Gun")->GetComponent<Weapon>()->instantiatedCalls, 1);
}

// A hook that destroys what was just made leaves nothing behind to call, and the caller gets no
// pointer to a dead node.
class SelfDestroying final : public platform::Component {
 protected:
  // Destroys the node while callbacks for that same node are still being handed out.
  void OnInstantiated() override { GetWorld().DestroyImmediate(GetNode()); }
};

TEST_F(TemplateTest, AHookThatDestroysTheNewNodeYieldsNoNode) {
  templates().Register("Mine", [](Node& parent) -> Node& {
    Node& mine = parent.CreateChild("Mine");
    // Added before the weapon so that its callback comes first and the weapon's is still pending
    // when the node goes.
    mine.AddComponent<SelfDestroying>();
    mine.AddComponent<Weapon>();  // never called: its node is gone
    return mine;
  });
  Node& parent = scene().CreateNode("P");
  EXPECT_EQ(templates().Instantiate("Mine", parent), nullptr);
  EXPECT_EQ(parent.ChildCount(), 0u);
  // The weapon woke inside AddComponent, which explains the one entry; no OnInstantiated follows
  // it.
  EXPECT_EQ(journal, (std::vector<std::string>{"Mine.Awake"}));
  // A whole frame must also run without touching the destroyed node.
  Step();
}

}  // namespace
