// One frame of contacts in a busy raid: characters walking (a body collider and four wall
// sensors each), bullets in flight (swept), thin walls. Two scenes: the heavy one (50 characters,
// 500 bullets, 200 walls) and a typical fight (40 characters, 200 bullets, 300 walls).
// BM_ContactsFrame runs our contact system (walls as static colliders, as a map makes them, and
// for comparison as moving ones);
// BM_ContactsFrame_Box2D has Box2D 2.4 detect the same
// contacts with dynamic sensor bodies (Box2D reports nothing between kinematic bodies). The
// promise: no heap allocation in a steady-state frame, and our frame in at most half of Box2D's
// time.
//
// Counters: allocs_per_frame (heap allocations per frame after the warm-up); touching (pairs
// whose shapes touch after the step; ours also counts a bullet that crossed a wall during the
// step, Box2D does not sweep sensors and misses those); enters_per_frame (ours: enter calls
// heard by the counting components, two for a pair of characters or a character and a bullet;
// Box2D: contacts begun); box2d_pairs (Box2D's contacts, including those whose fattened bounds
// overlap without touching).
//
//   build/<dir>/bench/platform/engine/bench_engine

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

// --- heap allocations, counted by replacing the global operator new of this program ---

namespace {
long long g_allocations = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++g_allocations;
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

long long BenchAllocations() {
  return g_allocations;
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using platform::Vec2;
using platform::Vec3;

// --- the scene, shared by both benchmarks ---

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalfArea = 60.0f;       // the map is 120 x 120 units
constexpr float kCharacterSpeed = 3.0f;  // units per second
constexpr float kBulletSpeed = 120.0f;   // 2 units per frame
constexpr float kBodyRadius = 0.4f;
constexpr float kBulletRadius = 0.05f;
constexpr int kWarmUpFrames = 240;

// Layers, as a level would set them: sensors see only walls, bullets see walls and characters.
enum Layer { kWall = 0, kCharacter = 1, kSensor = 2, kBullet = 3 };

struct SensorSpec {
  Vec2 offset, size;
};
constexpr SensorSpec kSensors[4] = {
    {{-0.45f, 0}, {0.1f, 0.6f}},  // left
    {{0.45f, 0}, {0.1f, 0.6f}},   // right
    {{0, 0.45f}, {0.6f, 0.1f}},   // up
    {{0, -0.45f}, {0.6f, 0.1f}},  // down
};

struct Wall {
  Vec2 center, size;
};
struct Mover {
  Vec2 position, velocity;
};

struct ContactScene {
  std::vector<Wall> walls;
  std::vector<Mover> characters;
  std::vector<Mover> bullets;
};

// The scene's sizes come from the benchmark's arguments: characters, bullets, walls.
ContactScene MakeScene(const benchmark::State& state) {
  const auto characters = static_cast<int>(state.range(0));
  const auto bullets = static_cast<int>(state.range(1));
  const auto walls = static_cast<int>(state.range(2));
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea), len(2, 8), unit(0, 1);
  ContactScene s;
  for (int i = 0; i < walls; ++i) {
    const bool horizontal = unit(rng) < 0.5f;
    const float l = len(rng);
    s.walls.push_back({{pos(rng), pos(rng)}, horizontal ? Vec2{l, 0.2f} : Vec2{0.2f, l}});
  }
  auto direction = [&] {
    const float a = unit(rng) * 6.2831853f;
    return Vec2{std::cos(a), std::sin(a)};
  };
  for (int i = 0; i < characters; ++i)
    s.characters.push_back({{pos(rng), pos(rng)}, direction() * kCharacterSpeed});
  for (int i = 0; i < bullets; ++i)
    s.bullets.push_back({{pos(rng), pos(rng)}, direction() * kBulletSpeed});
  return s;
}

// Characters bounce off the edges of the map; bullets leaving it come back on the other side.
bool Bounce(Mover& m) {
  m.position += m.velocity * kDt;
  bool turned = false;
  if (std::fabs(m.position.x) > kHalfArea) {
    m.velocity.x = -m.velocity.x;
    turned = true;
  }
  if (std::fabs(m.position.y) > kHalfArea) {
    m.velocity.y = -m.velocity.y;
    turned = true;
  }
  return turned;
}
bool Wrap(Mover& m) {
  m.position += m.velocity * kDt;
  bool jumped = false;
  if (m.position.x > kHalfArea) m.position.x -= 2 * kHalfArea, jumped = true;
  if (m.position.x < -kHalfArea) m.position.x += 2 * kHalfArea, jumped = true;
  if (m.position.y > kHalfArea) m.position.y -= 2 * kHalfArea, jumped = true;
  if (m.position.y < -kHalfArea) m.position.y += 2 * kHalfArea, jumped = true;
  return jumped;
}

// --- ours ---

class ContactCounter final : public platform::Component {
 public:
  long long enters = 0, exits = 0, stays = 0;

