// One whole raid frame: World::Frame (physics with static walls and swept bullets, every
// component's Update, the late step) and the renderer's collect, sort and cull for the main
// camera (no rasterising), on a raid-sized scene built through the public API (see
// tests/platform/support/RaidScene.h): 47 characters, each a solid body, four wall sensors, three
// sprites, a world-space hit-point bar and a name label; 500 pooled swept bullets hitting, expiring
// and firing again; 200 walls, four of them along the map's borders; ten loot triggers and a leave
// point. The map is 80 x 80 units, or 40 x 40 for the dense variant.
// The promise: a median under 0.25 ms and no heap allocation (counter allocs_per_frame).
//
//   build/release/bench/platform/engine/bench_engine --benchmark_filter=RaidFrame

#include <benchmark/benchmark.h>

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/support/RaidScene.h"

long long BenchAllocations();  // heap allocations so far (ContactsBench.cpp counts them)

namespace {

void BM_RaidFrame(benchmark::State& state) {
  platform::World world;
  raid_scene::Options options;
  options.mapSize = static_cast<float>(state.range(0));
  raid_scene::RaidScene raid(world, options);
  platform::Renderer& renderer = world.Service<platform::Renderer>();
  int drawn = 0;
  auto frame = [&] {
    world.Frame(raid_scene::kDt);
    drawn = renderer.Cull(1920, 1080);
  };
  for (int i = 0; i < 240; ++i) frame();
  const long long fired0 = raid.Fired(), hits0 = raid.hits;
  const long long allocs0 = BenchAllocations();
  for (auto _ : state) frame();
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(BenchAllocations() - allocs0) / frames;
  state.counters["fired_per_frame"] = static_cast<double>(raid.Fired() - fired0) / frames;
  state.counters["hits_per_frame"] = static_cast<double>(raid.hits - hits0) / frames;
  state.counters["drawables"] = static_cast<double>(renderer.DrawableCount());
  state.counters["drawn"] = drawn;
}
BENCHMARK(BM_RaidFrame)->ArgName("map")->Arg(80)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
