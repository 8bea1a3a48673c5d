/*
 * Checks how a world creates, finds and unloads scenes, how nodes change scene with their parent,
 * and how templates build nodes. Recorder components write their label and callback, such as
 * "E.OnDestroy", into the fixture's journal, which a test clears just before the act it wants to
 * look at. Unloading destroys the scene's nodes at once, while starts, updates and queued
 * destructions wait for Step(). Ref handles tell whether a node or component survived, because
 * plain references to it dangle after the unload.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RecorderComponent.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using platform::Scene;
using scenetest::Journal;
using scenetest::Recorder;

namespace {

class SceneTest : public TestWorld {
 protected:
  // The world must go while the journal still exists: components torn down here may write their
  // last entries into it. The base destructor would run after the journal member is gone.
  ~SceneTest() override { DestroyWorld(); }
  Journal journal;
};

TEST_F(SceneTest, FirstSceneExistsAndCannotBeUnloaded) {
  Scene& first = world().FirstScene();
  EXPECT_TRUE(first.IsFirst());
  EXPECT_EQ(world().Scenes().size(), 1u);
  first.CreateNode("Manager");
  EXPECT_FALSE(world().UnloadScene(first));
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "cannot be unloaded"));
  EXPECT_NE(first.Find("Manager"), nullptr);
}

TEST_F(SceneTest, UnloadDestroysEverythingUnderItAndNothingElse) {
  Node& manager = scene().CreateNode("Manager");
  manager.AddComponent<Recorder>("M", journal);
  Scene& level = world().CreateScene("Frontier");
  EXPECT_FALSE(level.IsFirst());
  EXPECT_EQ(world().FindScene("Frontier"), &level);
  Node& root = level.CreateNode("Level");
  Node& enemy = root.CreateChild("Enemy");
  enemy.AddComponent<Recorder>("E", journal);
  Node& other = level.CreateNode("Other");
  other.AddComponent<Recorder>("O", journal);
  // These handles read false once their target is destroyed, so they may be tested after the
  // unload; root, enemy, other and level may not be touched then.
  Ref<Node> rRoot(&root), rEnemy(&enemy), rOther(&other), rManager(&manager);
  Step();
  journal.clear();

  EXPECT_TRUE(world().UnloadScene(level));
  // Components go in the order their nodes were made, and one finishes OnDisable and OnDestroy
  // before the next begins. Root carries no recorder and leaves no entry.
  EXPECT_EQ(journal, (Journal{"E.OnDisable", "E.OnDestroy", "O.OnDisable", "O.OnDestroy"}));
  EXPECT_FALSE(rRoot);
  EXPECT_FALSE(rEnemy);
  EXPECT_FALSE(rOther);
  EXPECT_TRUE(rManager);
  EXPECT_EQ(world().FindScene("Frontier"), nullptr);
  EXPECT_EQ(world().Scenes().size(), 1u);
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"M.Update"}));
}

TEST_F(SceneTest, NodesBelongToTheSceneOfTheirRoot) {
  Scene& level = world().CreateScene("RougeMap1");
  Node& player = level.CreateNode("Player");
  Node& gun = player.CreateChild("Gun");
  EXPECT_EQ(&gun.GetScene(), &level);
  Node& keeper = scene().CreateNode("GameManager");
  // The gun isn't moved itself: its scene follows from the top of its chain, so it changes along
  // with the player.
  player.SetParent(&keeper);
  EXPECT_EQ(&player.GetScene(), &scene());
  EXPECT_EQ(&gun.GetScene(), &scene());
  Ref<Node> rPlayer(&player);
  world().UnloadScene(level);
  EXPECT_TRUE(rPlayer);  // moved out before the unload
  Scene& next = world().CreateScene("RougeMap2");
  player.SetParent(&next.CreateNode("Level"));
  EXPECT_EQ(&gun.GetScene(), &next);
  world().UnloadScene(next);
  EXPECT_FALSE(rPlayer);
}

TEST_F(SceneTest, UnloadDuringAFrameIsSafe) {
  Scene& level = world().CreateScene("Arena");
  auto* a = level.CreateNode("A").AddComponent<Recorder>("A", journal);
  level.CreateNode("B").AddComponent<Recorder>("B", journal);
  // The callback destroys the scene that holds the very component running it, B included. The next
  // frame must find neither of them left to update.
  a->onUpdate = [&level](Recorder& self) { self.GetWorld().UnloadScene(level); };
  Step();
  EXPECT_EQ(world().Scenes().size(), 1u);
  journal.clear();
  Step();
  EXPECT_TRUE(journal.empty());
}

// Worlds share nothing: what one registers or holds, another never sees.
TEST_F(SceneTest, WorldsShareNoTemplatesOrScenes) {
  world().GetTemplates().Register("Prefabs/GameCore/Enemy",
                                  [](Node& parent) -> Node& { return parent.CreateChild("E"); });
  world().CreateScene("Frontier");
  platform::World other;
  EXPECT_FALSE(other.GetTemplates().Has("Prefabs/GameCore/Enemy"));
  EXPECT_EQ(other.FindScene("Frontier"), nullptr);
  EXPECT_NE(&other.FirstScene(), &scene());
  EXPECT_TRUE(world().GetTemplates().Has("Prefabs/GameCore/Enemy"));
}

TEST_F(SceneTest, ScenesCanBeCreatedAndFoundByName) {
  world().CreateScene("A");
  world().CreateScene("B");
  ASSERT_NE(world().FindScene("B"), nullptr);
  EXPECT_EQ(world().FindScene("B")->Name(), "B");
  EXPECT_EQ(world().FindScene("C"), nullptr);
  // The first scene counts too: 1 + A + B = 3.
  EXPECT_EQ(world().Scenes().size(), 3u);
}

TEST_F(SceneTest, SceneRootCannotBeDestroyedOrReparented) {
  world().DestroyImmediate(scene().Root());
  world().Destroy(scene().Root());
  scene().Root().SetParent(&scene().CreateNode("X"));
  // Destroy() takes effect during a frame, so a wrongly accepted request on the root would show up
  // only after this step.
  Step();
  EXPECT_TRUE(scene().Root().Alive());
  EXPECT_EQ(scene().Root().Parent(), nullptr);
}

class Marker final : public platform::Component {
 public:
  explicit Marker(int v) : value(v) {}
  int value;
};

TEST_F(SceneTest, TemplatesInstantiateUnderTheParent) {
  world().GetTemplates().Register("Prefabs/GameCore/Enemy", [](Node& parent) -> Node& {
    Node& n = parent.CreateChild("Enemy");
    n.AddComponent<Marker>(7);
    n.CreateChild("Body");
    return n;
  });
  EXPECT_TRUE(world().GetTemplates().Has("Prefabs/GameCore/Enemy"));
  EXPECT_FALSE(world().GetTemplates().Has("Prefabs/GameCore/Player"));
  Node& parent = scene().CreateNode("Enemies");
  parent.SetLocalPosition({10, 0, 0});
  Node* e = world().GetTemplates().Instantiate("Prefabs/GameCore/Enemy", parent);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Parent(), &parent);
  const Marker* marker = e->GetComponent<Marker>();
  // EXPECT carries on after a failure, so a missing marker is read as -1 and reported instead of
  // being dereferenced.
  EXPECT_EQ(marker != nullptr ? marker->value : -1, 7);
  EXPECT_NE(e->Find("Body"), nullptr);
  Node* placed =
      world().GetTemplates().Instantiate("Prefabs/GameCore/Enemy", parent, {3, 4, 0}, {0, 0, 90});
  ASSERT_NE(placed, nullptr);
  EXPECT_NEAR(placed->Position().x, 3, 1e-5);
  EXPECT_NEAR(placed->Position().y, 4, 1e-5);
  EXPECT_NEAR(placed->Euler().z, 90, 1e-5);
  // The position passed in is in world space: under a parent at x = 10, world x = 3 becomes local
  // 3 - 10 = -7.
  EXPECT_NEAR(placed->LocalPosition().x, -7, 1e-5);
}

TEST_F(SceneTest, MissingTemplateLogsItsPath) {
  Node& parent = scene().CreateNode("P");
  EXPECT_EQ(world().GetTemplates().Instantiate("Prefabs/GameCore/VedioPrefab", parent), nullptr);
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "Prefabs/GameCore/VedioPrefab"));
  EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(SceneTest, UnloadTakesComponentsOnTheSceneRootToo) {
  Scene& level = world().CreateScene("Frontier");
  auto* onRoot = level.Root().AddComponent<Recorder>("R", journal);
  level.CreateNode("N").AddComponent<Recorder>("N", journal);
  Ref<Recorder> ref(onRoot);
  Step();
  journal.clear();
  ASSERT_TRUE(world().UnloadScene(level));
  EXPECT_FALSE(ref);
  // Counting leaves the order between the root and N open but still catches a component destroyed
  // twice.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.OnDestroy"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "N.OnDestroy"), 1);
  journal.clear();
  Step(2);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty journal.
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_EQ(world().ComponentCount(), 0u);
}

TEST_F(SceneTest, UnloadWithDestructionsQueuedInsideAndOutsideTheScene) {
  Scene& level = world().CreateScene("Frontier");
  Node& enemy = level.CreateNode("Enemy");
  enemy.AddComponent<Recorder>("E", journal);
  Node& bullet = scene().CreateNode("Bullet");
  bullet.AddComponent<Recorder>("B", journal);
  Node& keeper = scene().CreateNode("Keeper");
  keeper.AddComponent<Recorder>("K", journal);
  Step();
  enemy.Destroy();
  bullet.Destroy();
  journal.clear();
  ASSERT_TRUE(world().UnloadScene(level));
  // The enemy's own queued destruction must not add a second pair of entries, and the bullet,
  // queued in another scene, must not be swept along.
  EXPECT_EQ(journal, (Journal{"E.OnDisable", "E.OnDestroy"}));
  journal.clear();
  Step();
  // The bullet still gets its update in the frame that destroys it, since the queue is worked off
  // after the updates. The enemy's old request must have no effect here.
  EXPECT_EQ(journal, (Journal{"B.Update", "K.Update", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_EQ(scene().Find("Keeper"), &keeper);
}

TEST_F(SceneTest, ReparentingIntoAnotherSceneKeepsTheWorldPose) {
  Scene& level = world().CreateScene("RougeMap1");
  Node& holder = level.CreateNode("Holder");
  holder.SetLocalPosition({5, -2, 0});
  holder.SetLocalEuler({0, 0, 40});
  holder.SetLocalScale({-1, 2, 1});
  Node& gun = holder.CreateChild("Gun");
  gun.SetLocalPosition({1, 1, 0});
  gun.SetLocalEuler({0, 0, 15});
  auto* rec = gun.AddComponent<Recorder>("G", journal);
  // Taken before the move as the values to keep. The position is about (2.95, -1.11): local (1, 1)
  // scaled to (-1, 2), turned by 40 degrees, then shifted by (5, -2).
  const platform::Vec3 position = gun.Position(), euler = gun.Euler(), scale = gun.LossyScale();

  Node& hand = scene().CreateNode("Player").CreateChild("Hand");
  hand.Parent()->SetLocalPosition({-3, 4, 0});
  hand.SetLocalEuler({0, 0, -70});
  // With true the local values are worked out anew against the hand, which has another position
  // and rotation and no mirroring.
  gun.SetParent(&hand, true);
  EXPECT_EQ(&gun.GetScene(), &scene());
  EXPECT_NEAR(gun.Position().x, position.x, 1e-4);
  EXPECT_NEAR(gun.Position().y, position.y, 1e-4);
  EXPECT_NEAR(gun.Euler().z, euler.z, 1e-4);
  EXPECT_NEAR(gun.LossyScale().x, scale.x, 1e-4);
  EXPECT_NEAR(gun.LossyScale().y, scale.y, 1e-4);

  Ref<Recorder> ref(rec);
  world().UnloadScene(level);
  EXPECT_TRUE(ref) << "it left the level before the level went";
  journal.clear();
  Step();
  // No frame ran before the move, so Start was still due; it comes once, right before the first
  // Update, in the new scene.
  EXPECT_EQ(journal, (Journal{"G.Start", "G.Update"}));
}

}  // namespace
