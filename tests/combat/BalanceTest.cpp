// The tuning of assets/config (player.json, enemy.json, bullet.json) against the item table, for
// a fight that is fair and readable on a phone held sideways: only a sniper fires from beyond the
// screen, a shotgun is deadly close and useless far, and a lone rifleman is a threat that a
// player standing still survives for a while.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/PlayerFixture.h"
#include "core/items/ItemDicManager.h"
#include "platform/render/Camera.h"

namespace {

// What the default camera (z = -10) shows around the player in the middle of a 16:9 screen.
constexpr float kHalfHeight = platform::Camera::kDefaultViewHeight / 2;
constexpr float kHalfWidth = kHalfHeight * 16 / 9;

float Range(const GunItemData& gun) {
  return Bullet::Tuning().shotDisRatio * static_cast<float>(gun.shotDis);
}

class BalanceFight : public PlayerWorld {
 protected:
  BalanceFight() {
    player->HPMax = Player::Tuning().HPMax;  // the game's own maximum, not the rules' 1000
    player->SetHP(player->HPMax);
    player->muteki = false;
    player->GetNode().SetPosition({0, 0, 0});
  }
  // An enemy at `at` holding `gun`, standing where it is, aiming without error when asked.
  Enemy& Holding(int gunIndex, platform::Vec3 at) {
    Enemy& e = SpawnEnemy(at);
    e.useWeapon = ItemDicManager::instance->GetGunByIndex(gunIndex);
    e.atkInterval = 1.0f / static_cast<float>(e.useWeapon->shotSpeed);
    e.loadIntervalNum = std::ceil(e.loadIntervalRatio * e.useWeapon->saveBulletsNum);
    e.runAway = false;
    e.thinkTimeMark = 1e9f;
    e.moveSpeed = 0;
    return e;
  }
};

TEST_F(BalanceFight, OnlyASniperFiresFromBeyondTheScreen) {
  const EnemyTuning& t = Enemy::Tuning();
  // Everyone else fires from where the player sees them, with a margin for the HUD's edges.
  EXPECT_LT(t.atkCheckDis, kHalfHeight - 0.5f);
  EXPECT_LE(t.atkCheckDis, t.hateCheckDis);
  EXPECT_LT(t.playerDismin, t.atkCheckDis) << "they come into range before they stop";
  // A sniper reaches past the screen's side and its bullets carry that far.
  EXPECT_GT(t.snipeAtkCheckDis, kHalfWidth);
  EXPECT_LE(t.snipeAtkCheckDis, t.snipeHateCheckDis);
  EXPECT_LT(t.snipePlayerDismin, t.snipeAtkCheckDis);
  EXPECT_GT(t.snipePlayerDismin, kHalfHeight) << "it hangs back, off the screen's top and bottom";
  int snipers = 0;
  for (const auto& entry : ItemDicManager::instance->gunItemDic) {
    const GunItemData& gun = entry.value;
    if (gun.itemType != ItemType::狙击枪) continue;
    ++snipers;
    EXPECT_GE(Range(gun), t.snipeAtkCheckDis) << gun.itemName;
  }
  EXPECT_GT(snipers, 0);
  // The enemies that draw a sniper rifle take those ranges; the others keep the common ones.
  bool sawSniper = false, sawOther = false;
  for (int i = 0; i < 80 && !(sawSniper && sawOther); ++i) {
    Enemy& e = SpawnEnemy({40, 0, 0});
    const bool sniper = e.useWeapon->itemType == ItemType::狙击枪;
    (sniper ? sawSniper : sawOther) = true;
    EXPECT_FLOAT_EQ(e.atkCheckDis, sniper ? t.snipeAtkCheckDis : t.atkCheckDis);
    EXPECT_FLOAT_EQ(e.hateCheckDis, sniper ? t.snipeHateCheckDis : t.hateCheckDis);
    EXPECT_FLOAT_EQ(e.playerDismin, sniper ? t.snipePlayerDismin : t.playerDismin);
    e.GetNode().Destroy();
  }
  EXPECT_TRUE(sawSniper);
  EXPECT_TRUE(sawOther);
}

TEST_F(BalanceFight, AShotgunReachesLessThanHalfTheScreen) {
  int shotguns = 0;
  for (const auto& entry : ItemDicManager::instance->gunItemDic) {
    const GunItemData& gun = entry.value;
    if (gun.itemType != ItemType::霰弹枪) continue;
    ++shotguns;
    EXPECT_LT(Range(gun), kHalfHeight) << gun.itemName;
    EXPECT_GT(Range(gun), 2.5f) << gun.itemName << " still reaches across a room";
  }
  EXPECT_GT(shotguns, 0);
  // The spread the shooters use (all but the last entry) is even around the aim.
  const std::vector<float>& spread = Bullet::TemplateSpread();
  ASSERT_GE(spread.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(spread[i], -spread[6 - i]);
}

TEST_F(BalanceFight, AShotgunVolleyIsDeadlyCloseAndHarmlessFar) {
  const int full = player->HP();
  for (const auto& [distance, deadly] : {std::pair{1.2f, true}, std::pair{6.0f, false}}) {
    player->SetHP(full);
    Enemy& e = Holding(202, {-distance, 0, 0});  // M870
    e.atkDeviation = 0;
    e.atkTarget = &player->GetNode();
    e.weaponRotT->SetLocalEuler({0, 0, 0});  // aimed straight at the player
    e.Shot();
    StepSeconds(0.6);
    const int lost = full - player->HP();
    if (deadly) {
      EXPECT_GE(lost, full * 3 / 10) << "a volley at " << distance << " units";
    } else {
      EXPECT_EQ(lost, 0) << "the pellets die out before " << distance << " units";
    }
    e.GetNode().Destroy();
    Step(1);
  }
}

TEST_F(BalanceFight, AStillPlayerOutlastsALoneRiflemanForSeveralSecondsAndFeelsIt) {
  Enemy& e = Holding(101, {Enemy::Tuning().playerDismin, 0, 0});  // AKM
  const int full = player->HP();
  StepSeconds(4);
  EXPECT_EQ(player->nowState, CharacterState::无) << "alive after 4 s in the open";
  EXPECT_LT(player->HP(), full * 9 / 10) << "and hurt: the rifleman is a threat";
  // The player's own rifle, every shot on target, drops that enemy in about two seconds.
  const GunPtr akm = ItemDicManager::instance->GetGunByIndex(101);
  const int perHit = GameManager::DamageCompute(akm->damage, e.defense, CharacterType::Player);
  const float seconds = std::ceil(static_cast<float>(e.HPmax) / static_cast<float>(perHit)) /
                        static_cast<float>(akm->shotSpeed);
  EXPECT_LT(seconds, 2.6f);
}

}  // namespace
