// One frame of a late rogue wave on the real map, as far as the rogue bot gets: a run started
// from RougeMap1 and carried through its map changes to a late wave (the enemies scaled for its
// mapLevel) on RougeMap2 (the map with the most enemies), with a squad as big as the bot stood
// with there (two at the start, two for each video pick-up, the summon cards) following the
// player, choosing their targets and firing; every enemy of the map brought to the player and
// fighting. The player is invincible and everybody too tough to
// die, so the wave stays the same size however long it runs. Everything else is the game's own
// frame: the level's checks, the HUD, the physics over the map's walls.
//
// Counters: "median_ms" (the median frame), "teammates", "enemies", "bullets" (in flight at the
// end), "enemy_damage" and "squad_damage" (hit points the fight took from each side, warm-up
// included, to show it is one). Args: the wave's mapLevel and the squad's size.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "levels/Level.h"
#include "levels/rouge/RougeManager.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "platform/time/Time.h"
#include "support/BenchGame.h"

namespace {

constexpr float kStep = BenchGame::kStep;
constexpr int kTough = 1 << 30;

void BM_RogueLateWave(benchmark::State& state) {
  const int wave = static_cast<int>(state.range(0));
  const int squadSize = static_cast<int>(state.range(1));
  BenchGame game;
  platform::World& world = game.world;
  game.Frame();
  game.Frame();
  RougeManager::StartRun();
  bool ok = game.RunUntilHud();
  // The map changes up to the wave (RougeMap1 and RougeMap2 alternate: an odd count ends on
  // RougeMap2), one mapLevel each, the last one counting the wave's.
  const int changes = wave % 2 == 0 ? wave - 1 : wave;
  for (int change = 0; ok && change < changes; ++change) {
    RougeManager::instance->mapLevel = wave - changes + 1 + change;
    GameManager::instance->LevelClear(MapType::RougeZone);
    ok = game.RunUntilHud();
  }
  auto* level = dynamic_cast<Level*>(GameManager::instance->nowPlayLevel.Get());
  Player* player = level ? level->m_player.Get() : nullptr;
  if (!ok || !level || !player || RougeManager::instance->mapLevel != wave ||
      level->thisMapName != MapName::RougeMap2) {
    state.SkipWithError("the run did not reach the wave on RougeMap2");
    return;
  }
  while (static_cast<int>(level->teammatesList.size()) < squadSize) {
    const std::size_t before = level->teammatesList.size();
    level->InsTeammate();
    if (level->teammatesList.size() == before) break;
  }
  player->muteki = true;
  GameManager::instance->nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(101);
  player->ChangeGun(NowUseWeaponType::主武器, GameManager::instance->nowUseMainWeapon);
  player->mainWeaponBulletNum = kTough;
  const platform::Vec3 at = player->GetNode().Position();
  const auto count = static_cast<float>(std::max<std::size_t>(1, level->enemysList.size()));
  float angle = 0;
  for (const auto& e : level->enemysList) {
    if (!e) continue;
    e->HPmax = kTough;
    e->SetHP(kTough);
    e->GetNode().SetPosition(at + platform::Vec3{4 * std::cos(angle), 4 * std::sin(angle), 0});
    if (auto* body = e->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
    angle += 6.2831853f / count;
  }
  for (const auto& mate : level->teammatesList) {
    if (!mate) continue;
    mate->HPMax = kTough;
    mate->SetHP(kTough);
  }
  float playerTimer = 0;
  auto frame = [&] {
    playerTimer -= kStep;
    if (playerTimer <= 0) {
      player->Shot();
      playerTimer = std::max(player->atkSpeed, kStep);
    }
    world.Frame(kStep);
  };
  for (int i = 0; i < 600; ++i) frame();  // the squad closes up, the fight settles

  FrameTimes times;
  for (auto _ : state) {
    times.Time(frame);
  }
  std::vector<Bullet*> bullets;
  ObjectPool::instance->GetNode().GetComponentsInChildren<Bullet>(bullets, true);
  state.counters["median_ms"] = times.MedianMs();
  state.counters["teammates"] = static_cast<double>(level->teammatesList.size());
  state.counters["enemies"] = static_cast<double>(level->enemysList.size());
  // What the fight did: hit points taken by the enemies and by the squad (they are real hits).
  long long enemyDamage = 0, squadDamage = 0;
  for (const auto& e : level->enemysList)
    if (e) enemyDamage += kTough - e->HP();
  for (const auto& mate : level->teammatesList)
    if (mate) squadDamage += kTough - mate->HP();
  state.counters["enemy_damage"] = static_cast<double>(enemyDamage);
  state.counters["squad_damage"] = static_cast<double>(squadDamage);
  state.counters["bullets"] = static_cast<double>(
      std::count_if(bullets.begin(), bullets.end(), [](const Bullet* b) { return b->InFlight(); }));
}

}  // namespace

// The fifteenth wave with the squad of a run's start and with squads the rogue bot stood with
// there, and the heaviest wave of its 20-seed runs (`--bot rogue --maps 40 --seed 1..20`: seed 11
// fell on its thirty-first map, mapLevel 30, with 71 teammates).
BENCHMARK(BM_RogueLateWave)
    ->Args({14, 2})
    ->Args({14, 20})
    ->Args({14, 60})
    ->Args({30, 71})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_MAIN();
