#pragma once
// The dark-zone map choice (PanelType 10), opened from the main menu and the result panels: three
// map cards (对峙前线, 死斗竞技场, 冰河禁区), the chosen map's picture and name, a start button
// that loads the chosen map, and a button back to the main menu. Every opening starts with Frontier
// chosen; nothing is remembered between openings.
//
// Beside the picture two arrows step to the previous / next map (wrapping), so a thumb need not
// reach for the cards. With keys or a gamepad the panel is a menu (FocusScope): the focus starts
// on the start button, Escape / B go back to the main menu, and moving the focus onto a map card
// with the arrows or the d-pad chooses that map at once.
//
// None of the panel's buttons plays the click sound.
//
// Build() makes the layout (1920 x 1080 reference pixels) and fills the references below, as a
// scene's authoring data would; a panel made without it works with whatever references are set.

#include <string>

#include "core/Enums.h"
#include "core/panels/PanelBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class DarkLevelChoosePanel final : public PanelBase {
 public:
  platform::Ref<platform::ui::Button> frontierBtn;
  platform::Ref<platform::ui::Button> arenaBtn;
  platform::Ref<platform::ui::Button> forbiddenZoneBtn;
  MapName nowChoose = MapName::Frontier;  // the chosen map
  platform::Ref<platform::ui::Image> nowChooseImg;
  platform::Ref<platform::ui::Text> nowChooseText;
  platform::Ref<platform::ui::Button> homeBtn;   // back to the main menu
  platform::Ref<platform::ui::Button> startBtn;  // loads the chosen map
  platform::SpritePtr defaultBtnSprite;          // a map card that is not chosen
  platform::SpritePtr selectBtnSprite;           // the chosen map's card
  // The arrows beside the picture: the previous / next of the three maps.
  platform::Ref<platform::ui::Button> lastMapBtn;
  platform::Ref<platform::ui::Button> nextMapBtn;

  // Each opening: activates the panel and chooses Frontier (as a tap on its card does).
  void Init() override;
  // Every map card gets the look of one not chosen.
  void ClearBtnSeleted();
  // The card's image gets selectBtnSprite / defaultBtnSprite.
  void BtnSelect(platform::ui::Button& button);
  void BtnDefault(platform::ui::Button& button);

  // The picture of a map ("关卡Icon/Frontier" ...): "关卡Icon/" and the map's enumerator name.
  static std::string PicturePath(MapName map);

  static DarkLevelChoosePanel& Build(platform::Node& uiRoot);

 protected:
  // Registers the button actions (at the first activation, before Init chooses a map).
  void Awake() override;
  // Keys and pad: a map card that takes the focus is chosen.
  void Update() override;

 private:
  void ChooseMap(MapName mapName);
  void StepMap(int direction);
  void StartMap();
  platform::ui::Button* CardOf(MapName map) const;

  bool registered_ = false;
};
