#pragma once
// What the panel manager needs from the in-raid HUD: its two sticks, so that leaving the HUD can
// let go of them (no stick stays held while the HUD is hidden). The HUD derives from this and
// sets both when it is built.

#include "core/panels/PanelBase.h"
#include "platform/scene/Ref.h"
#include "platform/ui/FixedJoystick.h"

class ControllerPanelBase : public PanelBase {
 public:
  platform::Ref<platform::ui::FixedJoystick> moveJoy;  // movement, lower left
  platform::Ref<platform::ui::FixedJoystick> shotJoy;  // aiming and firing, lower right
};
