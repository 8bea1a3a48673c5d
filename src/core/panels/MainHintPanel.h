#pragma once
// The message box between raids ("背包已满", "金钱不足！", ...): shown over any panel, closed by a
// tap. A tap on the box closes it; a tap anywhere else closes it too and still reaches what the
// player tapped (the close button of the window beneath, a category), so telling a message
// never costs the player a tap. Not a switchable panel: never registered, never hidden by a
// panel switch. The component sits on the overlay's root node, which is what opens and closes.

#include <string_view>

#include "core/localization/DeviceText.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

class MainHintPanel final : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> hintText;    // the message
  platform::Ref<platform::ui::Button> touchBtn;  // takes the taps on the box; closes it
  platform::Ref<platform::ui::Text> tapHint;     // how to close it, on the device in use

  // Shows `hint` in the box and opens it (over its sibling overlays). The box grows downwards
  // and upwards for a message longer than it holds as built (then in a smaller size if needed).
  void OpenMainHintPanel(std::string_view hint);
  void CloseMainHintPanel();
  bool IsOpen() const;

  // Builds the overlay under `uiRoot` (the canvas node) in the game's style, closed, and
  // returns its component: a full-screen dimmed button "TouchBtn" (only its box takes presses)
  // holding the centred box "Box" with the wrapped message "Box/HintText" and the localized
  // line "Box/TapHint" saying how to close it (a tap, a click or Escape, the pad's A or B).
  // Build it after the panels so that it draws over them.
  static MainHintPanel& Build(platform::Node& uiRoot);

 protected:
  // Sets the click action of touchBtn.
  void Start() override;
  // Keeps the closing line to the device used last and the language.
  void Update() override;

 private:
  void BindButton();
  void FitBox(std::string_view hint);
  void RefreshCloseLine();
  bool bound_ = false;
  DeviceText closeLine_;
};
