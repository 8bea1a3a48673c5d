/*
 * Each action is a bool handshake: a start method raises an animator switch, and it stays up until
 * an event from the playing clip calls the method that lowers it. A reload takes two events, the
 * first lowering its switch and the second releasing the owner's state. Awake must have run first,
 * since it finds the animator and binds the events.
 */
#include "combat/ShotAnim.h"

#include "combat/Character.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"

void ShotAnim::Awake() {
  thisAnim = GetNode().GetComponent<platform::Animator>();
  platform::Animator* anim = thisAnim.Get();
  // Without an animator nothing is bound, and the switch methods do nothing.
  if (!anim) return;
  anim->OnEvent("GunShotComplete", *this, &ShotAnim::GunShotComplete);
  anim->OnEvent("KnifeShotComplete", *this, &ShotAnim::KnifeShotComplete);
  anim->OnEvent("LoadBulletComplete", *this, &ShotAnim::LoadBulletComplete);
  anim->OnEvent("LoadBulletEnd", *this, &ShotAnim::LoadBulletEnd);
  anim->OnEvent("ResetIdle", *this, &ShotAnim::ResetIdle);
}

void ShotAnim::GunShotStart() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("GunShot", true);
}

void ShotAnim::KnifeShotStart() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("KnifeShot", true);
}

void ShotAnim::LoadBulletStart() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("LoadBullet", true);
  if (Character* owner = character.Get()) owner->nowState = CharacterState::换弹;
}

void ShotAnim::GunShotComplete() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("GunShot", false);
}

void ShotAnim::KnifeShotComplete() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("KnifeShot", false);
}

// Leaves the owner in 换弹; only LoadBulletEnd clears that.
void ShotAnim::LoadBulletComplete() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("LoadBullet", false);
}

void ShotAnim::LoadBulletEnd() {
  // Comes before the owner checks, so the weapon goes idle even when they return early.
  ReturnToIdle();
  Character* owner = character.Get();
  if (!owner) {
    platform::Log::Error("角色已销毁");
    return;
  }
  // Writing 无 unconditionally would overwrite a state set during the reload.
  if (owner->nowState != CharacterState::换弹) {
    platform::Log::Error("状态错误");
    return;
  }
  owner->nowState = CharacterState::无;
}

// ReturnIdle stays true until the ResetIdle event.
void ShotAnim::ReturnToIdle() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("ReturnIdle", true);
}

void ShotAnim::ResetIdle() {
  if (platform::Animator* anim = thisAnim.Get()) anim->SetBool("ReturnIdle", false);
}
