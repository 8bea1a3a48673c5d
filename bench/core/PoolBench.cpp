// Spawning from the object pool and giving back, as steady firing does: a bullet that stays
// under the pool and a muzzle flash parented to the muzzle. "allocs/op" counts every operator new
// of the measured loop; the promise is 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/pool/ObjectPool.h"
#include "core/pool/PoolObjBase.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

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

class BenchBullet final : public PoolObjBase {};

void SpawnAndReturn(benchmark::State& state, PoolObjType kind, bool setParent, int volley) {
  platform::World world;
  world.GetTemplates().Register("Bench/Obj", [kind](platform::Node& parent) -> platform::Node& {
    platform::Node& n = parent.CreateChild("Obj");
    n.AddComponent<BenchBullet>()->thisType = kind;
    return n;
  });
  platform::Node& poolNode = world.FirstScene().CreateNode("ObjectPool");
  auto* pool = poolNode.AddComponent<ObjectPool>();
  pool->pools = {{kind, "Bench/Obj", volley}};
  platform::Node& muzzle = world.FirstScene().CreateNode("Character").CreateChild("Muzzle");
  muzzle.SetPosition({10, 20, 0});
  muzzle.SetEuler({0, 0, 45});
  world.Frame(1.0f / 60);

  std::vector<PoolObjBase*> inFlight;
  inFlight.reserve(static_cast<std::size_t>(volley));
  auto round = [&] {
    for (int i = 0; i < volley; ++i)
      inFlight.push_back(pool->SpawnFromPool(kind, muzzle, setParent));
    for (PoolObjBase* obj : inFlight) pool->SaveObjToPool(kind, *obj);
    inFlight.clear();
  };
  round();  // the first use of the muzzle's child list may reserve it

  const long long before = gAllocations.load();
  for (auto _ : state) {
    round();
    benchmark::ClobberMemory();
  }
  const long long allocations = gAllocations.load() - before;
  const double ops = static_cast<double>(state.iterations()) * volley;
  state.SetItemsProcessed(static_cast<long long>(ops));
  state.counters["allocs/op"] = ops > 0 ? static_cast<double>(allocations) / ops : 0;
  state.counters["made"] = static_cast<double>(pool->MadeCount(kind));
}

void BM_BulletSpawnReturn(benchmark::State& state) {
  SpawnAndReturn(state, PoolObjType::子弹, false, static_cast<int>(state.range(0)));
}
void BM_FlashOnMuzzleSpawnReturn(benchmark::State& state) {
  SpawnAndReturn(state, PoolObjType::开火特效, true, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_BulletSpawnReturn)->Arg(1)->Arg(20);
BENCHMARK(BM_FlashOnMuzzleSpawnReturn)->Arg(1)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
