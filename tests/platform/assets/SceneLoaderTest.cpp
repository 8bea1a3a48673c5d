/*
 * Drives SceneLoader through a world that is stepped frame by frame, and watches the operations
 * that LoadAsync and UnloadAsync return. A game registers a builder under a scene name, optionally
 * with a preparer; a load runs the preparer, waits while allowSceneActivation is false, then
 * creates the scene and runs the builder. Accepted operations advance only while frames run,
 * whereas requests that cannot work come back already done and failed. The fixture registers
 * "Arena", whose one node carries a Probe, so builds_ and counts_ tell how often the scene was
 * built, woken and destroyed.
 */
#include "platform/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetsTestData.h"
#include "platform/assets/LoadedCache.h"
#include "platform/assets/MapReader.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// Counts the lifecycle calls it gets.
struct Probe final : Component {
  // The counts live outside the component, so destroy can still be read after the probe itself is
  // gone.
  struct Counts {
    int awake = 0, enable = 0, start = 0, update = 0, destroy = 0;
  };
  explicit Probe(Counts& counts) : counts_(counts) {}
  void Awake() override { ++counts_.awake; }
  void OnEnable() override { ++counts_.enable; }
  void Start() override { ++counts_.start; }
  void Update() override { ++counts_.update; }
  void OnDestroy() override { ++counts_.destroy; }
  Counts& counts_;
};

// Registers "Arena" in the constructor, so a test starts with it known to the fixture's world. The
// builder belongs to that world and is lost when a test calls RestartWorld.
class SceneLoaderTest : public TestWorld {
 protected:
  SceneLoaderTest() {
    SceneLoader::Of(world()).Register("Arena", [this](Scene& scene) {
      // Counts runs of the builder separately from the probe's Awake, so a test can tell "not
      // built" from "built but not woken".
      ++builds_;
      Node& node = scene.CreateNode("Player");
      node.AddComponent<Probe>(counts_);
    });
  }
  // Asks the world and not the operation, which lets tests check that both agree on whether the
  // scene exists.
  Scene* Loaded(std::string_view name) { return world().FindScene(name); }

  Probe::Counts counts_;
  int builds_ = 0;
};

TEST_F(SceneLoaderTest, LoadSpreadsOverFramesAndActivates) {
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Arena");
  ASSERT_NE(op, nullptr);
  // LoadAsync only queues the work: no frame has run yet, so progress is 0 and the operation is
  // open.
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  EXPECT_EQ(op->SceneName(), "Arena");
  EXPECT_FALSE(op->IsUnload());

  std::vector<float> progress;
  int frames = 0;
  // The limit of 20 frames keeps a load that never finishes from hanging the test; the assertion
  // after the loop then reports it.
  while (!op->IsDone() && frames < 20) {
    Step();
    ++frames;
    progress.push_back(op->Progress());
  }
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed()) << op->Error();
  EXPECT_GE(frames, 3) << "read, build and activation take separate frames";
  // Neighbouring values may be equal, since a frame need not move the progress, but it must never
  // go back.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(op->GetScene(), Loaded("Arena"));
  EXPECT_NE(op->GetScene()->Find("Player"), nullptr);
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(counts_.awake, 1);
  EXPECT_EQ(counts_.enable, 1);
  // In the frame that finishes the load, the new components may or may not have started, so both
  // counts may still be 0. What is ruled out is an Update without a Start.
  EXPECT_LE(counts_.update, counts_.start) << "Start comes before the first Update";

  // One more frame settles it: by its end Start has run exactly once and Update at least once.
  Step();
  EXPECT_EQ(counts_.start, 1);
  EXPECT_GE(counts_.update, 1);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(SceneLoaderTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Arena");
  op->allowSceneActivation = false;
  // An unheld load of this scene is done within 4 frames in the tests below, so after 30 it can
  // only be the flag that keeps this one open.
  Step(30);
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_EQ(op->GetScene(), nullptr) << "no scene is handed out before it is done";
  EXPECT_EQ(Loaded("Arena"), nullptr) << "a held scene does not exist yet";
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(counts_.awake, 0) << "nothing in it wakes before activation";

  op->allowSceneActivation = true;
  // A single frame is enough, because the work before activation was finished while the load was
  // held.
  Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(counts_.awake, 1);
  EXPECT_EQ(op->GetScene(), Loaded("Arena"));
  // Further frames must not pick the finished operation up again and build a second scene.
  Step(3);
  EXPECT_EQ(builds_, 1) << "built once";
}

