#pragma once
// The common base of every combatant in a raid (the player, enemies, teammates): its action
// state, its kind, the links to its weapon animator and its wall checker, and its death event.
// Hit points are not here: each kind keeps its own, with its own bar rule.
//
// Death handling is always set up the same way by the subclass's initialisation: DieEventClear(),
// then one subscription per handler, the character's own handler first, so that it runs before
// the level's scoring handler. Re-initialising clears the event first, so handlers never pile up.

#include <array>

#include "combat/ActionEvent.h"
#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
}
class ShotAnim;
class CharacterWallCheck;

class Character : public platform::Component {
 public:
  // 0 ready, 1 reloading (the weapon does not turn, bots do not fire, the player cannot change
  // weapons), -1 dead (no more damage). Starts at 0.
  CharacterState nowState = CharacterState::无;
  // The kind; set by the subclass (the object template). The same values name who fired a bullet.
  CharacterType thisType = CharacterType::Player;
  // The animator driver of the weapon and the four-sided wall sensor; set by the template.
  platform::Ref<ShotAnim> shotAnim;
  platform::Ref<CharacterWallCheck> wallChecker;
  // Raised by Die(); see the header comment for who subscribes in which order.
  ActionEventList DieEvent;

  // Drops every subscriber and leaves one shared do-nothing subscriber, so that raising the
  // event afterwards is always safe.
  void DieEventClear();
  // Raises DieEvent: every subscriber once, in subscription order. A character never set up
  // reaches nobody.
  void Die();

  // A hit by a bullet of `from`'s side carrying `damage` before the damage formula. Each kind
  // applies its own rules (ignored while dead, the player's invincibility, armour wear).
  virtual void Hurt(int damage, CharacterType from) = 0;

  // A short flash of the body when a hit lands, so the player sees every hit: the body sprite
  // (flashSprite, template) turns red and the whole figure (with flashOverlays) glows red, which
  // shows on dark pictures too; FlashStep runs the flash down (the subclass's frame tick).
  static constexpr float kHitFlashTime = 0.1f;  // seconds
  platform::Ref<platform::SpriteRenderer> flashSprite;
  // The other sprites of the figure that light up with it (helmet, body armour; template).
  std::array<platform::Ref<platform::SpriteRenderer>, 2> flashOverlays;
  void HitFlash();
  void FlashStep(float dt);

  // The shared do-nothing subscriber DieEventClear leaves in the list.
  static const ActionEvent& NoAction();

 private:
  void SetGlow(bool on);
  float flashLeft_ = 0;
  platform::Color flashRestore_{};
};
