#pragma once
// What the rest of the game needs from the in-raid HUD. The panel manager lets go of its two
// sticks when the HUD is left; the player reads the sticks, the attack timer and whether the
// shooting stick is held, and asks the HUD to refresh what it shows. The HUD derives from this,
// sets both sticks when it is built and overrides the refreshes; the base forms show nothing.

#include <vector>

#include "core/Enums.h"
#include "core/panels/PanelBase.h"
#include "platform/scene/Ref.h"
#include "platform/ui/FixedJoystick.h"

class RewardBase;

class ControllerPanelBase : public PanelBase {
 public:
  platform::Ref<platform::ui::FixedJoystick> moveJoy;  // movement, lower left
  platform::Ref<platform::ui::FixedJoystick> shotJoy;  // aiming and firing, lower right

  // Seconds left before the player may fire again; the player's Shot refuses while above 0.
  float atkTime = 0;
  // The shooting stick is held (the weapon follows the aim only then).
  bool shotJoyOnDrag = false;
  // Hold-to-fire is on.
  bool autoShot = false;

  // The ammunition text of a slot: hidden (no weapon there), or refreshed after a shot or reload.
  virtual void CloseBulletText(NowUseWeaponType /*type*/) {}
  virtual void CheckBullet(NowUseWeaponType /*type*/) {}
  // The pick-up button, from the player's list of rewards in reach (Player::canActionProps).
  virtual void CheckGetBtn(const std::vector<platform::Ref<RewardBase>>& /*boxCheck*/) {}
  // Invincibility for `seconds`, with or without its countdown on screen.
  virtual void MutekiOn(float /*seconds*/, bool /*showCountdown*/) {}
};