 protected:
  void OnTriggerEnter(platform::Collider&) override { ++enters; }
  void OnTriggerStay(platform::Collider&) override { ++stays; }
  void OnTriggerExit(platform::Collider&) override { ++exits; }
  void OnCollisionStay(platform::Collider&, const platform::ContactPoint&) override { ++stays; }
};

void BM_ContactsFrame(benchmark::State& state) {
  ContactScene scene = MakeScene(state);
  const bool staticWalls = state.range(3) != 0;
  auto world = std::make_unique<platform::World>();
  platform::Physics& physics = platform::Physics::Of(*world);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) physics.SetLayerCollision(a, b, false);
  physics.SetLayerCollision(kWall, kCharacter, true);
  physics.SetLayerCollision(kWall, kSensor, true);
  physics.SetLayerCollision(kWall, kBullet, true);
  physics.SetLayerCollision(kCharacter, kCharacter, true);
  physics.SetLayerCollision(kCharacter, kBullet, true);

  platform::Scene& level = world->CreateScene("Level");
  std::vector<ContactCounter*> counters;
  for (const Wall& w : scene.walls) {
    platform::Node& n = level.CreateNode("Wall");
    n.SetTag("Wall");
    n.SetLayer(kWall);
    n.SetPosition(Vec3(w.center));
    n.AddComponent<platform::BoxCollider>(w.size)->SetStatic(staticWalls);
  }
  std::vector<platform::Node*> characterNodes;
  for (const Mover& m : scene.characters) {
    platform::Node& n = level.CreateNode("Character");
    n.SetLayer(kCharacter);
    n.SetPosition(Vec3(m.position));
    n.AddComponent<platform::CircleCollider>(kBodyRadius);
    counters.push_back(n.AddComponent<ContactCounter>());
    for (const SensorSpec& s : kSensors) {
      platform::Node& sensor = n.CreateChild("WallCheck");
      sensor.SetLayer(kSensor);
      sensor.SetLocalPosition(Vec3(s.offset));
      sensor.AddComponent<platform::BoxCollider>(s.size)->SetTrigger(true);
      counters.push_back(sensor.AddComponent<ContactCounter>());
    }
    characterNodes.push_back(&n);
  }
  std::vector<platform::Node*> bulletNodes;
  std::vector<platform::Collider*> bulletColliders;
  for (const Mover& m : scene.bullets) {
    platform::Node& n = level.CreateNode("Bullet");
    n.SetLayer(kBullet);
    n.SetPosition(Vec3(m.position));
    auto* c = n.AddComponent<platform::CircleCollider>(kBulletRadius);
    c->SetTrigger(true);
    c->SetContinuous(true);
    counters.push_back(n.AddComponent<ContactCounter>());
    bulletNodes.push_back(&n);
    bulletColliders.push_back(c);
  }

  auto frame = [&] {
    for (std::size_t i = 0; i < scene.characters.size(); ++i) {
      Bounce(scene.characters[i]);
      characterNodes[i]->SetPosition(Vec3(scene.characters[i].position));
    }
    for (std::size_t i = 0; i < scene.bullets.size(); ++i) {
      const bool jumped = Wrap(scene.bullets[i]);
      bulletNodes[i]->SetPosition(Vec3(scene.bullets[i].position));
      if (jumped) bulletColliders[i]->ResetSweep();
    }
    physics.Step();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();

  long long enters0 = 0;
  for (auto* c : counters) enters0 += c->enters;
  long long contacts = 0;
  const long long allocs0 = g_allocations;
  for (auto _ : state) {
    frame();
    contacts += static_cast<long long>(physics.ContactCount());
  }
  const long long allocs = g_allocations - allocs0;
  long long enters = -enters0;
  for (auto* c : counters) enters += c->enters;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  state.counters["touching"] = static_cast<double>(contacts) / frames;
  state.counters["enters_per_frame"] = static_cast<double>(enters) / frames;
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}
void Scenes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"characters", "bullets", "walls"});
  b->Args({50, 500, 200});
  b->Args({40, 200, 300});
  b->Unit(benchmark::kMicrosecond);
}
// Ours also with the walls as moving colliders (static_walls:0), to show what the static grid
// saves.
void OurScenes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"characters", "bullets", "walls", "static_walls"});
  for (int isStatic : {1, 0}) {
    b->Args({50, 500, 200, isStatic});
    b->Args({40, 200, 300, isStatic});
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ContactsFrame)->Apply(OurScenes);

