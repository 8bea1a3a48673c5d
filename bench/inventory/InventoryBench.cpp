// The warehouse view with 2000 items, through the real first scene: the main menu's path into
// it (the panel manager's switch, which saves, and the panel's opening) followed by the frame
// that lays it out; and one frame of scrolling it, the content moved as a finger would.
//
// Promises on this machine: BM_OpenWarehouse median_ms <= 30, BM_ScrollWarehouse median_ms <= 1.
// Counters: "median_ms" (the median of the measured iterations), "tiles" (tiles the warehouse
// grid made; scrolling makes none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/ScrollView.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kItems = 2000;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The first scene with a warehouse of kItems items of every kind, the main menu open.
struct Game {
  std::filesystem::path folder;
  platform::PrefStore store;
  platform::World world;
  FirstSceneParts parts;

  explicit Game(std::filesystem::path f) : folder(std::move(f)), store(folder) {
    platform::PrefStore::SetShared(&store);
    parts = BuildFirstScene(world);
    world.Frame(kStep);
    world.Frame(kStep);
    const ItemDicManager& dic = *ItemDicManager::instance;
    const int kinds[] = {101, 201, 301, 401, 501, 601, 701, 801, 1101, 1201, 1301, 1401, 2101};
    auto& warehouse = GameManager::instance->wareHourseItems;
    for (int i = 0; i < kItems; ++i) {
      const int index = kinds[i % 13];
      if (index < 1100) {
        warehouse.push_back(dic.GetGunByIndex(index));
      } else if (index < 1300) {
        warehouse.push_back(dic.GetArmorByIndex(index));
      } else if (index < 1400) {
        warehouse.push_back(dic.GetBulletByIndex(index));
      } else if (index < 2100) {
        warehouse.push_back(dic.GetHealByIndex(index));
      } else {
        warehouse.push_back(dic.GetSellByIndex(index));
      }
    }
  }
  ~Game() { platform::PrefStore::SetShared(nullptr); }
};

std::filesystem::path Folder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("raidline-bench-" + std::string(name) + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_OpenWarehouse(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Random::Shared().Seed(20240517);
  const auto folder = Folder("inventory-open");
  {
    Game game(folder);
    PanelManager& panels = *PanelManager::instance;
    std::vector<double> times;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      panels.OpenPanel(BP_PanelType::背包和仓库, PanelType::BackpackPanel);
      game.world.Frame(kStep);
      const auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      state.PauseTiming();
      panels.OpenPanel(PanelType::MainMenuPanel);
      game.world.Frame(kStep);
      state.ResumeTiming();
    }
    state.counters["median_ms"] = Median(times);
    state.counters["tiles"] = game.parts.backPackPanel->wareHourseGrid->TilesMade();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenWarehouse)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ScrollWarehouse(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Random::Shared().Seed(20240517);
  const auto folder = Folder("inventory-scroll");
  {
    Game game(folder);
    PanelManager::instance->OpenPanel(BP_PanelType::背包和仓库, PanelType::BackpackPanel);
    game.world.Frame(kStep);
    ItemGrid& grid = *game.parts.backPackPanel->wareHourseGrid;
    platform::ui::ScrollView& view = *grid.scroll;
    const float max = view.MaxOffset().y;
    float y = 0, speed = 37;  // reference pixels a frame, as a quick flick
    std::vector<double> times;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      y += speed;
      if (y > max || y < 0) {
        speed = -speed;
        y += 2 * speed;
      }
      view.SetOffset({0, y});
      game.world.Frame(kStep);
      const auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["median_ms"] = Median(times);
    state.counters["tiles"] = grid.TilesMade();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScrollWarehouse)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
