/*
 * Puts enemies made from their real template into the fixture's level and checks how they spawn,
 * chase, aim, fire, reload, take hits and die. A test places the player and one enemy, often pins
 * the enemy's random decision, then steps frames and reads the enemy's public fields. Spawning
 * draws a random weapon, so expected numbers are computed from whatever was drawn, and overrides
 * of fire rate or magazine come after the spawn that sets them. Deaths are observed through the
 * level's journal and list of removed enemies. Rogue run values, the camera shake switch and the
 * random generator are shared beyond a single enemy, so tests set them explicitly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/CombatTestKit.h"
#include "combat/HitShake.h"
#include "combat/PlayerFixture.h"
#include "combat/ShotAnim.h"
#include "combat/ShotSound.h"
#include "core/RougeRunValues.h"
#include "core/items/BulletItemData.h"
#include "core/items/SellItemData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/SpriteRenderer.h"

using platform::LogLevel;
using platform::Vec3;

namespace {

class EnemyTest : public PlayerWorld {
 protected:
  // Tests point this static at a run object on their own stack, so it has to be cleared before the
  // next test could read a dead pointer.
  ~EnemyTest() override { RougeRunValues::SetCurrent(nullptr); }
  // Keeps the enemy's retreat decision fixed for the test.
  static void Decide(Enemy& e, bool runAway) {
    e.runAway = runAway;
    // Puts the next decision so far ahead that no test reaches it; otherwise the enemy could
    // overwrite runAway in the middle of a test.
    e.thinkTimeMark = 1e9f;
  }
};

class RogueEnemyTest : public EnemyTest {
 protected:
  // The base constructor has already built the level, and SpawnEnemy reads the map type at each
  // call, so setting it here comes early enough for the enemies of the test.
  RogueEnemyTest() { level->thisMapType = MapType::RougeZone; }
};

TEST_F(EnemyTest, SpawnDrawsWeaponWornArmourAndLootInOrder) {
  // The loadout is random, so one spawn would prove little; forty give the different weapon and
  // ammunition branches below a chance to come up.
  for (int i = 0; i < 40; ++i) {
    Enemy& e = SpawnEnemy({30, 0, 0});
    ASSERT_TRUE(e.useWeapon);
    // Stops the test here if the count is wrong, because the fixed indexes below would read past
    // the end.
    ASSERT_EQ(e.backpackForDie.size(), 5u);
    EXPECT_EQ(e.backpackForDie[0], e.useWeapon);
    EXPECT_NE(e.useWeapon->bulletType, BulletType::无);
    auto head = std::dynamic_pointer_cast<ArmorItemData>(e.backpackForDie[1]);
    auto body = std::dynamic_pointer_cast<ArmorItemData>(e.backpackForDie[2]);
    ASSERT_TRUE(head && body);
    EXPECT_EQ(head->itemType, ItemType::防弹头盔);
    EXPECT_EQ(body->itemType, ItemType::防弹衣);
    for (const auto& armor : {head, body}) {
      EXPECT_GE(armor->durability, 20);
      EXPECT_LE(armor->durability, 120);
    }
    // Defence is the plain sum of the two worn pieces, so a level 3 helmet with a level 2 vest
    // gives 5.
    EXPECT_EQ(e.defense, head->defendLevel + body->defendLevel);
    auto ammo = std::dynamic_pointer_cast<BulletItemData>(e.backpackForDie[3]);
    ASSERT_TRUE(ammo);
    EXPECT_EQ(ammo->bulletType, e.useWeapon->bulletType);
    EXPECT_TRUE(std::dynamic_pointer_cast<SellItemData>(e.backpackForDie[4]));
    EXPECT_EQ(e.HP(), 1000);
    EXPECT_EQ(e.GetNode().Position(), (Vec3{30, 0, 0}));
    EXPECT_FLOAT_EQ(e.moveSpeed, player->moveSpeed * e.moveSpeedRatio);

    // Fire rate: the weapon's, but 1.2 s for sniper rifles; a reload every half magazine.
    const float expected = e.useWeapon->itemType == ItemType::狙击枪
                               ? 1.2f
                               : 1.0f / static_cast<float>(e.useWeapon->shotSpeed);
    // A weapon with a shotSpeed of 5 gives an interval of 0.2 s. The weapon name is printed
    // because the draw differs from one pass to the next.
    EXPECT_FLOAT_EQ(e.atkInterval, expected) << e.useWeapon->itemName;
    // Half a magazine is rounded up: 5 rounds give 2.5, so the enemy reloads after 3 shots.
    EXPECT_FLOAT_EQ(e.loadIntervalNum,
                    std::ceil(0.5f * static_cast<float>(e.useWeapon->saveBulletsNum)));
    const bool handgunRounds = e.useWeapon->bulletType == BulletType::手枪子弹;
    EXPECT_FLOAT_EQ(e.gunScaleRatio, handgunRounds ? 0.5f : 1.0f);
    // The muzzle point depends on the ammunition type, as the scale does, and not on the weapon's
    // item type.
    EXPECT_EQ(e.shotT->LocalPosition(), handgunRounds ? Enemy::kHandGunMuzzle : Enemy::kGunMuzzle);
  }
}

TEST_F(RogueEnemyTest, ARogueMapRaisesHitPointsAndFireRateByTheMapLevel) {
  RougeRunValues run;
  run.mapLevel = 2;
  // Must come before the spawn, since InitEnemy works out hit points and fire interval from the
  // current run.
  RougeRunValues::SetCurrent(&run);
  Enemy& e = SpawnEnemy({30, 0, 0});
  // Level 2 adds 60 to the base of 1000 and level 4, checked at the end, adds 120: 30 for each map
  // level.
  EXPECT_EQ(e.HP(), 1060);
  EXPECT_EQ(e.HPmax, 1000) << "the base maximum stays";
  // Draw until a sniper rifle comes up, then until another kind does.
  bool sniper = false, other = false;
  for (int i = 0; i < 400 && !(sniper && other); ++i) {
    // Initialising the same enemy again redraws its weapon, which is cheaper than spawning
    // hundreds of them.
    e.InitEnemy(*e.insPointT, "敌人", MapType::RougeZone);
    if (e.useWeapon->itemType == ItemType::狙击枪) {
      sniper = true;
      // At level 2 the interval is divided by 1.1, so the sniper's 1.2 s becomes about 1.09 s.
      EXPECT_NEAR(e.atkInterval, 1.2f / 1.1f, 1e-5f);
    } else {
      other = true;
      EXPECT_NEAR(e.atkInterval, 1.0f / static_cast<float>(e.useWeapon->shotSpeed) / 1.1f, 1e-5f);
    }
  }
  // Without this the loop could run out having checked just one of the two formulas.
  EXPECT_TRUE(sniper && other);
  run.mapLevel = 4;
  e.InitEnemy(*e.insPointT, "敌人", MapType::RougeZone);
  // The enemy already had 1060, so 1120 also shows that the bonus is added to the base and does
  // not pile up when an enemy is initialised again.
  EXPECT_EQ(e.HP(), 1120);
}

TEST_F(EnemyTest, ChasesThenHoldsOrBacksAwayByItsDecision) {
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({7, 0, 0});
  Decide(e, false);
  Step(2);  // finds the player (within 8)
  ASSERT_EQ(e.atkTarget.Get(), &player->GetNode());
  // Taken after the target is found, so the comparison measures the chase alone.
  const float before = e.GetNode().Position().x;
  Step(10);
  EXPECT_LT(e.GetNode().Position().x, before) << "walks toward the player";

  // Inside playerDismin without running away: stands.
  e.GetNode().SetPosition({2.0f, 0, 0});
  Step(10);
  EXPECT_FLOAT_EQ(e.GetNode().Position().x, 2.0f);
  // Running away: backs off only while closer than 0.9 x playerDismin.
  Decide(e, true);
  Step(10);
  EXPECT_GT(e.GetNode().Position().x, 2.0f);
  // At 0.95 the enemy is inside playerDismin, so it does not approach, yet beyond 0.9 of it, so it
  // does not retreat either.
  e.GetNode().SetPosition({0.95f * e.playerDismin, 0, 0});
  Step(10);
  EXPECT_FLOAT_EQ(e.GetNode().Position().x, 0.95f * e.playerDismin) << "the band in between";
}

TEST_F(EnemyTest, FacesAndAimsAtItsTargetAndNeverHoldsItsWeaponUpsideDown) {
  player->GetNode().SetPosition({0, 0, 0});
  // From (-2, -2) the player lies along (2, 2), which is 45 degrees. Walking toward the player
  // stays on that diagonal, so the angle holds whether or not the enemy moves.
  Enemy& e = SpawnEnemy({-2, -2, 0});
  Decide(e, false);
  Step(3);
  EXPECT_NEAR(e.shotJoyAngle, 45, 1e-3);
  EXPECT_NEAR(e.weaponRotT->LocalEuler().z, 45, 1e-3);
  EXPECT_GE(e.dogT->LocalScale().x, 0);
  EXPECT_GT(e.weaponSprite->GetNode().LocalScale().y, 0);
  // Now the player lies along (-2, 2), which is 135 degrees. Past 90 degrees the rotated weapon
  // would hang upside down, so its y scale turns negative.
  e.GetNode().SetPosition({2, -2, 0});
  Step(2);
  EXPECT_NEAR(e.shotJoyAngle, 135, 1e-3);
  EXPECT_LT(e.dogT->LocalScale().x, 0) << "faces left";
  EXPECT_LT(e.weaponSprite->GetNode().LocalScale().y, 0) << "weapon mirrored when aiming left";
}

TEST_F(EnemyTest, FiresAtItsRateAndHurtsThePlayerByTheFormula) {
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({3, 0, 0});
  Decide(e, false);
  // With no deviation the shots go along the aim line, which makes hits within the short time
  // below dependable.
  e.atkDeviation = 0;
  const int before = player->HP();
  Step(2);
  ASSERT_EQ(e.atkTarget.Get(), &player->GetNode());
  StepSeconds(0.5);  // a few hits, not yet a kill
  EXPECT_LT(player->HP(), before);
  // The weapon is a random draw, so the damage of one hit has to be computed from it.
  const int perHit =
      GameManager::DamageCompute(e.useWeapon->damage, player->defense, CharacterType::Enemy);
  // The number of hits varies with the fire rate, so the loss is checked as a multiple of one hit.
  // A kill would break this, because hit points stop at 0 and cut the last hit short.
  EXPECT_EQ((before - player->HP()) % perHit, 0) << "whole hits of the formula";
}

TEST_F(EnemyTest, OutOfAttackRangeTheRecheckTimerStandsStill) {
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({40, 0, 0});
  // Between its attack range and its search radius (whatever its weapon made them).
  ASSERT_LT(e.atkCheckDis + 0.5f, e.hateCheckDis);
  // The midpoint is near enough to find the player and too far to attack. The gap asserted above
  // keeps it clear of both borders.
  e.GetNode().SetPosition({(e.atkCheckDis + e.hateCheckDis) / 2, 0, 0});
  Decide(e, false);
  e.moveSpeed = 0;  // stays out of attack range
  Step(2);
  ASSERT_TRUE(e.atkTarget);
  // Read once the target is held, since the timer's value before that is not what the test is
  // about.
  const float cd = e.enemyFindCD;
  Step(200);
  EXPECT_FLOAT_EQ(e.enemyFindCD, cd);
  // Within range it counts down and checks again every enemyFindCDFull seconds.
  e.GetNode().SetPosition({3, 0, 0});
  Step(30);
  EXPECT_LT(e.enemyFindCD, cd);
}

TEST_F(EnemyTest, OnlyThePlayersOwnHitTurnsAnIdleEnemyOnThePlayer) {
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({40, 0, 0});  // far beyond hateCheckDis
  Step(2);
  ASSERT_FALSE(e.atkTarget);
  e.Hurt(1, CharacterType::Teammate);
  EXPECT_FALSE(e.atkTarget);
  // The teammate's hit did land, so the missing target is due to who fired and not to a hit that
  // was ignored.
  EXPECT_LT(e.HP(), 1000);
  e.Hurt(1, CharacterType::Player);
  EXPECT_EQ(e.atkTarget.Get(), &player->GetNode());
}

TEST_F(EnemyTest, DyingRaisesTheEventOnceAndTheLevelRemovesIt) {
  Enemy& e = SpawnEnemy({40, 0, 0});
  // The reference empties itself when the enemy is destroyed, whereas `e` would dangle after the
  // step below and must not be used there.
  platform::Ref<Enemy> ref = &e;
  const int damage = 1000;
  e.Hurt(damage, CharacterType::Player);
  EXPECT_EQ(e.HP(), 0);
  EXPECT_EQ(e.nowState, CharacterState::死亡);
  ASSERT_EQ(level->deleted.size(), 1u);
  // The level has already asked for the node's destruction, but that takes effect during the next
  // step, so a second hit in the same frame still reaches the enemy.
  e.Hurt(damage, CharacterType::Player);
  EXPECT_EQ(level->deleted.size(), 1u) << "a dead enemy takes no more damage";
  Step(1);
  EXPECT_FALSE(ref) << "destroyed by the level";
}

TEST_F(EnemyTest, AnEnemyKilledDuringItsReloadStaysDead) {
  // Keeps the dead enemy in the scene, so that its reload clip can run to its end and try to
  // change the state.
  level->keepDead = true;
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({3, 0, 0});
  Decide(e, false);
  // Set after the spawn, which derives both values from the weapon. Two shots 0.05 s apart bring
  // the reload on quickly.
  e.loadIntervalNum = 2;
  e.atkInterval = 0.05f;
  // Steps frame by frame to stop right as the reload begins; the limit turns a reload that does
  // not come into a failure and not a hang.
  for (int i = 0; i < 120 && e.nowState != CharacterState::换弹; ++i) Step(1);
  ASSERT_EQ(e.nowState, CharacterState::换弹) << "the reload animation started";
  e.Hurt(100000, CharacterType::Player);
  ASSERT_EQ(e.nowState, CharacterState::死亡);
  StepSeconds(2);  // past the end of the reload clip
  EXPECT_EQ(e.nowState, CharacterState::死亡);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "状态错误"));
}

TEST_F(EnemyTest, ReloadHoldsFireAndEndsWithTheClip) {
  player->GetNode().SetPosition({0, 0, 0});
  // Keeps the player alive under fire, as a dead target would end the shooting before the reload.
  player->muteki = true;
  Enemy& e = SpawnEnemy({3, 0, 0});
  Decide(e, false);
  e.loadIntervalNum = 3;
  e.atkInterval = 0.05f;
  int shots = 0;
  for (int i = 0; i < 120 && e.nowState != CharacterState::换弹; ++i) {
    const float before = e.haveShotNum;
    Step(1);
    // Counts changes of the counter, not its value. The counts 1, 2, 3 and the reset to 0 make
    // four changes, or three if the last shot and the reset share a frame, hence the "at least 3"
    // at the end.
    if (e.haveShotNum != before) ++shots;
  }
  ASSERT_EQ(e.nowState, CharacterState::换弹);
  EXPECT_EQ(e.haveShotNum, 0);
  const float angle = e.weaponRotT->LocalEuler().z;
  // Seen from x = 3 this move would swing the aim from 180 to about 162 degrees, so a weapon that
  // still turned would show it.
  player->GetNode().SetPosition({0, 1, 0});
  int frames = 0;
  while (e.nowState == CharacterState::换弹 && frames < 200) {
    Step(1);
    ++frames;
    // Asked again because the step may just have ended the reload, after which turning and
    // shooting are allowed.
    if (e.nowState == CharacterState::换弹) {
      EXPECT_EQ(e.haveShotNum, 0) << "no shots while reloading";
      EXPECT_FLOAT_EQ(e.weaponRotT->LocalEuler().z, angle) << "the weapon does not turn";
    }
  }
  EXPECT_EQ(e.nowState, CharacterState::无);
  // The reload clip is 1.2 s; the shot clip in progress may delay its start by up to 0.1 s.
  EXPECT_GE(frames * kStep, 1.2f);
  // The three extra frames absorb the rounding of clip times to whole steps.
  EXPECT_LE(frames * kStep, 1.2f + 0.1f + 3 * kStep);
  EXPECT_GE(shots, 3);
}

TEST_F(EnemyTest, AnotherPanelFreezesEnemiesTimersIncluded) {
  player->GetNode().SetPosition({0, 0, 0});
  Enemy& e = SpawnEnemy({7, 0, 0});
  // Lets the enemy find the player, 7 units away, so that it would be walking if the panel did not
  // stop it.
  Step(2);
  PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
  const Vec3 at = e.GetNode().Position();
  const float think = e.thinkTimeMark;
  Step(30);
  EXPECT_EQ(e.GetNode().Position(), at);
  EXPECT_FLOAT_EQ(e.thinkTimeMark, think);
}

class ChickenEnemyTest : public EnemyTest {
 protected:
  // This map type makes the death of an enemy reach the level's scoring as well as its removal.
  ChickenEnemyTest() { level->thisMapType = MapType::ChickenZone; }
};

TEST_F(ChickenEnemyTest, TheEnemysOwnHandlerRunsBeforeTheLevelsScoring) {
  Enemy& e = SpawnEnemy({40, 0, 0});
  e.Hurt(100000, CharacterType::Player);
  // Comparing the whole journal checks the order and also that each handler ran exactly once.
  EXPECT_EQ(level->journal,
            (std::vector<std::string>{"level.DeleteEnmeyData", "level.EnemyDieEvent"}));
}

}  // namespace

namespace {

TEST_F(EnemyTest, AHitFlashesTheBodyBrieflyAndShotsFadeWithDistance) {
  Enemy& e = SpawnEnemy({12, 0, 0});
  ASSERT_TRUE(e.flashSprite);
  // Read before the first hit, as this is the colour the flash has to return to.
  const platform::Color normal = e.flashSprite->GetColor();
  e.Hurt(1, CharacterType::Teammate);
  EXPECT_NE(e.flashSprite->GetColor(), normal);
  // The whole figure lights up, helmet and armour too, and goes back to no glow.
  for (const auto& part : {e.flashSprite, e.flashOverlays[0], e.flashOverlays[1]}) {
    ASSERT_TRUE(part);
    EXPECT_GT(part->GetFlash().a, 0);
  }
  e.Hurt(1,
         CharacterType::Teammate);  // a second hit during the flash keeps the colour to go back to
  // Long enough for the flash to be over, counted from the second hit.
  StepSeconds(0.15);
  EXPECT_EQ(e.flashSprite->GetColor(), normal);
  for (const auto& part : {e.flashSprite, e.flashOverlays[0], e.flashOverlays[1]})
    EXPECT_EQ(part->GetFlash(), platform::SpriteRenderer::kNoFlash);

  player->GetNode().SetPosition({2, 0, 0});
  // Called directly, with no frame in between, so neither character moves and the distance is
  // exactly 12 - 2 = 10.
  e.Shot();
  auto* source = e.shotT->GetComponent<platform::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f) << "10 units away";
  e.GetNode().SetPosition({2.5f, 0, 0});
  e.Shot();
  // Both volumes fit 1 - distance / 20: 10 units give 0.5, and 0.5 units give 1 - 0.025 = 0.975.
  EXPECT_NEAR(source->Volume(), 0.975f, 1e-4);
}

TEST_F(EnemyTest, EachShotSoundsAtItsOwnPitchAndTheSoundSwitchDrawsTheSame) {
  Enemy& e = SpawnEnemy({12, 0, 0});
  player->GetNode().SetPosition({2, 0, 0});
  auto& output = platform::AudioOutput::Of(world());
  // Drops the sounds from setting up the world, so that the history holds the eight shots and
  // nothing else.
  output.ClearHistory();
  for (int i = 0; i < 8; ++i) e.Shot();
  std::vector<float> pitches;
  for (const platform::PlayedSound& p : output.History()) {
    EXPECT_FLOAT_EQ(p.volume, 0.5f) << "10 units from the player";
    pitches.push_back(p.pitch);
  }
  ASSERT_EQ(pitches.size(), 8u);
  for (float p : pitches) {
    EXPECT_GE(p, 1 - ShotSound::kPitchSpread);
    EXPECT_LE(p, 1 + ShotSound::kPitchSpread);
  }
  // Sorting puts the lowest and highest pitch at the ends, so their difference is the spread.
  std::sort(pitches.begin(), pitches.end());
  EXPECT_GT(pitches.back() - pitches.front(), 0.01f) << "not one sample repeated";

  // With the sound off nothing plays, yet every shot draws its pitch: what a fight draws next
  // does not depend on the switch.
  platform::Random::Shared().Seed(5);
  e.Shot();
  // The next number shows how far the shot advanced the generator: one draw more or less would
  // give a different value.
  const int withSound = platform::Random::Shared().Next();
  GameManager::instance->ChangeSoundSwtich(false);
  output.ClearHistory();
  // Back to the same seed, so that both shots start from the same state and the numbers after them
  // can be compared.
  platform::Random::Shared().Seed(5);
  e.Shot();
  EXPECT_TRUE(output.History().empty());
  EXPECT_EQ(platform::Random::Shared().Next(), withSound);
}

TEST_F(EnemyTest, HitsThatConcernThePlayerShakeTheCameraAndTheSettingTurnsThatOff) {
  Enemy& e = SpawnEnemy({40, 0, 0});
  platform::Camera* camera = platform::Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  platform::CameraShake& shake = platform::CameraShake::Of(*camera);
  // Runs 20 frames and returns the largest camera offset seen. It also lets a shake die down, so
  // the next measurement starts from rest.
  auto strongest = [&] {
    float most = 0;
    for (int f = 0; f < 20; ++f) {
      Step(1);
      most = std::max(most, shake.Offset().Length());
    }
    return most;
  };
  e.Hurt(1, CharacterType::Teammate);
  EXPECT_FALSE(shake.Shaking()) << "a teammate's hit is not the player's";
  e.Hurt(1, CharacterType::Player);
  const float hit = strongest();
  EXPECT_GT(hit, 0);
  EXPECT_LE(hit, HitShake::kHitAmplitude * 1.5f);
  // An invincible player would take no hit, and so there would be no jolt to measure.
  player->muteki = false;
  player->Hurt(1, CharacterType::Enemy);
  const float hurt = strongest();
  EXPECT_GT(hurt, hit) << "being hurt jolts more than hitting";
  EXPECT_FALSE(shake.Shaking());

  HitShake::enabled = false;
  e.Hurt(1, CharacterType::Player);
  player->Hurt(1, CharacterType::Enemy);
  EXPECT_EQ(strongest(), 0);
  // The switch is static and outlives the test, so leaving it off would silence the shake in tests
  // that run later.
  HitShake::enabled = true;
}

}  // namespace
