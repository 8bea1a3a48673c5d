#pragma once
// The HUD's teaching overlay: over a dimmed screen, how to play with the device in use (touch
// sticks and buttons, mouse and keys, or a gamepad: move, aim and fire, weapons and reload,
// opening a box) and the goal of the mode being played, in the player's language. The panel
// manager shows it when a raid's HUD first opens after loading, once per map kind
// (TryOpenTeachHint).
//
// While it shows:
//   - the fight waits (time scale 0) and the HUD's sticks are let go; nothing the player does
//     reaches the game (its focus scope holds the game, see FocusScope.h), and what is held when
//     it closes fires nothing until it is let go;
//   - a tap anywhere, or any key, pad button or trigger, closes it;
//   - its lines follow the device used last and the language from frame to frame;
//   - the level's goal banner waits for it (LevelHintPanel shows only once it is closed).
// Closing it (or hiding it any other way) gives the time scale back to the panel manager's
// rule: 0 under a pausing panel, else 1.
//
// Layout (Build): the scrim button "ControllerTeachHint" (the node the panel manager shows)
// with a centred box "Box" holding the lines "Title", "Move", "Shoot", "Weapons", "PickUp",
// "Goal" and "TapHint".

#include <string>

#include "core/Enums.h"
#include "core/localization/DeviceText.h"
#include "platform/input/Keys.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ActionMap;
class Node;
namespace ui {
class Text;
}
}  // namespace platform

class ControllerTeachHint final : public platform::Component {
 public:
  // What the overlay says, line by line, in the current language.
  struct Lines {
    std::string title, move, shoot, weapons, pickUp, goal, close;
  };
  // The lines for `device` (key and button names from the bindings of `actions`) and the
  // goal of `mapType` (no goal line for a kind that has none).
  static Lines Make(platform::InputDevice device, MapType mapType,
                    const platform::ActionMap& actions);

  // Builds the overlay under `uiRoot` (closed) and returns its node.
  static platform::Node& Build(platform::Node& uiRoot);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Makes the lines again when the device, the language or the map kind changed.
  void Refresh(bool force);

  platform::Ref<platform::ui::Text> title_, move_, shoot_, weapons_, pickUp_, goal_, close_;
  DeviceText lines_;
  MapType mapType_ = MapType::DarkZone;
};