TEST_F(SceneLoaderTest, AHeldLoadDoesNotBlockOthers) {
  int secondBuilds = 0;
  SceneLoader::Of(world()).Register("Second", [&](Scene&) { ++secondBuilds; });
  // The held load is requested first, so a loader that worked strictly in order would never reach
  // "Second".
  SceneOperationPtr held = SceneLoader::LoadAsync(world(), "Arena");
  held->allowSceneActivation = false;
  SceneOperationPtr other = SceneLoader::LoadAsync(world(), "Second");
  Step(5);
  EXPECT_FALSE(held->IsDone());
  EXPECT_TRUE(other->IsDone());
  EXPECT_FALSE(other->Failed());
  EXPECT_EQ(secondBuilds, 1);
}

TEST_F(SceneLoaderTest, UnknownSceneFinishesWithAnErrorNamingIt) {
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "NoSuchLevel");
  ASSERT_NE(op, nullptr);
  // No frame has run yet: an unknown name fails inside the call. The caller still gets an
  // operation to ask, not a null pointer.
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_NE(op->Error().find("NoSuchLevel"), std::string::npos);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "NoSuchLevel"));
  EXPECT_EQ(op->GetScene(), nullptr);
  Step(3);
  EXPECT_EQ(Loaded("NoSuchLevel"), nullptr);
  // The 1 is the world's first scene; the failed load must not leave an empty one behind.
  EXPECT_EQ(world().Scenes().size(), 1u);
}

TEST_F(SceneLoaderTest, UnloadRemovesTheSceneInALaterFrame) {
  SceneOperationPtr load = SceneLoader::LoadAsync(world(), "Arena");
  // Four frames are enough for an unheld load, and the tests below rely on the same number.
  Step(4);
  ASSERT_TRUE(load->IsDone());
  // A Ref does not keep the scene alive; it tests false once the scene is destroyed, which the end
  // of this test checks.
  Ref<Scene> scene = load->GetScene();
  ASSERT_NE(scene, nullptr);

  SceneOperationPtr unload = SceneLoader::UnloadAsync(world(), *scene);
  EXPECT_TRUE(unload->IsUnload());
  // The call only requests the unload. The scene stays in the world until the next frame, so code
  // running in the current frame can still use it.
  EXPECT_FALSE(unload->IsDone());
  EXPECT_FLOAT_EQ(unload->Progress(), 0.0f);
  EXPECT_NE(Loaded("Arena"), nullptr);
  Step();
  EXPECT_TRUE(unload->IsDone());
  EXPECT_FALSE(unload->Failed()) << unload->Error();
  EXPECT_FLOAT_EQ(unload->Progress(), 1.0f);
  EXPECT_EQ(Loaded("Arena"), nullptr);
  EXPECT_EQ(counts_.destroy, 1);
  EXPECT_EQ(unload->GetScene(), nullptr);
  // The load's handle, and a copy kept of it, now say the scene is gone.
  EXPECT_FALSE(scene);
  EXPECT_FALSE(load->GetScene());
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// Builders belong to a world: what the game's world registers is unknown to a test's world and
// the other way round, and a world's builders go with it.
TEST_F(SceneLoaderTest, EachWorldKnowsOnlyItsOwnBuilders) {
  EXPECT_TRUE(SceneLoader::Of(world()).IsRegistered("Arena"));
  int otherBuilds = 0;
  {
    World other;
    EXPECT_FALSE(SceneLoader::Of(other).IsRegistered("Arena"));
    // The name is registered in the fixture's world but not in this one, so the load fails at
    // once.
    SceneOperationPtr unknown = SceneLoader::LoadAsync(other, "Arena");
    EXPECT_TRUE(unknown->Failed());
    SceneLoader::Of(other).Register("Second", [&](Scene&) { ++otherBuilds; });
    SceneOperationPtr second = SceneLoader::LoadAsync(other, "Second");
    // Step drives the fixture's world only, so this one has to be given its frames by hand, at a
    // sixtieth of a second each.
    for (int i = 0; i < 4; ++i) other.Frame(1.0f / 60);
    EXPECT_TRUE(second->IsDone() && !second->Failed()) << second->Error();
  }
  EXPECT_EQ(otherBuilds, 1);
  EXPECT_FALSE(SceneLoader::Of(world()).IsRegistered("Second"));
  // Neither the other world's registration nor its end may disturb the builder registered here.
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  EXPECT_TRUE(op->GetScene());
  EXPECT_EQ(builds_, 1);
}

// However the scene goes (the world's own unload, or the world itself), a load kept longer than
// its scene hands out a handle that tests absent, never a dangling scene.
TEST_F(SceneLoaderTest, TheLoadsHandleTestsAbsentOnceTheSceneIsGone) {
  SceneOperationPtr load = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  ASSERT_TRUE(load->GetScene());
  // Unloads through the world directly, with no unload operation involved, so the load's handle
  // has to notice by itself.
  ASSERT_TRUE(world().UnloadScene(*load->GetScene()));
  EXPECT_FALSE(load->GetScene());
  Step();  // the scene's memory goes at the end of this frame
  EXPECT_FALSE(load->GetScene());

  // Both are declared outside the block in order to outlive the world that the scene belongs to.
  SceneOperationPtr fromOther;
  Ref<Scene> otherScene;
  {
    World other;
    // The fixture's "Arena" is unknown to this world, so it needs a builder of its own; an empty
    // one will do.
    SceneLoader::Of(other).Register("Arena", [](Scene&) {});
    fromOther = SceneLoader::LoadAsync(other, "Arena");
    for (int i = 0; i < 4; ++i) other.Frame(1.0f / 60);
    otherScene = fromOther->GetScene();
    ASSERT_TRUE(otherScene);
    EXPECT_EQ(otherScene->Name(), "Arena");
  }
  EXPECT_FALSE(otherScene);
  EXPECT_FALSE(fromOther->GetScene());
}

TEST_F(SceneLoaderTest, UnloadByNameTakesTheOldSceneWhenTheSameMapLoadsAgain) {
  SceneOperationPtr first = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  ASSERT_NE(first->GetScene(), nullptr);
  // A restart: the old level starts unloading and the same map loads side by side.
  SceneOperationPtr unload = SceneLoader::UnloadAsync(world(), "Arena");
  SceneOperationPtr again = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  EXPECT_TRUE(unload->IsDone());
  EXPECT_FALSE(unload->Failed()) << unload->Error();
  ASSERT_TRUE(again->IsDone());
  ASSERT_NE(again->GetScene(), nullptr);
  // The two are the world's first scene and the new "Arena".
  EXPECT_EQ(world().Scenes().size(), 2u);
  EXPECT_EQ(world().FindScene("Arena"), again->GetScene());
  EXPECT_EQ(counts_.destroy, 1) << "only the old level went";

  // No scene has this name, so the operation is already done and failed when the call returns.
  SceneOperationPtr none = SceneLoader::UnloadAsync(world(), "Frontier");
  EXPECT_TRUE(none->IsDone());
  EXPECT_TRUE(none->Failed());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "\"Frontier\""));
}

