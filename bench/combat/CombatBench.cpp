// One frame of a fight, with the real first scene and the real combat objects: the player and 44
// enemies with weapons drawn from the item table, all within attack range and firing, a few
// hundred bullets in flight (about 500), 200 static walls around the arena. The player is
// invincible and the enemies too tough to die, so the fight stays the same size however long it
// runs.
//
// BM_CombatFrameWithTeammates is the same fight on a rogue wave's real level with four teammates
// beside the player, following it, searching the wave for their targets and firing at them, and
// the enemies choosing between the player and the teammates (the heaviest wave a run can reach:
// every enemy of a map at once, the squad a few summons big).
//
// Counters: "median_ms" (the median frame), "allocs_per_frame" (every operator new during the
// measured frames, in steady fire; the promise is 0), "bullets" (in flight at the end),
// "extra_shots_per_frame" (shots the bench adds to keep about 500 in flight), "teammates".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/Bullet.h"
#include "combat/CombatLayers.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/ControllerPanelBase.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "levels/Level.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "support/BenchGame.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kStep = BenchGame::kStep;
constexpr int kEnemies = 44;
constexpr int kWalls = 200;
constexpr std::size_t kBullets = 500;

// The arena's level: every enemy's target is the player.
class ArenaLevel final : public LevelBase {
 public:
  platform::Ref<platform::Node> player;
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  platform::Node* PlayerNode() const override { return player.Get(); }
  platform::Node* EnemyHateCheck(const platform::Node&, float) override { return player.Get(); }
};

class Hud final : public ControllerPanelBase {};

