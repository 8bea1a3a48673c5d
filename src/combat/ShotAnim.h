#pragma once
// Turns a character's combat events into the four switches of its weapon animator ("GunShot",
// "KnifeShot", "LoadBullet", "ReturnIdle", assets/anim/weapon/weapon.controller.json) and back.
// Its reload switch is also what puts the character into the reloading state and takes it out
// again, so the length of the reload clip is every character's reload time.
//
// Sits beside the Animator on the weapon's pivot node. The clips' events call the *Complete,
// LoadBulletEnd and ResetIdle operations (registered with the animator when this wakes up).

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Animator;
}
class Character;

class ShotAnim final : public platform::Component {
 public:
  static constexpr std::string_view kControllerPath = "weapon/weapon";

  platform::Ref<platform::Animator> thisAnim;  // the animator on the same node (found at creation)
  platform::Ref<Character> character;          // the owner (template)

  // Called by code.
  void GunShotStart();
  void KnifeShotStart();
  // Also sets the character's state to reloading.
  void LoadBulletStart();

  // Called by the clips' events.
  void GunShotComplete();
  void KnifeShotComplete();
  void LoadBulletComplete();
  // Back to idle; the character leaves the reloading state, unless it has gone ("角色已销毁")
  // or is no longer reloading ("状态错误": it died meanwhile and stays dead).
  void LoadBulletEnd();
  void ReturnToIdle();
  void ResetIdle();

 protected:
  void Awake() override;
};