TEST_F(SceneLoaderTest, TheFirstSceneIsRefused) {
  SceneOperationPtr op = SceneLoader::UnloadAsync(world(), world().FirstScene());
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "first scene"));
  // The refusal came back at once; these frames make sure that no unload was queued all the same.
  Step(2);
  EXPECT_EQ(world().Scenes().size(), 1u);
}

TEST_F(SceneLoaderTest, UnloadingTwiceFailsTheSecondQuietlyForTheWorld) {
  SceneOperationPtr load = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  ASSERT_NE(load->GetScene(), nullptr);
  SceneOperationPtr first = SceneLoader::UnloadAsync(world(), *load->GetScene());
  // No frame has run since the first request, so the scene still exists and the handle may be
  // dereferenced. Both requests are therefore pending when the next frame starts.
  SceneOperationPtr second = SceneLoader::UnloadAsync(world(), *load->GetScene());
  Step();
  EXPECT_TRUE(first->IsDone());
  EXPECT_FALSE(first->Failed());
  EXPECT_TRUE(second->IsDone());
  // The first operation removed the scene, so the second finds nothing to unload. It reports that
  // by name, and the probe is not destroyed a second time.
  EXPECT_TRUE(second->Failed());
  EXPECT_NE(second->Error().find("Arena"), std::string::npos);
  EXPECT_EQ(counts_.destroy, 1);
}

TEST_F(SceneLoaderTest, ThePreparerRunsBeforeTheHoldAndTheBuilderAfter) {
  std::vector<std::string> order;
  // The third argument is the preparer. It gets no scene, because none exists at that stage.
  SceneLoader::Of(world()).Register(
      "Second", [&](Scene&) { order.push_back("build"); },
      [&] {
        order.push_back("prepare");
        // A string without text lets the load go on; the next test returns a message instead and
        // the load fails with it.
        return std::string();
      });
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Second");
  op->allowSceneActivation = false;
  Step(5);
  // Although the load is held, the preparer has already run. Slow reading can thus be finished in
  // advance, leaving only the build for the activation frame.
  EXPECT_EQ(order, (std::vector<std::string>{"prepare"}));
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  op->allowSceneActivation = true;
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"prepare", "build"}));
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
}