// --- Box2D ---

class CountingListener final : public b2ContactListener {
 public:
  long long begins = 0, ends = 0;
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
};

constexpr uint16 kCategory[4] = {1, 2, 4, 8};
constexpr uint16 kMask[4] = {
    2 | 4 | 8,  // wall: characters, sensors, bullets
    1 | 2 | 8,  // character: walls, characters, bullets
    1,          // sensor: walls
    1 | 2,      // bullet: walls, characters
};

b2FixtureDef SensorFixture(const b2Shape* shape, Layer layer) {
  b2FixtureDef def;
  def.shape = shape;
  def.isSensor = true;
  def.filter.categoryBits = kCategory[layer];
  def.filter.maskBits = kMask[layer];
  return def;
}

void BM_ContactsFrame_Box2D(benchmark::State& state) {
  ContactScene scene = MakeScene(state);
  b2World world(b2Vec2(0, 0));
  CountingListener listener;
  world.SetContactListener(&listener);
  world.SetAllowSleeping(false);

  for (const Wall& w : scene.walls) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(w.center.x, w.center.y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(w.size.x * 0.5f, w.size.y * 0.5f);
    const b2FixtureDef f = SensorFixture(&box, kWall);
    body->CreateFixture(&f);
  }
  auto dynamicBody = [&](const Mover& m) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(m.position.x, m.position.y);
    def.linearVelocity.Set(m.velocity.x, m.velocity.y);
    def.fixedRotation = true;
    def.gravityScale = 0;
    return world.CreateBody(&def);
  };
  std::vector<b2Body*> characterBodies;
  for (const Mover& m : scene.characters) {
    b2Body* body = dynamicBody(m);
    b2CircleShape circle;
    circle.m_radius = kBodyRadius;
    const b2FixtureDef f = SensorFixture(&circle, kCharacter);
    body->CreateFixture(&f);
    for (const SensorSpec& s : kSensors) {
      b2PolygonShape box;
      box.SetAsBox(s.size.x * 0.5f, s.size.y * 0.5f, b2Vec2(s.offset.x, s.offset.y), 0);
      const b2FixtureDef sf = SensorFixture(&box, kSensor);
      body->CreateFixture(&sf);
    }
    characterBodies.push_back(body);
  }
  std::vector<b2Body*> bulletBodies;
  for (const Mover& m : scene.bullets) {
    b2Body* body = dynamicBody(m);
    b2CircleShape circle;
    circle.m_radius = kBulletRadius;
    const b2FixtureDef f = SensorFixture(&circle, kBullet);
    body->CreateFixture(&f);
    bulletBodies.push_back(body);
  }

  // Box2D moves the bodies by their velocities (its cheapest path); our motion model follows
  // alongside so that bounces and wrap-arounds happen at the same frames as in our benchmark.
  auto frame = [&] {
    for (std::size_t i = 0; i < scene.characters.size(); ++i) {
      if (Bounce(scene.characters[i])) {
        const Vec2 v = scene.characters[i].velocity;
        characterBodies[i]->SetLinearVelocity(b2Vec2(v.x, v.y));
      }
    }
    for (std::size_t i = 0; i < scene.bullets.size(); ++i) {
      if (Wrap(scene.bullets[i])) {
        const Vec2 p = scene.bullets[i].position;
        bulletBodies[i]->SetTransform(b2Vec2(p.x, p.y), 0);
      }
    }
    world.Step(kDt, 1, 1);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();

  const long long begins0 = listener.begins;
  const long long allocs0 = g_allocations;
  long long pairs = 0, touching = 0;
  for (auto _ : state) {
    frame();
    pairs += world.GetContactCount();
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
      touching += c->IsTouching() ? 1 : 0;
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations - allocs0) / frames;
  state.counters["touching"] = static_cast<double>(touching) / frames;
  state.counters["box2d_pairs"] = static_cast<double>(pairs) / frames;
  state.counters["enters_per_frame"] = static_cast<double>(listener.begins - begins0) / frames;
}
BENCHMARK(BM_ContactsFrame_Box2D)->Apply(Scenes);

}  // namespace

BENCHMARK_MAIN();
