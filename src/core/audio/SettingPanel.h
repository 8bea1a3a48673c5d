#pragma once
// The settings window of the main menu: the music and sound-effect switches as two button pairs
// (of each pair only the button that changes the current state is shown: "on" while the switch
// is off, "off" while it is on), the language choice 中文 / English, and a close button. Every
// button first plays the click sound, so turning sound effects on is silent and turning them off
// still clicks. Not a registered panel: the panel manager never hides it; it is a child window
// of the main menu, hidden until OpenSettingPanel.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
}

class SettingPanel final : public platform::Component {
 public:
  platform::Ref<platform::ui::Button> closeBtn;
  platform::Ref<platform::ui::Button> voiceOnBtn;
  platform::Ref<platform::ui::Button> voiceOffBtn;
  platform::Ref<platform::ui::Button> soundOnBtn;
  platform::Ref<platform::ui::Button> soundOffBtn;
  // The language choice; the current language's button is highlighted.
  platform::Ref<platform::ui::Button> zhBtn;
  platform::Ref<platform::ui::Button> enBtn;

  // Shows the right button of each pair, then the window.
  void OpenSettingPanel();
  // Hides the window.
  void CloseSettingPanel();

  // A centred settings window under `parent` (a full-screen scrim that takes the presses behind
  // it, the panel with title, music, sound and language rows and a close button), hidden.
  // Labels come from the language table.
  static SettingPanel& Build(platform::Node& parent);

 protected:
  // Sets the buttons' click actions.
  void Start() override;
  // Follows a language change made elsewhere in the highlight of the language buttons.
  void Update() override;

 private:
  void Wire();
  void ShowLanguage();

  bool wired_ = false;
  std::string shownLang_;
};