TEST_F(SceneLoaderTest, APreparerMayRefuseTheLoad) {
  bool built = false;
  SceneLoader::Of(world()).Register(
      "Second", [&](Scene&) { built = true; },
      [] { return std::string("Second.tmj: no layer \"Walls\""); });
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Second");
  Step(5);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  // The preparer's message is passed on in the operation's error and also written to the log, so
  // the cause is visible even to a caller that never looks at the operation.
  EXPECT_NE(op->Error().find("Second.tmj: no layer \"Walls\""), std::string::npos);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "no layer \"Walls\""));
  EXPECT_FALSE(built);
  EXPECT_EQ(Loaded("Second"), nullptr);
}

TEST_F(SceneLoaderTest, UnregisteringWhileLoadingFailsTheLoad) {
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Arena");
  op->allowSceneActivation = false;
  // Gives the load time to reach the hold, so the builder disappears after the load was accepted
  // but before it is needed.
  Step(3);
  SceneLoader::Of(world()).Unregister("Arena");
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->IsDone());
  // Having been known when the load was requested is not enough: the name must still be registered
  // at activation.
  EXPECT_TRUE(op->Failed());
  EXPECT_EQ(Loaded("Arena"), nullptr);
  EXPECT_EQ(builds_, 0);
}

TEST_F(SceneLoaderTest, ABuilderThatThrowsLeavesNoHalfScene) {
  // Throws only after creating a node, so there is a partly built scene to clean up.
  SceneLoader::Of(world()).Register("Broken", [](Scene& scene) {
    scene.CreateNode("Half");
    throw std::runtime_error("map has no start point");
  });
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Broken");
  // The exception must not escape from the frame; it ends up as the operation's error, which
  // carries both the exception's text and the scene's name.
  Step(5);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_NE(op->Error().find("map has no start point"), std::string::npos);
  EXPECT_NE(op->Error().find("Broken"), std::string::npos);
  EXPECT_EQ(Loaded("Broken"), nullptr);
}

TEST_F(SceneLoaderTest, ABuilderMayStartAnotherLoad) {
  // The builder writes to this by reference, so that the test can follow the second load after the
  // builder has returned.
  SceneOperationPtr inner;
  // LoadAsync is called here while the loader is itself busy activating "Nested", so its list of
  // operations must tolerate being added to at that moment.
  SceneLoader::Of(world()).Register(
      "Nested", [&](Scene&) { inner = SceneLoader::LoadAsync(world(), "Arena"); });
  SceneOperationPtr outer = SceneLoader::LoadAsync(world(), "Nested");
  // Covers two loads one after the other, since the inner one is requested only when the outer one
  // is activated.
  Step(10);
  EXPECT_TRUE(outer->IsDone());
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->IsDone());
  EXPECT_FALSE(inner->Failed());
  // The world's first scene, "Nested" and "Arena" make 3.
  EXPECT_EQ(world().Scenes().size(), 3u);
}

TEST_F(SceneLoaderTest, ClosingTheWorldFinishesPendingOperations) {
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Arena");
  op->allowSceneActivation = false;
  // Leaves the operation waiting at the hold, so the world closes with the load unfinished.
  Step(3);
  RestartWorld();
  // The test still owns the operation after its world is gone. Closing the world must finish it as
  // failed, or code waiting for IsDone would wait forever.
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_EQ(op->GetScene(), nullptr);
  // The builders went with the old world; the new one loads what it registers, on its own.
  EXPECT_FALSE(SceneLoader::Of(world()).IsRegistered("Arena"));
  SceneLoader::Of(world()).Register("Arena", [](Scene&) {});
  SceneOperationPtr again = SceneLoader::LoadAsync(world(), "Arena");
  Step(4);
  EXPECT_TRUE(again->IsDone());
  EXPECT_FALSE(again->Failed());
}

