/*
 * These tests fire real pooled bullets in a small simulated world and check speed, lifetime, hits
 * and the way back to the pool. The fixture registers the combat templates, applies the collision
 * layers and builds a pool of four bullets; each test then shoots through one helper that places a
 * shared muzzle, takes a bullet from the pool and initialises it. Time passes only when a test
 * steps frames, so distances and lifetimes are checked by counting frames. Because objects are
 * reused, several tests look at what a bullet keeps from its previous flight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Bullet.h"
#include "combat/CombatTemplates.h"
#include "combat/CombatTestKit.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

using platform::LogLevel;
using platform::Node;
using platform::Vec3;

namespace {

class BulletTest : public TestWorld {
 protected:
  // Templates are registered before the pool that names the bullet template is filled in, and one
  // frame passes before any test fires.
  BulletTest() {
    RegisterCombatTemplates(world().GetTemplates());
    CombatLayers::Apply(platform::Physics::Of(world()));
    pool = scene().CreateNode("ObjectPool").AddComponent<ObjectPool>();
    pool->pools = {{PoolObjType::子弹, std::string(Bullet::kTemplatePath), 4}};
    muzzle = &scene().CreateNode("Muzzle");
    Step(1);
  }

  // Spawns at the shared muzzle, which is moved first, then initialises the bullet. A null gun
  // makes the knife's hit box, which also takes a node to follow and the fade flag.
  Bullet& Fire(const GunItemData* gun, CharacterType from, Vec3 at, Vec3 dir,
               Node* follow = nullptr, bool isFade = false) {
    muzzle->SetPosition(at);
    auto* bullet = dynamic_cast<Bullet*>(pool->SpawnFromPool(PoolObjType::子弹, *muzzle, false));
    EXPECT_NE(bullet, nullptr);
    bullet->InitBullet(gun, from, {0, 0, 0}, dir, follow, isFade);
    return *bullet;
  }

  // Frames until the bullet is back in the pool (at most `limit`).
  int FramesUntilBack(const Bullet& bullet, int limit = 2000) {
    // The limit keeps a bullet that never returns from hanging the test. A bullet already back
    // gives 0, and every other bullet in flight moves on during these steps too.
    int frames = 0;
    while (bullet.InFlight() && frames < limit) {
      Step(1);
      ++frames;
    }
    return frames;
  }

  ObjectPool* pool = nullptr;
  Node* muzzle = nullptr;
};

// The bullet's fields must equal the loaded tuning, and the absence of an error naming the config
// file shows that the values came from a complete file.
TEST_F(BulletTest, TheTemplateCarriesTheTuningOfTheConfigFile) {
  const BulletTuning& tuning = Bullet::Tuning();
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  Bullet& bullet = Fire(gun.get(), CharacterType::Player, {}, {1, 0, 0});
  EXPECT_EQ(bullet.defalutMoveSpeed, tuning.defalutMoveSpeed);
  EXPECT_EQ(bullet.snipeMoveSpeed, tuning.snipeMoveSpeed);
  EXPECT_EQ(bullet.shotDisRatio, tuning.shotDisRatio);
  EXPECT_EQ(bullet.SG_RangeList, tuning.SG_RangeList);
  EXPECT_GE(bullet.SG_RangeList.size(), 7u);
  EXPECT_GT(bullet.snipeMoveSpeed, bullet.defalutMoveSpeed);
  EXPECT_FALSE(log().Contains(LogLevel::Error, "bullet.json")) << "the shipped file is complete";
}

// Lifetime is range divided by speed, so speed times lifetime gives shotDisRatio * 40 for both
// rounds, and the faster sniper round simply lives for less time. The lanes are 50 units apart.
TEST_F(BulletTest, SniperAndRifleRoundsOfEqualRangeFlyTheSameDistance) {
  GunPtr sniper = MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 40);
  GunPtr rifle = MakeGun(ItemType::突击步枪, BulletType::五点五六子弹, 6, 40);
  Bullet& s = Fire(sniper.get(), CharacterType::Player, {0, 0, 0}, {1, 0, 0});
  Bullet& r = Fire(rifle.get(), CharacterType::Player, {0, 50, 0}, {1, 0, 0});
  EXPECT_FLOAT_EQ(s.moveSpeed, s.snipeMoveSpeed);
  EXPECT_FLOAT_EQ(r.moveSpeed, r.defalutMoveSpeed);
  EXPECT_FLOAT_EQ(s.aliveTime * s.moveSpeed, r.aliveTime * r.moveSpeed);
  EXPECT_FLOAT_EQ(s.aliveTime / r.aliveTime, r.defalutMoveSpeed / s.snipeMoveSpeed);
  EXPECT_FLOAT_EQ(s.aliveTime * s.moveSpeed, s.shotDisRatio * 40);
  EXPECT_EQ(s.hitDamage, 20);

  // And in flight: each stops where its range ends (within one frame's travel).
  const int sFrames = FramesUntilBack(s);
  // The rifle round was already flying while the sniper round was being waited for, so those
  // frames count towards its total.
  const int rFrames = FramesUntilBack(r) + sFrames;
  const float range = s.shotDisRatio * 40;
  EXPECT_NEAR(s.GetNode().Position().x, range, s.moveSpeed * kStep + 1e-3f);
  EXPECT_NEAR(r.GetNode().Position().x, range, r.moveSpeed * kStep + 1e-3f);
  EXPECT_LT(sFrames, rFrames);
}

// The first direction is only about 0.07 long and is replaced by plus X, while the second, of
// length 3, keeps its heading and is scaled to length 1.
TEST_F(BulletTest, AShortDirectionFiresAlongPlusX) {
  GunPtr gun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12);
  Bullet& bullet = Fire(gun.get(), CharacterType::Player, {}, {0.05f, 0.05f, 0});
  EXPECT_EQ(bullet.moveDir, (Vec3{1, 0, 0}));
  Bullet& other = Fire(gun.get(), CharacterType::Player, {}, {0, -3, 0});
  EXPECT_EQ(other.moveDir, (Vec3{0, -1, 0})) << "any longer direction is normalised";
}

// With no gun to read from, the hit box gets its own damage of 30 and lifetime of 0.1 s, and it
// hangs on the followed node instead of flying.
TEST_F(BulletTest, TheKnifeBoxFollowsTheMuzzleInvisiblyForATenthOfASecond) {
  Node& hand = scene().CreateNode("Hand");
  hand.SetPosition({5, 5, 0});
  Bullet& box = Fire(nullptr, CharacterType::Player, {5, 5, 0}, {1, 0, 0}, &hand, true);
  EXPECT_EQ(box.GetNode().Parent(), &hand);
  EXPECT_EQ(box.GetNode().LocalPosition(), Bullet::kKnifeLocalPosition);
  EXPECT_FLOAT_EQ(box.aliveTime, 0.1f);
  EXPECT_EQ(box.hitDamage, 30);
  ASSERT_TRUE(box.sprite);
  EXPECT_FALSE(box.sprite->Enabled());
  EXPECT_NEAR(FramesUntilBack(box), 6, 1) << "0.1 s at 1/60 s (float steps may need a 7th)";

  // A firearm bullet from the same pooled object is shown again.
  GunPtr gun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12);
  // The box took one of the pool's four bullets, so within five shots that object comes round
  // again; its sprite, switched off for the knife, must be on once more.
  for (int i = 0; i < 5; ++i) {
    Bullet& b = Fire(gun.get(), CharacterType::Player, {}, {1, 0, 0});
    EXPECT_TRUE(b.sprite->Enabled());
  }
}

// The value 9 stands for no known kind. Damage still comes from the gun, but the lifetime falls
// back to maxAliveTime, and the frame limit is raised to cover that longer flight.
TEST_F(BulletTest, AnUnknownBulletKindIsLoggedAndStillExpires) {
  GunPtr odd = MakeGun(ItemType::突击步枪, static_cast<BulletType>(9), 6, 22);
  // A fresh bullet has no lifetime: left so, it would fly on forever.
  Bullet& bullet = Fire(odd.get(), CharacterType::Player, {}, {1, 0, 0});
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_FLOAT_EQ(bullet.aliveTime, bullet.maxAliveTime);
  EXPECT_EQ(bullet.hitDamage, 6);
  const int frames = FramesUntilBack(bullet, 100000);
  EXPECT_FALSE(bullet.InFlight());
  EXPECT_NEAR(frames * kStep, bullet.maxAliveTime, 2 * kStep);
  // Back in the pool means inactive and parented to the pool's node, not just out of flight.
  EXPECT_FALSE(bullet.GetNode().ActiveSelf());
  EXPECT_EQ(bullet.GetNode().Parent(), &pool->GetNode());
}

// Unlike a fresh bullet, a reused one already has a lifetime, so an unknown kind leaves it alone:
// the 0.25 s written by hand survives the second initialisation instead of becoming maxAliveTime.
TEST_F(BulletTest, AReusedBulletOfAnUnknownKindKeepsItsOldSpeedAndLifetime) {
  GunPtr rifle = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  GunPtr odd = MakeGun(ItemType::突击步枪, BulletType::无, 6, 22);
  // Spend the pool's four bullets so the fifth request reuses the first.
  Bullet& first = Fire(rifle.get(), CharacterType::Player, {}, {1, 0, 0});
  const float speed = first.moveSpeed;
  first.aliveTime = 0.25f;  // part-way through its flight
  first.ReturnToPool();
  for (int i = 0; i < 3; ++i) Fire(rifle.get(), CharacterType::Player, {0, 20, 0}, {1, 0, 0});
  Bullet& again = Fire(odd.get(), CharacterType::Player, {}, {1, 0, 0});
  ASSERT_EQ(&again, &first);
  EXPECT_FLOAT_EQ(again.moveSpeed, speed);
  EXPECT_FLOAT_EQ(again.aliveTime, 0.25f);
}

// All four characters stand on the bullet's line. It ignores its own side at x = 2 and 3, is spent
// on the enemy at 4, and so never reaches the one at 6.
TEST_F(BulletTest, APlayerBulletPassesThroughATeammateAndHurtsTheEnemyBehind) {
  auto& teammate = RecordingCharacter::Make(scene(), CharacterType::Teammate, {2, 0, 0});
  auto& player = RecordingCharacter::Make(scene(), CharacterType::Player, {3, 0, 0});
  auto& enemy = RecordingCharacter::Make(scene(), CharacterType::Enemy, {4, 0, 0});
  auto& beyond = RecordingCharacter::Make(scene(), CharacterType::Enemy, {6, 0, 0});
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  Bullet& bullet = Fire(gun.get(), CharacterType::Player, {0, 0, 0}, {1, 0, 0});
  FramesUntilBack(bullet);
  EXPECT_TRUE(teammate.hits.empty());
  EXPECT_TRUE(player.hits.empty());
  ASSERT_EQ(enemy.hits.size(), 1u);
  EXPECT_EQ(enemy.hits[0].damage, 6);
  EXPECT_EQ(enemy.hits[0].from, CharacterType::Player);
  EXPECT_TRUE(beyond.hits.empty()) << "one bullet, one hit";
}

// Two shots are needed because the targets lie on different axes: one passes an enemy at x = 2 to
// reach the teammate at 4, the other goes up to the player.
TEST_F(BulletTest, AnEnemyBulletHurtsThePlayerAndTeammatesButNotEnemies) {
  auto& other = RecordingCharacter::Make(scene(), CharacterType::Enemy, {2, 0, 0});
  auto& teammate = RecordingCharacter::Make(scene(), CharacterType::Teammate, {4, 0, 0});
  auto& player = RecordingCharacter::Make(scene(), CharacterType::Player, {0, 4, 0});
  GunPtr gun = MakeGun(ItemType::冲锋枪, BulletType::五点五六子弹, 3, 14);
  Bullet& a = Fire(gun.get(), CharacterType::Enemy, {0, 0, 0}, {1, 0, 0});
  Bullet& b = Fire(gun.get(), CharacterType::Enemy, {0, 0, 0}, {0, 1, 0});
  FramesUntilBack(a);
  FramesUntilBack(b);
  EXPECT_TRUE(other.hits.empty());
  ASSERT_EQ(teammate.hits.size(), 1u);
  EXPECT_EQ(teammate.hits[0].from, CharacterType::Enemy);
  ASSERT_EQ(player.hits.size(), 1u);
  EXPECT_EQ(player.hits[0].damage, 3);
}

TEST_F(BulletTest, AFastBulletStopsAtAThinWallItWouldCrossBetweenTwoFrames) {
  // A sniper round covers 0.6 units a frame; the wall is 0.05 thick.
  MakeWall(scene(), {3, 0}, {0.05f, 4});
  auto& enemy = RecordingCharacter::Make(scene(), CharacterType::Enemy, {5, 0, 0});
  GunPtr sniper = MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 60);
  Bullet& bullet = Fire(sniper.get(), CharacterType::Player, {0, 0, 0}, {1, 0, 0});
  // Guards the premise: a step of over 0.5 units is more than ten times the wall's thickness, so a
  // change of tuning cannot quietly make this test trivial.
  ASSERT_GT(bullet.moveSpeed * kStep, 0.5f);
  const int frames = FramesUntilBack(bullet);
  EXPECT_TRUE(enemy.hits.empty());
  // Flying the full range would take shotDisRatio * 60 / moveSpeed seconds, so a shorter flight
  // means that something stopped the round.
  EXPECT_LT(frames * kStep, bullet.shotDisRatio * 60 / bullet.moveSpeed) << "stopped early";
  EXPECT_LT(bullet.GetNode().Position().x, 3.0f + bullet.moveSpeed * kStep);
}

// Side 5 matches no known side, so the bullet passes the enemy at 1.5 without hurting it, yet the
// wall centred at 3 still ends its flight.
TEST_F(BulletTest, ABulletOfAnUnknownSideIsLoggedAndStillStopsAtWalls) {
  MakeWall(scene(), {3, 0}, {0.5f, 4});
  auto& enemy = RecordingCharacter::Make(scene(), CharacterType::Enemy, {1.5f, 0, 0});
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  Bullet& bullet = Fire(gun.get(), static_cast<CharacterType>(5), {0, 0, 0}, {1, 0, 0});
  FramesUntilBack(bullet);
  EXPECT_TRUE(enemy.hits.empty());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_LT(bullet.GetNode().Position().x, 3.5f);
}

TEST_F(BulletTest, SteadyFireReusesThePoolsBullets) {
  GunPtr gun = MakeGun(ItemType::冲锋枪, BulletType::五点五六子弹, 3, 14);
  for (int shot = 0; shot < 60; ++shot) {
    Fire(gun.get(), CharacterType::Player, {0, 0, 0}, {1, 0, 0});
    Step(6);  // 10 shots a second; each bullet lives about 0.4 s
  }
  // Six frames between shots are 0.1 s, so a life of about 0.4 s keeps around four bullets in the
  // air. Five allows one spare, far below the 60 shots fired.
  EXPECT_LE(pool->MadeCount(PoolObjType::子弹), 5u);
}

}  // namespace
