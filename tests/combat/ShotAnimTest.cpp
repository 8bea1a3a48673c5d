/*
 * Steps the world frame by frame to check the weapon animations and the muzzle flash against the
 * clock. ShotAnim sets a switch on the animator to start a clip, and the end of the clip clears it
 * again; a reload also holds the player's state until its clip is over. The flash is a pooled
 * AnimEffect that shows its frames in turn under the muzzle and then returns to the pool.
 */
#include <gtest/gtest.h>

#include "combat/AnimEffect.h"
#include "combat/PlayerFixture.h"
#include "combat/ShotAnim.h"
#include "core/items/ItemDicManager.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"

using platform::LogLevel;

namespace {

class ShotAnimTest : public PlayerWorld {
 protected:
  ShotAnim& anim() { return *player->shotAnim; }
  platform::Animator& animator() { return *anim().thisAnim; }
};

TEST_F(ShotAnimTest, TheTemplateWiresTheAnimatorAndTheOwner) {
  ASSERT_TRUE(player->shotAnim);
  EXPECT_EQ(anim().character.Get(), player);
  ASSERT_TRUE(anim().thisAnim);
  EXPECT_EQ(animator().CurrentState(), "idle");
  EXPECT_FALSE(log().Contains(LogLevel::Error, "anim"));
}

// The switch is set at once, but the animator changes state only when a frame runs, hence the
// single step before the state is read.
TEST_F(ShotAnimTest, AShotPlaysTheRecoilAndItsEndClearsTheSwitch) {
  anim().GunShotStart();
  EXPECT_TRUE(animator().GetBool("GunShot"));
  Step(1);
  EXPECT_EQ(animator().CurrentState(), "gun_shot");
  StepSeconds(0.15);
  EXPECT_FALSE(animator().GetBool("GunShot"));
  EXPECT_EQ(animator().CurrentState(), "idle");
}

// Goes through Player::Shot rather than ShotAnim, so it also proves that firing with the knife
// starts the thrust.
TEST_F(ShotAnimTest, TheKnifeThrustPlaysAndEnds) {
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  player->Shot();
  EXPECT_TRUE(animator().GetBool("KnifeShot"));
  StepSeconds(0.3);
  EXPECT_FALSE(animator().GetBool("KnifeShot"));
  EXPECT_EQ(animator().CurrentState(), "idle");
}

// Brackets the clip's end: 1.1 s after the start the player is still reloading, at 1.3 s no
// longer. The last 0.3 s let the animator use up ReturnIdle and settle in idle.
TEST_F(ShotAnimTest, AReloadHoldsThePlayerInTheReloadingStateForTheClip) {
  anim().LoadBulletStart();
  EXPECT_EQ(player->nowState, CharacterState::换弹);
  // Reloading: no weapon change.
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  EXPECT_NE(player->nowUseWeaponType, NowUseWeaponType::近战武器);
  StepSeconds(1.1);
  EXPECT_EQ(player->nowState, CharacterState::换弹);
  StepSeconds(0.2);
  EXPECT_EQ(player->nowState, CharacterState::无);
  EXPECT_FALSE(animator().GetBool("LoadBullet"));
  StepSeconds(0.3);
  EXPECT_FALSE(animator().GetBool("ReturnIdle"));
  EXPECT_EQ(animator().CurrentState(), "idle");
}

// With the character gone there is no state to reset, but ReturnIdle must still be set, or the
// animator would stay in the reload.
TEST_F(ShotAnimTest, AReloadEndForAGoneCharacterIsLogged) {
  anim().character = nullptr;
  anim().LoadBulletEnd();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "角色已销毁"));
  EXPECT_TRUE(animator().GetBool("ReturnIdle"));
}

// --------------------------------------------------------------------------------- the flash

class FlashTest : public PlayerWorld {
 protected:
  AnimEffect& Spawn() {
    auto* effect = dynamic_cast<AnimEffect*>(
        ObjectPool::instance->SpawnFromPool(PoolObjType::开火特效, *player->shotT, true));
    // The ASSERT macros return without a value, so a helper that returns a reference has to use
    // EXPECT.
    EXPECT_NE(effect, nullptr);
    return *effect;
  }
};

TEST_F(FlashTest, TheShippedFlashHasThreeFramesThatLoad) {
  AnimEffect& flash = Spawn();
  ASSERT_EQ(flash.frameSprite.size(), 3u);
  for (const auto& sprite : flash.frameSprite) EXPECT_TRUE(sprite);
  EXPECT_EQ(flash.GetNode().Parent(), player->shotT.Get()) << "it follows the muzzle";
}

TEST_F(FlashTest, ThreeFramesOfAFifthOfASecondShowForAFiftiethEachAndGoBack) {
  AnimEffect& flash = Spawn();
  // Must come before InitObj, which derives changeTime from it. The result is 0.05 s, a quarter of
  // 0.2 s, so three frames are over after 0.15 s.
  flash.aliveTime = 0.2f;
  flash.InitObj();
  EXPECT_FLOAT_EQ(flash.changeTime, 0.05f);
  EXPECT_EQ(flash.thisRender->GetSprite(), flash.frameSprite[0]);
  // 0.05 s is three frames of 1/60 s.
  Step(3);
  EXPECT_EQ(flash.stateIndex, 1);
  EXPECT_EQ(flash.thisRender->GetSprite(), flash.frameSprite[1]);
  Step(3);
  EXPECT_EQ(flash.stateIndex, 2);
  Step(3);
  EXPECT_FALSE(flash.GetNode().ActiveSelf()) << "back in the pool after 0.15 s";
  EXPECT_EQ(flash.GetNode().Parent(), &ObjectPool::instance->GetNode());
}

TEST_F(FlashTest, ATakenFlashRestartsAtFrameZeroWithScalePointEight) {
  AnimEffect& flash = Spawn();
  Step(4);
  // Spoils the scale as an earlier user of the pooled object might, so InitObj has to reset it.
  flash.GetNode().SetLocalScale({2, 2, 2});
  flash.InitObj();
  EXPECT_EQ(flash.stateIndex, 0);
  EXPECT_EQ(flash.GetNode().LocalScale(), (platform::Vec3{0.8f, 0.8f, 0.8f}));
  EXPECT_EQ(flash.thisRender->GetSprite(), flash.frameSprite[0]);
}

TEST_F(FlashTest, AFlashWithoutFramesGoesBackWithoutShowingAnything) {
  AnimEffect& flash = Spawn();
  flash.frameSprite.clear();
  flash.InitObj();
  EXPECT_EQ(flash.thisRender->GetSprite(), nullptr);
  StepSeconds(0.2);
  EXPECT_FALSE(flash.GetNode().ActiveSelf());
}

// The flash is searched for below shotT because a shot attaches it there.
TEST_F(FlashTest, EveryShotTakesAFlashAtTheMuzzle) {
  gm().nowUseMainWeapon->itemIndex = 101;
  player->ChangeGun(NowUseWeaponType::主武器, ItemDicManager::instance->GetGunByIndex(101));
  player->mainWeaponBulletNum = 2;
  player->Shot();
  std::vector<AnimEffect*> flashes;
  player->shotT->GetComponentsInChildren<AnimEffect>(flashes);
  EXPECT_EQ(flashes.size(), 1u);
}

}  // namespace
