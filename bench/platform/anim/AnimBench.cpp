// Whole frames (World::Frame at 1/60 s) of a world whose N weapons play the game's weapon
// animator (assets/anim/weapon/weapon.controller.json) in steady fighting: a shot every 0.15 s,
// a knife thrust now and then, a reload every 2 s, each switch cleared by its clip's event as
// the game's driver does. N = 47 is a raid's characters; 500 shows how it grows. The frame
// includes the drivers' own updates, so it is an upper bound of the animators' cost.
//
// Counters: events_per_frame (clip events delivered to handlers).
//
//   build/<dir>/bench/platform/anim/bench_anim

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace {

using platform::Animator;

long long g_events = 0;

class Driver final : public platform::Component {
 public:
  explicit Driver(int phase) : frame_(phase) {}

 protected:
  void Awake() override {
    anim_ = GetNode().GetComponent<Animator>();
    const auto& c = anim_->Controller();
    gun_ = c->FindParameter("GunShot");
    knife_ = c->FindParameter("KnifeShot");
    load_ = c->FindParameter("LoadBullet");
    back_ = c->FindParameter("ReturnIdle");
    anim_->OnEvent("GunShotComplete", *this, &Driver::Clear<&Driver::gun_>);
    anim_->OnEvent("KnifeShotComplete", *this, &Driver::Clear<&Driver::knife_>);
    anim_->OnEvent("LoadBulletComplete", *this, &Driver::Clear<&Driver::load_>);
    anim_->OnEvent("LoadBulletEnd", *this, &Driver::LoadEnd);
    anim_->OnEvent("ResetIdle", *this, &Driver::Clear<&Driver::back_>);
  }
  void Update() override {
    ++frame_;
    if (frame_ % 9 == 0) anim_->SetBool(gun_, true);
    if (frame_ % 50 == 0) anim_->SetBool(knife_, true);
    if (frame_ % 120 == 0) anim_->SetBool(load_, true);
  }

 private:
  template <int Driver::*Parameter>
  void Clear() {
    ++g_events;
    anim_->SetBool(this->*Parameter, false);
  }
  void LoadEnd() {
    ++g_events;
    anim_->SetBool(back_, true);
  }

  Animator* anim_ = nullptr;
  int frame_;
  int gun_ = -1, knife_ = -1, load_ = -1, back_ = -1;
};

void BM_WeaponAnimators(benchmark::State& state) {
  platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
  platform::Log::SetEcho(false);
  platform::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    platform::Node& pivot = world.FirstScene().CreateNode("Weapon").CreateChild("Pivot");
    if (!pivot.AddComponent<Animator>("weapon/weapon")->Controller()) {
      state.SkipWithError("weapon/weapon did not load");
      return;
    }
    pivot.AddComponent<Driver>(i * 7);
  }
  for (int i = 0; i < 300; ++i) world.Frame(1.0f / 60);
  g_events = 0;
  long long frames = 0;
  for (auto _ : state) {
    world.Frame(1.0f / 60);
    ++frames;
  }
  state.counters["events_per_frame"] =
      frames ? static_cast<double>(g_events) / static_cast<double>(frames) : 0.0;
  platform::Log::SetSink(nullptr);
}
BENCHMARK(BM_WeaponAnimators)->Arg(47)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
