/*
 * Exercises the object pool in a small test world, from reading its definitions to handing objects
 * out at a muzzle and taking them back. The fixture registers templates whose factories add to one
 * shared counter, so a test tells reuse from growth by looking at that counter. A pool gets its
 * definitions after it is attached and before the next step, because the queues are filled when it
 * starts. The attached components record what they see in InitObj, which exposes the order of
 * placing, initialising and activating. Later tests pass JSON through the definition parser and
 * compare the kept entries and the logged lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/pool/ObjectPool.h"
#include "core/pool/PoolObjBase.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"

using platform::LogLevel;
using platform::Node;
using platform::Vec3;

namespace {

// What a pooled object saw when it was initialised.
struct InitSeen {
  bool active;
  Vec3 position;
  Vec3 euler;
};

// Used by both the bullet and the flash template; thisType sets the kind, not the class, so one
// cast in Spawn serves both.
class TestBullet final : public PoolObjBase {
 public:
  // Taken from the shared counter after it is raised, so the first object built in a test has 1,
  // and in a mixed pool the numbers run on across kinds.
  int serial = 0;  // creation order of the template
  // Gains one entry per InitObj call, so its size also tells how often the object was initialised.
  std::vector<InitSeen> inits;
  void InitObj() override {
    // Recorded ahead of the base call, so the entry shows the node exactly as the caller left it.
    inits.push_back({GetNode().ActiveSelf(), GetNode().Position(), GetNode().Euler()});
    // The BaseInit tests depend on this call: the restart they count in the neighbouring animation
    // comes from the base.
    PoolObjBase::InitObj();
  }
};

// Counts restarts and leaves the base out, so the numbers reflect only calls made from outside.
class TestFlashAnim final : public FlashAnimBase {
 public:
  int restarts = 0;
  // Starts as true so that a check for false can pass only after a restart has really stored the
  // value.
  bool activeAtRestart = true;
  void InitObj() override {
    ++restarts;
    activeAtRestart = GetNode().ActiveSelf();
  }
};

constexpr const char* kBullet = "Test/Bullet";
constexpr const char* kFlash = "Test/Flash";
constexpr const char* kNoComponent = "Test/Plain";

// Compares each axis with a tolerance of 0.001, because positions worked out through parents and
// rotations carry rounding errors.
bool Near(Vec3 a, Vec3 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}

class ObjectPoolTest : public TestWorld {
 protected:
  // The factories capture this to reach the counter, so they may run only while the fixture is
  // alive.
  ObjectPoolTest() {
    auto& templates = world().GetTemplates();
    templates.Register(kBullet, [this](Node& parent) -> Node& {
      Node& n = parent.CreateChild("Bullet");
      auto* b = n.AddComponent<TestBullet>();
      b->thisType = PoolObjType::子弹;
      b->serial = ++made;
      return n;
    });
    // A plain pooled flash with its animation beside it, as a flash template without its own
    // pooled subclass would be.
    templates.Register(kFlash, [this](Node& parent) -> Node& {
      Node& n = parent.CreateChild("Flash");
      auto* b = n.AddComponent<TestBullet>();
      b->thisType = PoolObjType::开火特效;
      b->serial = ++made;
      n.AddComponent<TestFlashAnim>();
      return n;
    });
    // Counts the node although it carries no pooled component, which is the case the pool has to
    // reject.
    templates.Register(kNoComponent, [this](Node& parent) -> Node& {
      ++made;
      return parent.CreateChild("Plain");
    });
    // The muzzle hangs under an owner so that a test can move it indirectly. With the owner
    // unrotated, the offset (12, 3) from (100, 50) puts it at (112, 53), and its turn of 30 gives
    // spawned objects an angle worth checking.
    muzzleOwner = &scene().CreateNode("Character");
    muzzleOwner->SetPosition({100, 50, 0});
    muzzle = &muzzleOwner->CreateChild("Muzzle");
    muzzle->SetLocalPosition({12, 3, 0});
    muzzle->SetLocalEuler({0, 0, 30});
  }

  // Returns a pool that has already started. An empty list is allowed and makes the pool read its
  // config file instead, so such callers must have the resource root set beforehand.
  ObjectPool& MakePool(std::vector<ObjectPool::Pool> pools, const char* name = "ObjectPool") {
    Node& node = scene().CreateNode(name);
    auto* pool = node.AddComponent<ObjectPool>();
    // Must come before the step below, since that is when the pool reads the list.
    pool->pools = std::move(pools);
    Step(1);  // Start fills the queues
    return *pool;
  }

  // Gives nullptr when the pool serves nothing, because a dynamic_cast of a null pointer stays
  // null; callers check before they use the result.
  TestBullet* Spawn(ObjectPool& pool, PoolObjType tag, bool setParent = false) {
    return dynamic_cast<TestBullet*>(pool.SpawnFromPool(tag, *muzzle, setParent));
  }

  // Raised by all three factories, whichever pool asks, so an unchanged value proves that nothing
  // new was built.
  int made = 0;
  Node* muzzleOwner = nullptr;
  Node* muzzle = nullptr;
};

TEST_F(ObjectPoolTest, StartMakesEveryPoolInactiveUnderThePool) {
  ObjectPool& pool =
      MakePool({{PoolObjType::子弹, kBullet, 20}, {PoolObjType::开火特效, kFlash, 3}});
  EXPECT_EQ(made, 23);
  ASSERT_EQ(pool.GetNode().ChildCount(), 23u);
  for (const auto& child : pool.GetNode().Children()) EXPECT_FALSE(child->ActiveSelf());
  EXPECT_EQ(pool.poolDictionary[PoolObjType::子弹].Count(), 20u);
  EXPECT_EQ(pool.poolDictionary[PoolObjType::开火特效].Count(), 3u);
  EXPECT_EQ(pool.targetObjDic[PoolObjType::子弹], kBullet);
  // In list order: the bullets were made first.
  EXPECT_EQ(pool.GetNode().Child(0)->Name(), "Bullet");
  // Twenty bullets take indices 0 to 19 and three flashes 20 to 22, so 22 is the last child.
  EXPECT_EQ(pool.GetNode().Child(22)->Name(), "Flash");
}

TEST_F(ObjectPoolTest, TwentyServeTwentyAndTheTwentyFirstGrowsThePoolByOne) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kBullet, 20}});
  // A set drops duplicates, so a size of 20 after 20 spawns proves that no object was handed out
  // twice.
  std::set<PoolObjBase*> inFlight;
  for (int i = 0; i < 20; ++i) {
    TestBullet* b = Spawn(pool, PoolObjType::子弹);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->GetNode().ActiveSelf());
    inFlight.insert(b);
  }
  EXPECT_EQ(made, 20) << "the first 20 come from the queue";
  EXPECT_EQ(inFlight.size(), 20u);
  EXPECT_TRUE(pool.poolDictionary[PoolObjType::子弹].Empty());

  TestBullet* extra = Spawn(pool, PoolObjType::子弹);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(made, 21);
  EXPECT_FALSE(inFlight.contains(extra));
  inFlight.insert(extra);

  for (PoolObjBase* b : inFlight) pool.SaveObjToPool(PoolObjType::子弹, *b);
  EXPECT_EQ(pool.poolDictionary[PoolObjType::子弹].Count(), 21u);
  EXPECT_EQ(pool.MadeCount(PoolObjType::子弹), 21u);
  // The object made on demand also counts as a child of the pool, hence 21 and not 20.
  EXPECT_EQ(pool.GetNode().ChildCount(), 21u);
  // Never shrinks: serving 21 again makes nothing new.
  for (int i = 0; i < 21; ++i) ASSERT_NE(Spawn(pool, PoolObjType::子弹), nullptr);
  EXPECT_EQ(made, 21);
}

TEST_F(ObjectPoolTest, AReturnedObjectComesBackOnlyAfterEveryOneWaitingBeforeIt) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kBullet, 4}});
  TestBullet* first = Spawn(pool, PoolObjType::子弹);
  TestBullet* second = Spawn(pool, PoolObjType::子弹);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->serial, 1);
  EXPECT_EQ(second->serial, 2);
  // Handed back in the opposite order to their serials, so that first in, first out can be told
  // from a stack, which would serve 1 and 2 straight away.
  pool.SaveObjToPool(PoolObjType::子弹, *second);
  pool.SaveObjToPool(PoolObjType::子弹, *first);
  // Waiting now: 3, 4, then 2 and 1 in the order they came back.
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) order.push_back(Spawn(pool, PoolObjType::子弹)->serial);
  EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 1}));
  EXPECT_EQ(made, 4);
}

struct ParentCase {
  // Becomes part of the test name, where GoogleTest accepts only letters, digits and underscores.
  const char* name;
  bool setParent;
  bool followsMuzzle;
};

// GoogleTest finds this by argument lookup and prints the name in reports; without it the struct
// would appear as raw bytes.
void PrintTo(const ParentCase& c, std::ostream* os) {
  *os << c.name;
}

class SpawnParent : public ObjectPoolTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(SpawnParent, TakesTheMuzzlePoseAndFollowsItOnlyWhenParented) {
  const ParentCase& c = GetParam();
  ObjectPool& pool = MakePool({{PoolObjType::开火特效, kFlash, 2}});
  // Copied now because the muzzle moves further down, and the unparented case needs the old
  // position.
  const Vec3 muzzleAt = muzzle->Position();
  TestBullet* obj = Spawn(pool, PoolObjType::开火特效, c.setParent);
  ASSERT_NE(obj, nullptr);
  Node& node = obj->GetNode();
  EXPECT_EQ(node.Parent(), c.setParent ? muzzle : &pool.GetNode());
  EXPECT_TRUE(Near(node.Position(), muzzleAt));
  EXPECT_NEAR(node.Euler().z, 30, 1e-3);

  // Moves the muzzle from (112, 53) to (152, 33). A parented object has to arrive there too, while
  // a free one stays at (112, 53).
  muzzleOwner->Translate({40, -20, 0});
  Step(1);
  if (c.followsMuzzle) {
    EXPECT_TRUE(Near(node.Position(), muzzle->Position()));
  } else {
    EXPECT_TRUE(Near(node.Position(), muzzleAt));
  }

  // Given back: under the pool again, where it was, inactive.
  const Vec3 before = node.Position();
  // In the parented case this changes the parent from the muzzle to the pool, so the world
  // position survives only if the local one is worked out anew.
  pool.SaveObjToPool(PoolObjType::开火特效, *obj);
  EXPECT_EQ(node.Parent(), &pool.GetNode());
  EXPECT_TRUE(Near(node.Position(), before));
  EXPECT_FALSE(node.ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, SpawnParent,
                         ::testing::Values(ParentCase{"FlashOnTheMuzzle", true, true},
                                           ParentCase{"BulletOnItsOwn", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ObjectPoolTest, InitObjRunsBeforeActivationAtTheNewPosition) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kBullet, 1}});
  TestBullet* b = Spawn(pool, PoolObjType::子弹);
  ASSERT_NE(b, nullptr);
  // Exactly one entry means that filling the queue did not call InitObj; only the spawn did. The
  // assertion also guards the indexing below.
  ASSERT_EQ(b->inits.size(), 1u);
  EXPECT_FALSE(b->inits[0].active);
  EXPECT_TRUE(Near(b->inits[0].position, muzzle->Position()));
  EXPECT_NEAR(b->inits[0].euler.z, 30, 1e-3);
  EXPECT_TRUE(b->GetNode().ActiveSelf());
  // Again on the grown path (empty queue).
  TestBullet* grown = Spawn(pool, PoolObjType::子弹);
  ASSERT_NE(grown, nullptr);
  ASSERT_EQ(grown->inits.size(), 1u);
  EXPECT_FALSE(grown->inits[0].active);
  EXPECT_TRUE(Near(grown->inits[0].position, muzzle->Position()));
}

struct FlashCase {
  const char* name;
  PoolObjType kind;  // thisType of the pooled component
  // One for the muzzle flash kind, zero for the others.
  int restarts;      // expected restarts of the animation beside it
};

void PrintTo(const FlashCase& c, std::ostream* os) {
  *os << c.name;
}

class BaseInit : public ObjectPoolTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(BaseInit, RestartsTheFlashAnimationOnlyForAMuzzleFlash) {
  const FlashCase& c = GetParam();
  Node& node = scene().CreateNode("Obj");
  auto* obj = node.AddComponent<TestBullet>();
  obj->thisType = c.kind;
  auto* anim = node.AddComponent<TestFlashAnim>();
  // Copies the state in which the pool calls InitObj, so the restart can be seen to happen while
  // the node is inactive.
  node.SetActive(false);
  obj->InitObj();
  EXPECT_EQ(anim->restarts, c.restarts);
  // Without a restart the flag keeps its initial true, so it says nothing in those cases.
  if (c.restarts > 0) {
    EXPECT_FALSE(anim->activeAtRestart);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BaseInit,
                         ::testing::Values(FlashCase{"Flash", PoolObjType::开火特效, 1},
                                           FlashCase{"Bullet", PoolObjType::子弹, 0},
                                           FlashCase{"PickUp", PoolObjType::拾取道具, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// If the base restarted the very object that called it, this override would be entered again from
// within itself; a count of 1 shows that it is not.
TEST_F(ObjectPoolTest, AFlashAnimationThatCallsTheBaseDoesNotRestartItself) {
  class SelfCalling final : public FlashAnimBase {
   public:
    int restarts = 0;
    void InitObj() override {
      ++restarts;
      PoolObjBase::InitObj();
    }
  };
  Node& node = scene().CreateNode("Flash");
  auto* anim = node.AddComponent<SelfCalling>();
  anim->InitObj();
  EXPECT_EQ(anim->restarts, 1);
}

TEST_F(ObjectPoolTest, AnUnknownKindLogsAnInformationAndGivesNothing) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kBullet, 2}});
  const std::size_t children = pool.GetNode().ChildCount();
  // Drops whatever starting the pool logged, so the single record below can come only from the
  // spawn.
  log().Clear();
  EXPECT_EQ(pool.SpawnFromPool(PoolObjType::拾取道具, *muzzle, true), nullptr);
  ASSERT_EQ(log().Records().size(), 1u);
  EXPECT_EQ(log().Records()[0].level, LogLevel::Info);
  EXPECT_EQ(log().Records()[0].message, "Pool: 拾取道具 does not exist");
  EXPECT_EQ(pool.GetNode().ChildCount(), children);
  // The spawn asked for parenting, so a stray object would have shown up here.
  EXPECT_EQ(muzzle->ChildCount(), 0u);
  EXPECT_EQ(made, 2);
}

TEST_F(ObjectPoolTest, ASecondPoolDestroysItsNodeSilently) {
  ObjectPool& first = MakePool({{PoolObjType::子弹, kBullet, 2}});
  log().Clear();
  Node& node = scene().CreateNode("ObjectPool2");
  // Held through a Ref because the node is expected to be destroyed during the steps; after them,
  // neither node nor pool may be touched.
  platform::Ref<Node> second = &node;
  auto* pool = node.AddComponent<ObjectPool>();
  pool->pools = {{PoolObjType::子弹, kBullet, 5}};
  Step(2);
  EXPECT_FALSE(second);
  EXPECT_EQ(ObjectPool::instance.Get(), &first);
  // Had the duplicate filled its queue of 5, the counter would stand at 7.
  EXPECT_EQ(made, 2) << "the duplicate made nothing";
  EXPECT_TRUE(log().Records().empty());
}

TEST_F(ObjectPoolTest, ATemplateWithoutAPooledComponentIsReportedAndServesNothing) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kNoComponent, 2}});
  EXPECT_TRUE(log().Contains(LogLevel::Error, kNoComponent));
  // The rejected nodes must not stay behind under the pool.
  EXPECT_EQ(pool.GetNode().ChildCount(), 0u);
  EXPECT_EQ(pool.SpawnFromPool(PoolObjType::子弹, *muzzle, false), nullptr);
}

TEST_F(ObjectPoolTest, SteadyFiringReusesTheSameObjectsInTheSameStorage) {
  ObjectPool& pool = MakePool({{PoolObjType::子弹, kBullet, 8}});
  // Measured once the queue has been filled, so any later growth comes from the 1600 spawns and
  // returns below.
  const std::size_t capacity = pool.poolDictionary[PoolObjType::子弹].Capacity();
  std::vector<PoolObjBase*> volley;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 8; ++i) volley.push_back(Spawn(pool, PoolObjType::子弹));
    for (PoolObjBase* b : volley) pool.SaveObjToPool(PoolObjType::子弹, *b);
    volley.clear();
  }
  EXPECT_EQ(made, 8);
  EXPECT_EQ(pool.poolDictionary[PoolObjType::子弹].Capacity(), capacity);
}

// ----------------------------------------------------------------------------- definitions

struct ConfigCase {
  const char* name;
  const char* json;
  std::size_t pools;    // definitions kept
  const char* message;  // part of the one line logged, "" for none
  // A malformed file is an error; a sound entry whose object is not in the game yet is not.
  LogLevel level = LogLevel::Error;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

class PoolConfig : public ObjectPoolTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(PoolConfig, KeepsGoodEntriesAndReportsTheFileAndEntryOfBadOnes) {
  const ConfigCase& c = GetParam();
  log().Clear();
  auto pools = ObjectPool::ParsePools(c.json, "config/pools.json", world().GetTemplates());
  EXPECT_EQ(pools.size(), c.pools);
  if (*c.message == '\0') {
    EXPECT_TRUE(log().Records().empty());
  } else {
    // Exactly one line per bad file: an entry with a fault must not be reported a second time by a
    // later check.
    ASSERT_EQ(log().Records().size(), 1u);
    EXPECT_EQ(log().Records()[0].level, c.level) << log().Records()[0].message;
    EXPECT_TRUE(log().Contains(c.level, "config/pools.json")) << log().Records()[0].message;
    EXPECT_TRUE(log().Contains(c.level, c.message)) << log().Records()[0].message;
  }
}

// A bad entry costs only itself: with 3 in front of a sound bullet entry, one definition is kept.
// The index in a message is the place in the file, counted from 0. A size of 0 is accepted, a
// negative one is not, and of two entries for one kind the first stays.
INSTANTIATE_TEST_SUITE_P(
    Table, PoolConfig,
    ::testing::Values(
        ConfigCase{"Good",
                   R"({"pools":[{"tag":0,"prefab":"Test/Bullet","size":20},)"
                   R"({"tag":1,"prefab":"Test/Flash","size":0}]})",
                   2, ""},
        ConfigCase{"NotJson", R"({"pools":[)", 0, "not valid JSON"},
        ConfigCase{"NoList", R"({"pool":[]})", 0, "\"pools\""},
        ConfigCase{"EntryNotObject", R"({"pools":[3,{"tag":0,"prefab":"Test/Bullet","size":1}]})",
                   1, "pools[0]"},
        ConfigCase{"TagNotInteger", R"({"pools":[{"tag":"子弹","prefab":"Test/Bullet","size":1}]})",
                   0, "pools[0]: \"tag\""},
        ConfigCase{"TagOutOfRange", R"({"pools":[{"tag":7,"prefab":"Test/Bullet","size":1}]})", 0,
                   "pools[0]: \"tag\" 7"},
        ConfigCase{"NoPrefab", R"({"pools":[{"tag":0,"size":1}]})", 0, "pools[0]: \"prefab\""},
        ConfigCase{"NegativeSize", R"({"pools":[{"tag":0,"prefab":"Test/Bullet","size":-1}]})", 0,
                   "pools[0]: \"size\""},
        ConfigCase{"UnregisteredTemplate",
                   R"({"pools":[{"tag":0,"prefab":"Test/Bullet","size":1},)"
                   R"({"tag":1,"prefab":"Prefabs/Nowhere","size":1}]})",
                   1, "pools[1]: template \"Prefabs/Nowhere\" is not registered yet",
                   LogLevel::Info},
        ConfigCase{"SameKindTwice",
                   R"({"pools":[{"tag":0,"prefab":"Test/Bullet","size":1},)"
                   R"({"tag":0,"prefab":"Test/Flash","size":1}]})",
                   1, "pools[1]: a second pool of kind 子弹"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ObjectPoolTest, WithoutDefinitionsItReadsTheConfigFileWhenItStarts) {
  const std::filesystem::path root = dataFolder() / "assets";
  std::filesystem::create_directories(root / "config");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // pool reads it.
  std::ofstream(root / "config" / "pools.json")
      << R"({"pools":[{"tag":1,"prefab":"Test/Flash","size":3}]})";
  // The root is shared by the whole process, so it is kept here and put back for the tests that
  // follow.
  const std::filesystem::path previous = platform::Resources::Root();
  platform::Resources::SetRoot(root);
  // The step inside MakePool starts the pool, so the file has been read by the time the root is
  // restored.
  ObjectPool& pool = MakePool({});
  platform::Resources::SetRoot(previous);
  ASSERT_EQ(pool.pools.size(), 1u);
  EXPECT_EQ(pool.poolDictionary[PoolObjType::开火特效].Count(), 3u);
  EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolTest, TheShippedDefinitionsNameOneBulletAndOneFlashPool) {
  auto text = platform::Resources::LoadConfig(ObjectPool::kConfigName);
  ASSERT_TRUE(text.has_value());
  // A separate set holding just the two shipped paths, so the parser's check for registered
  // templates passes without the real ones. No pool is started from the result.
  platform::Templates templates;
  for (const char* path : {"Prefabs/GameCore/Bullet", "Prefabs/GameCore/FireEffect"})
    templates.Register(path, [](Node& parent) -> Node& { return parent.CreateChild("x"); });
  log().Clear();
  auto pools = ObjectPool::ParsePools(*text, "config/pools.json", templates);
  EXPECT_TRUE(log().Records().empty());
  ASSERT_EQ(pools.size(), 2u);
  EXPECT_EQ(pools[0].tag, PoolObjType::子弹);
  EXPECT_EQ(pools[1].tag, PoolObjType::开火特效);
  EXPECT_GT(pools[0].size, 0);
  EXPECT_GT(pools[1].size, 0);
}

// Today's game: the shipped definitions name bullet and flash templates that come with the
// weapons. Starting the pool is no error; each entry is named once, and until its template is
// there that kind simply has no pool.
TEST_F(ObjectPoolTest, ShippedDefinitionsWithoutTheirTemplatesStartWithoutAnError) {
  log().Clear();
  ObjectPool& pool = MakePool({});
  // Runs three more frames, so a count of exactly 1 below shows that each entry is reported at the
  // start and not again on every frame.
  Step(3);
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(log().Count(LogLevel::Info,
                        "config/pools.json: pools[0]: template "
                        "\"Prefabs/GameCore/Bullet\""),
            1);
  EXPECT_EQ(log().Count(LogLevel::Info,
                        "config/pools.json: pools[1]: template "
                        "\"Prefabs/GameCore/FireEffect\""),
            1);
  // The kinds are absent altogether, not present with empty queues, and so the spawn below is
  // answered like one of an unknown kind.
  EXPECT_TRUE(pool.poolDictionary.empty());
  log().Clear();
  EXPECT_EQ(pool.SpawnFromPool(PoolObjType::子弹, *muzzle, false), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Pool: 子弹 does not exist"));
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