void Fight(benchmark::State& state, int teammates) {
  BenchGame game;
  platform::World& world = game.world;
  FirstSceneParts& parts = game.parts;
  namespace ui = platform::ui;
  platform::Node& hudNode = ui::AddStretch(parts.canvas->GetNode(), "ControllerPanel").GetNode();
  auto* hud = hudNode.AddComponent<Hud>();
  hud->thisType = PanelType::ControllerPanel;
  game.Frame();
  game.Frame();

  platform::Scene& map = world.CreateScene("Arena");
  // Without teammates the arena's level (every enemy's target is the player); with them the
  // real level of a rogue wave, whose checks give the squad and the enemies their targets.
  ArenaLevel* arena = nullptr;
  Level* wave = nullptr;
  if (teammates > 0) {
    wave = map.CreateNode("Level").AddComponent<Level>();
    wave->thisMapType = MapType::RougeZone;
    GameManager::instance->nowPlayLevel = wave;
  } else {
    arena = map.CreateNode("Level").AddComponent<ArenaLevel>();
    GameManager::instance->nowPlayLevel = arena;
  }
  // 200 walls on a ring well outside the fight (most bullets end on them).
  for (int i = 0; i < kWalls; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kWalls;
    platform::Node& wall = map.CreateNode("Wall");
    wall.SetTag("Wall");
    wall.SetLayer(CombatLayers::kWall);
    wall.SetPosition({14 * std::cos(a), 14 * std::sin(a), 0});
    auto* box = wall.AddComponent<platform::BoxCollider>(platform::Vec2{0.6f, 0.6f});
    box->SetStatic(true);
  }
  platform::Node& root = map.CreateNode("Characters");
  platform::Node* playerNode = world.GetTemplates().Instantiate(Player::kTemplatePath, root);
  Player* player = playerNode->GetComponent<Player>();
  if (arena) arena->player = playerNode;
  if (wave) wave->m_player = player;
  player->SetHP(player->HPMax);
  player->muteki = true;
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  world.Frame(kStep);
  player->InitPlayerState();
  GameManager::instance->nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(101);
  player->ChangeGun(NowUseWeaponType::主武器, GameManager::instance->nowUseMainWeapon);

  std::vector<Enemy*> enemies;
  for (int i = 0; i < kEnemies; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kEnemies;
    platform::Node& point = map.CreateNode("SpawnPoint");
    point.SetPosition({3.2f * std::cos(a), 3.2f * std::sin(a), 0});
    platform::Node* node = world.GetTemplates().Instantiate(Enemy::kTemplatePath, root);
    Enemy* enemy = node->GetComponent<Enemy>();
    enemy->InitEnemy(point, "敌人", MapType::DarkZone);
    enemy->HPmax = 1 << 30;
    enemy->SetHP(1 << 30);
    enemy->moveSpeed = 0;      // they keep their places, all in range
    enemy->atkDeviation = 80;  // most shots miss and fly their whole range
    enemies.push_back(enemy);
    if (wave) wave->enemysList.push_back(enemy);
  }
  // The squad around the player, as tough as the enemies.
  for (int i = 0; i < teammates; ++i) {
    const float a = 0.8f + static_cast<float>(i) * 6.2831853f / static_cast<float>(teammates);
    platform::Node* node = world.GetTemplates().Instantiate(Teammate::kTemplatePath, root);
    Teammate* mate = node->GetComponent<Teammate>();
    mate->InitTeammate({2.0f * std::cos(a), 2.0f * std::sin(a), 0});
    mate->HPMax = 1 << 30;
    mate->SetHP(1 << 30);
    wave->teammatesList.push_back(mate);
  }

  float playerTimer = 0;
  player->mainWeaponBulletNum = 1 << 30;
  ObjectPool& pool = *ObjectPool::instance;
  std::size_t nextShooter = 0;
  long long extraShots = 0;
  auto inFlight = [&] {
    return pool.MadeCount(PoolObjType::子弹) - pool.poolDictionary[PoolObjType::子弹].Count();
  };
  auto frame = [&] {
    playerTimer -= kStep;
    if (playerTimer <= 0) {
      player->Shot();
      playerTimer = player->atkSpeed;
    }
    // The table's rates give fewer bullets than the load asked for: the enemies fire extra
    // shots of their own weapons, in turn, until about 500 are in flight.
    for (int extra = 0; extra < 40 && inFlight() < kBullets; ++extra) {
      enemies[nextShooter]->Shot();
      ++extraShots;
      nextShooter = (nextShooter + 1) % enemies.size();
    }
    world.Frame(kStep);
  };
  // Warm up until the pools and every container have grown to the fight's size.
  for (int i = 0; i < 600; ++i) frame();

  FrameTimes times;
  const long long before = gAllocations.load();
  const long long extraBefore = extraShots;
  long long frames = 0;
  for (auto _ : state) {
    times.Time(frame);
    ++frames;
  }
  const long long allocations = gAllocations.load() - before;

  std::vector<Bullet*> bullets;
  ObjectPool::instance->GetNode().GetComponentsInChildren<Bullet>(bullets, true);
  const auto flying =
      std::count_if(bullets.begin(), bullets.end(), [](const Bullet* b) { return b->InFlight(); });
  state.counters["median_ms"] = times.MedianMs();
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["bullets"] = static_cast<double>(flying);
  // Shots the load added to the fight's own: the more bullets hit (the squad's bodies stop
  // enemy bullets, the squad's own hit the enemies), the more it takes to keep ~500 flying.
  state.counters["extra_shots_per_frame"] =
      frames > 0 ? static_cast<double>(extraShots - extraBefore) / static_cast<double>(frames) : 0;
  state.counters["teammates"] = wave ? static_cast<double>(wave->teammatesList.size()) : 0;
  state.counters["pool_bullets"] =
      static_cast<double>(ObjectPool::instance->MadeCount(PoolObjType::子弹));
}

}  // namespace

void BM_CombatFrame(benchmark::State& state) {
  Fight(state, 0);
}

void BM_CombatFrameWithTeammates(benchmark::State& state) {
  Fight(state, 4);
}

BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CombatFrameWithTeammates)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
