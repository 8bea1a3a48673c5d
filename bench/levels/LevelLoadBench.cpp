// The level's own work to start a raid on each shipped map, with the real first scene: reading,
// checking and building the map over the loader's frames, then populating it (the player, the
// named enemies, the containers). It is what `raidline --timing` prints as level_load_ms, and
// excludes the frames waited between the steps and the loading bar's 2.2 s floor (the world is
// stepped as fast as it goes). The promise: under 100 ms for each map.
//
// Each iteration is one load of the map, from GameManager::InsLevel to the HUD, then the home
// button's unload; the time reported is the level's work (manual time).
//
// BM_RogueMapChange: the same for the rogue run's change to the other map after a clear (the
// squad handed over to the new level, then its InitLevel), the run started from RougeMap1; the
// counter "squad" is the teammates carried over.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/Level.h"
#include "levels/LevelScenes.h"
#include "levels/LoadingPanel.h"
#include "levels/rouge/RougeManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "platform/time/Time.h"
#include "support/BenchGame.h"

namespace {

constexpr float kStep = BenchGame::kStep;

void BM_LevelLoad(benchmark::State& state) {
  const auto map = static_cast<MapName>(state.range(0));
  state.SetLabel(std::string(EnumName(map)));
  BenchGame game;
  platform::World& world = game.world;
  FirstSceneParts& parts = game.parts;
  game.Frame();
  game.Frame();
  double workMs = -1;
  parts.loadingPanel->levelReady = [&](std::string_view, double ms) { workMs = ms; };
  for (auto _ : state) {
    workMs = -1;
    GameManager::instance->InsLevel(map);
    game.RunUntilHud();
    if (workMs < 0) {
      state.SkipWithError("the map did not load");
      break;
    }
    state.SetIterationTime(workMs / 1000.0);
    // Back to the menu, the map unloaded, before the next load.
    const LevelBase* level = GameManager::instance->nowPlayLevel.Get();
    if (level) GameManager::instance->UnLoadLevel(EnumName(level->thisMapName));
    PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    for (int i = 0; i < 3; ++i) world.Frame(kStep);
  }
}

void BM_RogueMapChange(benchmark::State& state) {
  BenchGame game;
  FirstSceneParts& parts = game.parts;
  game.Frame();
  game.Frame();
  double workMs = -1;
  parts.loadingPanel->levelReady = [&](std::string_view, double ms) { workMs = ms; };
  RougeManager::StartRun();
  if (!game.RunUntilHud()) state.SkipWithError("the run did not start");
  std::size_t squad = 0;
  for (auto _ : state) {
    workMs = -1;
    ++RougeManager::instance->mapLevel;
    GameManager::instance->LevelClear(MapType::RougeZone);
    if (!game.RunUntilHud() || workMs < 0) {
      state.SkipWithError("the next map did not load");
      break;
    }
    state.SetIterationTime(workMs / 1000.0);
    if (const auto* level = dynamic_cast<const Level*>(GameManager::instance->nowPlayLevel.Get()))
      squad = level->teammatesList.size();
  }
  state.counters["squad"] = static_cast<double>(squad);
}

void ShippedMaps(benchmark::internal::Benchmark* b) {
  for (MapName map : LevelScenes::kShippedMaps) b->Arg(static_cast<int>(map));
}

}  // namespace

BENCHMARK(BM_LevelLoad)
    ->Apply(ShippedMaps)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_RogueMapChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
