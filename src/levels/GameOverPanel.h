#pragma once
// The panel of a lost raid (PanelType 8): the player died outside the deathmatch, or the
// enemies won it. Nothing is taken from the player. While it is open the game stands still.
//   reviveBtn             a rewarded video; when earned, the player lives again where it fell
//                         (full hit points), the game is saved, the HUD comes back and the
//                         player is invincible for reviveMutekiTime without a countdown
//   retryBtn              the same map again
//   backToMenuBtn         the main menu
//   jumpToDarkZoneBtn     the dark-zone map choice
//   jumpToRougeModeBtn    a new rogue run
//   jumpToChickenModeBtn  the deathmatch map
// Every button but the revive returns the rounds in the magazines to the stock, saves and
// unloads the level before it goes on. Which are shown depends on the live level's thisMapType:
// the dark zone and the rogue run offer the revive but no retry, the deathmatch a retry but no
// revive; the mode just played is never offered; backToMenuBtn always.
//
// Built by Build() under the UI root (inactive until the panel manager opens it).

#include "core/panels/PanelBase.h"
#include "platform/scene/Ref.h"

namespace platform::ui {
class Button;
}

class GameOverPanel final : public PanelBase {
 public:
  static constexpr float kReviveMutekiTime = 3;  // seconds

  GameOverPanel() { thisType = PanelType::GameOverPanel; }

  platform::Ref<platform::ui::Button> reviveBtn;
  platform::Ref<platform::ui::Button> retryBtn;
  platform::Ref<platform::ui::Button> backToMenuBtn;
  platform::Ref<platform::ui::Button> jumpToDarkZoneBtn;
  platform::Ref<platform::ui::Button> jumpToRougeModeBtn;
  platform::Ref<platform::ui::Button> jumpToChickenModeBtn;
  float reviveMutekiTime = kReviveMutekiTime;  // seconds of invincibility after a revive

  static GameOverPanel& Build(platform::Node& uiRoot);

  void Init() override;

 protected:
  // Registers the button actions (once).
  void Start() override;

 private:
  void Revive();
};
