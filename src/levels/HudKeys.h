#pragma once
// The in-raid HUD on desktop keys and the gamepad. Each button action of the world's action map
// presses the HUD button it stands for through Button::Click, the path a tap takes (a hidden or
// greyed button refuses it the same way): the slot keys and the slot steps (wheel, shoulders)
// the four weapon buttons, reload, pick up (only while that button is shown), the backpack, the
// small map and home. Move, aim and fire are the sticks' own (FixedJoystick reads them).
// Nothing is pressed unless the HUD is the open panel.
//
// Key hints: while the last device is mouse and keyboard or a gamepad, each of those buttons
// shows the first binding of its action on that device in a small chip at its top-left corner
// ("R", "1", "Esc"; on a pad "X", "LB", "RB"); on touch the chips are hidden. A pad has no key
// per slot, so the weapon buttons show the shoulder that reaches them from the weapon in hand.
// The texts are made when the device changes or the HUD opens; other frames compare only.
//
// Slot order (keys 1-4 and the steps): main weapon, secondary weapon, handgun, knife. The steps
// wrap around and pass over slots with nothing equipped (the knife is always there).

#include <array>
#include <string>

#include "platform/input/ActionMap.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui
class ControllerPanel;

class HudKeys final : public platform::Component {
 public:
  static constexpr int kSlotCount = 4;

  // Adds the chips to the HUD's buttons and the component to its node.
  static HudKeys& AddTo(ControllerPanel& hud);

  // The chip's text on `button`, nullptr when the button has none.
  const platform::ui::Text* HintOf(const platform::ui::Button& button) const;
  // The slot (0..3) the weapon in hand is in, and the slot a step of `direction` (+1, -1) from
  // there reaches; -1 when there is no player.
  int CurrentSlot() const;
  int StepSlot(int direction) const;
  // How often the hint texts were made (a device change, the HUD opening): steady frames add none.
  int LabelBuilds() const { return labelBuilds_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Hint {
    platform::Ref<platform::ui::Button> button;
    platform::Ref<platform::Node> chip;
    platform::Ref<platform::ui::Text> text;
    platform::Action action = platform::Action::Reload;
  };
  enum : int {
    kReload = kSlotCount,
    kPickUp,
    kBackpack,
    kSmallMap,
    kHome,
    kSkill,
    kSummon,
    kHintCount
  };

  platform::ui::Button* SlotButton(int slot) const;
  bool SlotEquipped(int slot) const;
  void RefreshHints();
  void Show(Hint& hint, const std::string& label);

  platform::Ref<ControllerPanel> hud_;
  std::array<Hint, kHintCount> hints_;
  // Made when the device changes: the label of each hint's own action, and the shoulders'.
  std::array<std::string, kHintCount> labels_;
  std::string previousLabel_, nextLabel_, bothLabel_;
  platform::InputDevice device_ = platform::InputDevice::Touch;
  bool labelsMade_ = false;
  int labelBuilds_ = 0;
  int shownPrevious_ = -2, shownNext_ = -2;  // the slots the pad chips were shown for
};
