#pragma once
// The panel of a cleared raid (PanelType 7): a dark-zone map left at the leave point, or the
// deathmatch won. It settles nothing: what the player carries stays as it was, and its buttons
// return the rounds in the magazines to the stock, save, unload the level and go on:
//   tryAgainBtn           the same map again
//   backToMenuBtn         the main menu
//   jumpToRougeModeBtn    a new rogue run
//   jumpToChickenModeBtn  the deathmatch map
//   jumpToDarkModeBtn     the dark-zone map choice
// Each opening shows the buttons of the two modes not just played (by the live level's
// thisMapType); tryAgainBtn and backToMenuBtn always. It does not pause the game.
//
// Built by Build() under the UI root (inactive until the panel manager opens it).

#include "core/panels/PanelBase.h"
#include "platform/scene/Ref.h"

namespace platform::ui {
class Button;
}

class GameClearPanel final : public PanelBase {
 public:
  GameClearPanel() { thisType = PanelType::GameClearPanel; }

  platform::Ref<platform::ui::Button> tryAgainBtn;
  platform::Ref<platform::ui::Button> jumpToChickenModeBtn;
  platform::Ref<platform::ui::Button> backToMenuBtn;
  platform::Ref<platform::ui::Button> jumpToRougeModeBtn;
  platform::Ref<platform::ui::Button> jumpToDarkModeBtn;

  static GameClearPanel& Build(platform::Node& uiRoot);

  void Init() override;

 protected:
  // Registers the button actions (once).
  void Start() override;
};