// What a level's builder looks like: read the map, check it, make nodes at its points.
TEST_F(SceneLoaderTest, ABuilderBuildsFromItsMap) {
  // Must last until the load is done: the builder reads the map during a later frame, not when it
  // is registered.
  ScopedAssetsRoot root;
  SceneLoader::Of(world()).Register("FromMap", [](Scene& scene) {
    MapResult map = MapReader::ReadScene("Good");
    // Returning early is not a failure for the loader, which sees a normal return, so the error
    // logged here is what the last check of this test would catch.
    if (!map) {
      Log::Error(map.error());
      return;
    }
    // Gathers what is missing over several requests, so one message can name the lot instead of
    // stopping at the first.
    MapRequirements need(map.value());
    const auto walls = need.RequireObjectsOfType("Walls", "Wall");
    const MapObject* start = need.RequireObject("Spawns", "StartPoint");
    // This check must come before start is used below, because a required object that was not
    // found gives no valid pointer.
    if (!need.Ok()) {
      Log::Error(need.Message());
      return;
    }
    for (const MapObject* wall : walls) {
      // The node takes the name of its map object, which is how the test can look up "WallB"
      // afterwards.
      scene.CreateNode(wall->name).SetPosition(Vec3(wall->center));
    }
    scene.CreateNode("Start").SetPosition(Vec3(start->center));
  });
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "FromMap");
  Step(4);
  ASSERT_TRUE(op->IsDone());
  ASSERT_NE(op->GetScene(), nullptr);
  Node* wall = op->GetScene()->Find("WallB");
  ASSERT_NE(wall, nullptr);
  EXPECT_NEAR(wall->Position().x, 9.5f, 1e-4);
  EXPECT_NEAR(wall->Position().y, 4.0f, 1e-4);
  Node* start = op->GetScene()->Find("Start");
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(start->Position().y, 1.5f, 1e-4);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// A loaded asset as the sprite and clip caches keep them: shared by path, released when only the
// cache holds it.
struct FakeAsset {
  std::string path;
};

// Owns a share of the asset for as long as the component lives, so destroying its scene gives that
// share back.
struct Holder final : Component {
  explicit Holder(std::shared_ptr<const FakeAsset> a) : asset(std::move(a)) {}
  std::shared_ptr<const FakeAsset> asset;
};

TEST_F(SceneLoaderTest, AfterAnUnloadOnlyAssetsNobodyHoldsAreReleased) {
  LoadedByPath<FakeAsset> cache;
  // The first callback releases and returns how many entries went; the second lists what is held.
  // Both refer to the local cache, so the releaser must be removed before the cache goes out of
  // scope.
  const int releaser = Resources::AddReleaser(
      [&cache] { return ReleaseUnusedEntries(cache); },
      [&cache](std::vector<std::string>& held) { ListEntries(cache, "fake", held); });
  // What the loader says it holds, of this cache.
  auto held = [] {
    std::vector<std::string> ours;
    // Held covers the other registered caches too; the "fake:" prefix picks out the entries of
    // this one.
    for (const std::string& h : Resources::Held())
      if (h.starts_with("fake:")) ours.push_back(h);
    return ours;
  };
  // Loads a path once and then hands out further shares of the same object, so the owners of one
  // path can be counted together.
  auto load = [&cache](const std::string& path) {
    auto it = cache.find(path);
    if (it == cache.end()) {
      it = cache.emplace(path, std::make_shared<const FakeAsset>(FakeAsset{path})).first;
    }
    return it->second;
  };
  SceneLoader::Of(world()).Register("Second", [&](Scene& scene) {
    scene.CreateNode("Wall").AddComponent<Holder>(load("Sprites/墙"));
    scene.CreateNode("Shared").AddComponent<Holder>(load("Sprites/子弹"));
  });
  // The first scene uses the same bullet asset as the level. Once the level is loaded, the wall
  // has two owners, the cache and one node, and the bullet has three.
  scene().CreateNode("Hud").AddComponent<Holder>(load("Sprites/子弹"));

  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Second");
  Step(4);
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "everything is in use";
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(held(), (std::vector<std::string>{"fake:Sprites/墙", "fake:Sprites/子弹"}));

  SceneOperationPtr unload = SceneLoader::UnloadAsync(world(), *op->GetScene());
  // The unload is only requested and no frame has run, so the level's nodes still hold their
  // shares.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "the level still holds its assets";
  // Destroys the level. The wall is left with the cache as its only owner, while the bullet still
  // has the cache and the Hud node.
  Step();
  EXPECT_EQ(held().size(), 2u) << "held by the cache alone until the release";
  ASSERT_TRUE(unload->IsDone());
  ASSERT_FALSE(unload->Failed()) << unload->Error();
  // Only the wall qualifies, hence 1. Unloading a scene does not free its assets by itself; that
  // takes this separate call, made after the unload is done.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.begin()->first, "Sprites/子弹") << "the first scene still uses it";
  EXPECT_EQ(held(), (std::vector<std::string>{"fake:Sprites/子弹"}));
  Resources::RemoveReleaser(releaser);
  EXPECT_TRUE(held().empty()) << "a removed cache is no longer listed";
}

}  // namespace
}  // namespace platform
