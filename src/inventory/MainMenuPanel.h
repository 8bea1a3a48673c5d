#pragma once
// The hub between raids (PanelType 1): the coin count, the portrait of the current skin with the
// equipped main weapon, helmet and body armour drawn over it, the entries to the three kinds of
// map, the weapon shop, the market, the warehouse, the settings window, a rewarded video that pays
// coins and two arrows that cycle the skin.
//
// The panel owns no game data: it reads GameManager (equipment and skins) and writes only
// nowSkin. The coin text is written by GameManager::ChangeCoin through its showCoin hook.
//
// Build() makes the layout (1920 x 1080 reference pixels) and fills the references below, like
// the authoring data of a scene would; a panel made without it works with whatever references are
// set (missing ones are skipped).

#include <vector>

#include "core/Enums.h"
#include "core/panels/PanelBase.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class SettingPanel;

class MainMenuPanel final : public PanelBase {
 public:
  MainMenuPanel();

  platform::Ref<platform::ui::Button> settingBtn;
  platform::Ref<platform::ui::Button> addCoinBtn;
  platform::Ref<platform::ui::Text> coinText;
  platform::Ref<platform::ui::Button> darkZoneEnter;
  platform::Ref<platform::ui::Button> chickenZoneEnter;
  platform::Ref<platform::ui::Button> rougeZoneEnter;
  platform::Ref<platform::ui::Button> shopBtn;
  platform::Ref<platform::ui::Button> marketBtn;
  platform::Ref<platform::ui::Button> wareHourseBtn;
  platform::Ref<platform::ui::Button> leftChangeSkinBtn;
  platform::Ref<platform::ui::Button> RightChangeSkinBtn;
  platform::Ref<SettingPanel> settingPanel;  // a child window of the menu
  platform::Ref<platform::ui::Image> dogHeadArmor;
  platform::Ref<platform::ui::Image> dogBodyArmor300;  // body armour, first shape
  platform::Ref<platform::ui::Image> dogBodyArmor400;  // body armour, second shape
  platform::Ref<platform::ui::Image> dogMainWeapon;
  platform::Ref<platform::ui::Image> playerSkin;
  // Item indices of the body armours drawn with the second shape.
  std::vector<int> body400List;

  // Each opening: activates the panel, refreshes the equipment overlay, closes the settings
  // window and shows the current skin.
  void Init() override;
  // The equipment overlay: each image shows its item's icon, or is hidden for an empty slot.
  void DogEquipInit();
  // The portrait of GameManager::nowSkin at its native size.
  void UpdateSkin();
  // Step nowSkin backwards / forwards through GameManager::allSkin (wrapping), then UpdateSkin.
  void LastSkin();
  void NextSkin();

  // The resource path of a skin's portrait ("PlayerSkin/猴" ...), empty for an unknown value.
  static const char* SkinPath(PlayerSkin skin);

  // The overlay squares in the portrait's own pixels (600 x 800): the item icon is fitted into
  // the square centred at `centre` with side `side`. They follow the portrait when it moves.
  struct OverlaySquare {
    platform::Vec2 centre;
    float side;
  };
  static constexpr OverlaySquare kHelmetSquare{{300, 150}, 250};
  static constexpr OverlaySquare kBody300Square{{300, 500}, 250};
  static constexpr OverlaySquare kBody400Square{{300, 510}, 290};
  static constexpr OverlaySquare kWeaponSquare{{300, 560}, 400};

  // Builds the main menu under `parent` (the UI root), inactive until the panel manager opens
  // it, with its settings window when a builder for it exists. Returns the panel.
  static MainMenuPanel& Build(platform::Node& parent);

 protected:
  // Registers the button actions (once).
  void Start() override;

 private:
  // Opens a panel through the panel manager when that panel is registered; otherwise logs that
  // it is missing and changes nothing (the menu stays as it is).
  void OpenPanelIfPresent(PanelType type);
  // Whether the panel manager has a panel of `type`; logs that it is missing when not.
  static bool PanelPresent(PanelType type);
  void OpenWarehouse();
  void EnterLevel(MapName map);
  void EnterRogue();
  static void Click();

  // One dot per skin under the portrait, the current one lit (layout only).
  std::vector<platform::Ref<platform::ui::Image>> skinDots_;
};
