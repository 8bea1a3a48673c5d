#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "combat/PlayerFixture.h"
#include "core/items/ItemDicManager.h"
#include "platform/random/Random.h"
#include "platform/scene/Ref.h"

namespace {

// A whole fight, from a fresh first scene: the player walking and firing under scripted pad
// input, six enemies with weapons drawn from the table chasing and firing back. Returns a hash
// of everything that moves or counts, frame by frame.
struct Fight final : PlayerWorld {
  void TestBody() override {}

  std::uint64_t Run(int frames) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t size) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    auto mixFloat = [&](float f) { mix(&f, sizeof f); };
    player->GetNode().SetPosition({0, 0, 0});
    player->muteki = false;
    player->SetHP(100000);
    gm().nowUseMainWeapon = MakeShotgun();
    player->ChangeGun(NowUseWeaponType::主武器, gm().nowUseMainWeapon);
    player->mainWeaponBulletNum = 100000;
    // Weak references: a killed enemy's node is destroyed during the fight.
    std::vector<platform::Ref<Enemy>> enemies;
    for (int i = 0; i < 6; ++i) enemies.emplace_back(&SpawnEnemy({-5.0f + 2.0f * i, 4, 0}));
    input().SetGamepadConnected(true);
    for (int f = 0; f < frames; ++f) {
      const float t = static_cast<float>(f) * kStep;
      input().SetGamepadSticks({std::cos(t), std::sin(t * 0.7f)}, {std::sin(t), std::cos(t)});
      hud->shotJoyOnDrag = true;
      if (f % 20 == 0) player->Shot();
      Step(1);
      const Vec3Hash p{player->GetNode().Position()};
      mix(&p, sizeof p);
      mixFloat(player->shotJoyAngle);
      const int hp = player->HP();
      mix(&hp, sizeof hp);
      for (const platform::Ref<Enemy>& ref : enemies) {
        Enemy* e = ref.Get();
        if (!e || !e->Alive()) continue;
        const Vec3Hash q{e->GetNode().Position()};
        mix(&q, sizeof q);
        const int ehp = e->HP();
        mix(&ehp, sizeof ehp);
        mix(&e->runAway, sizeof e->runAway);
      }
      for (Bullet* b : Flying()) {
        const Vec3Hash q{b->GetNode().Position()};
        mix(&q, sizeof q);
      }
    }
    return hash;
  }

  struct Vec3Hash {
    float x, y, z;
    explicit Vec3Hash(platform::Vec3 v) : x(v.x), y(v.y), z(v.z) {}
  };

  static GunPtr MakeShotgun() {
    GunPtr gun = ItemDicManager::instance->GetGunByIndex(202);  // M870
    return gun;
  }
};

TEST(CombatDeterminism, TheSameSeedAndInputsGiveTheSameFightFrameForFrame) {
  std::uint64_t first = 0, second = 0;
  {
    Fight fight;
    first = fight.Run(600);
  }
  {
    Fight fight;
    second = fight.Run(600);
  }
  EXPECT_EQ(first, second);
  // The clock has no say: a fight started at another millisecond (a replay on another day) is
  // the same fight, shotgun patterns included.
  std::uint64_t later = 0;
  {
    Fight fight;
    platform::Ticks::Fix(TestWorld::kTicks + 86'400'000 + 17);
    later = fight.Run(600);
  }
  EXPECT_EQ(later, first);
  // And the hash does see the random draws: another seed gives another fight.
  std::uint64_t other = 0;
  {
    Fight fight;
    platform::Random::Shared().Seed(7);
    other = fight.Run(600);
  }
  EXPECT_NE(other, first);
}

}  // namespace
