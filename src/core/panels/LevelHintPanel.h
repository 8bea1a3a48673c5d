#pragma once
// The banner that states a level's goal when the level starts. Not a switchable panel: never
// registered, and it lets every touch through to the HUD below. While open it is drawn only
// when the HUD is the open panel (the small map, the backpack, a result panel hide it) and the
// HUD's teaching overlay is not over it, and its seconds run only then.

#include <string_view>

#include "core/Enums.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

class LevelHintPanel final : public platform::Component {
 public:
  static constexpr std::string_view kTargetHint = "搜寻物资并找到撤离点";
  static constexpr std::string_view kBattleHint = "击败敌方获得一分\n最先获得10分的一方获得胜利";
  static constexpr std::size_t kBattleBreak = kBattleHint.find('\n');

  platform::Ref<platform::ui::Text> hintText;
  platform::Ref<platform::ui::Image> hintImg;
  platform::SpritePtr targetHintSprite;  // extraction modes
  platform::SpritePtr battleHintSprite;  // deathmatch
  // Seconds of real time (the banner also runs while the game is paused) after which an open
  // banner closes itself; 0 keeps it open until CloseHintPanel.
  float closeAfterSeconds = 0;

  // Sets image and text for the mode (other values keep what was shown; the text in the player's
  // language, the Chinese above exactly), then opens the banner.
  void OpenHintPanel(MapType mapType);
  void CloseHintPanel();
  bool IsOpen() const;
  // Open and drawn: the HUD is the open panel.
  bool IsShown() const;
  // Draws the open banner's box only while the HUD is the open panel. The panel manager calls it
  // at every switch, so that a panel opened late in a frame (by the level's own step, a task) is
  // not drawn under the banner in that frame; the banner also checks in each of its updates.
  void ShowOnlyOverTheHud();

  // Builds the banner under `uiRoot` (the canvas node) in the game's style, closed, with the two
  // sprites loaded and closeAfterSeconds set, and returns its component: the centred box "Box"
  // with the goal icon "Box/HintImg", the localized heading "Box/Title" and the wrapped goal
  // text "Box/HintText". Build it after the panels so that it draws over them.
  static LevelHintPanel& Build(platform::Node& uiRoot);

 protected:
  void Update() override;

 private:
  float openFor_ = 0;
  // "Box", held rather than looked up by name: every update asks for it.
  platform::Ref<platform::Node> box_;
};
