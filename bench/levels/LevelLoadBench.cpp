// The level's own work to start a raid on each shipped map, with the real first scene: reading,
// checking and building the map over the loader's frames, then populating it (the player, the
// named enemies, the containers). It is what `raidline --timing` prints as level_load_ms, and
// excludes the frames waited between the steps and the loading bar's 2.2 s floor (the world is
// stepped as fast as it goes). The promise: under 100 ms for each map.
//
// Each iteration is one load of the map, from GameManager::InsLevel to the HUD, then the home
// button's unload; the time reported is the level's work (manual time).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/LevelScenes.h"
#include "levels/LoadingPanel.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "platform/time/Time.h"

namespace {

constexpr float kStep = 1.0f / 60;

void BM_LevelLoad(benchmark::State& state) {
  const auto map = static_cast<MapName>(state.range(0));
  state.SetLabel(std::string(EnumName(map)));
  platform::Log::SetEcho(false);
  platform::Random::Shared().Seed(20240517);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("raidline-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    platform::PrefStore store(folder);
    platform::PrefStore::SetShared(&store);
    platform::World world;
    FirstSceneParts parts = BuildFirstScene(world);
    world.Frame(kStep);
    world.Frame(kStep);
    double workMs = -1;
    parts.loadingPanel->levelReady = [&](std::string_view, double ms) { workMs = ms; };
    for (auto _ : state) {
      workMs = -1;
      GameManager::instance->InsLevel(map);
      for (int i = 0; i < 600 && PanelManager::instance->nowOpenPanel != PanelType::ControllerPanel;
           ++i)
        world.Frame(kStep);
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
    platform::PrefStore::SetShared(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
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
BENCHMARK_MAIN();
