#pragma once
// The weapon shop (PanelType 3): eight special weapons that the market does not sell, each
// earned by a rewarded video as often as the player likes. Every earned reward puts a new copy of
// the weapon into the warehouse, adds one magazine (saveBulletsNum) to the stock of its
// ammunition kind, shows the weapon in a hint window and saves. Coins play no part. The return
// button (and Escape or the pad's B) leads to the main menu.
//
// An index of itemsIndex that the item table does not hold as a weapon makes no tile and is
// logged with the index ("类型错误", or "key值错误" when the table lacks it).
//
// Build() makes the layout (1920 x 1080 reference pixels) and sets the references.

#include <vector>

#include "core/items/GunItemData.h"
#include "core/panels/PanelBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class ShopPanel final : public PanelBase {
 public:
  platform::Ref<platform::ui::Button> returnBtn;
  platform::Ref<platform::Node> itemListT;  // the container of the shop tiles
  // The weapons offered, in display order.
  std::vector<int> itemsIndex{107, 108, 401, 109, 110, 111, 112, 307};
  platform::Ref<platform::ui::Button> closeHint;
  platform::Ref<platform::Node> hintPanel;  // the window shown after a reward
  platform::Ref<platform::ui::Image> hintImg;
  platform::Ref<platform::ui::Text> hintText;

  // Each opening: activates the panel, makes one tile per weapon, closes the hint window.
  void Init() override;
  // Shows `reward`'s icon and name in the hint window and opens it.
  void OpenHint(const GunItemData& reward);
  void CloseHint();

  // What an earned reward for `weapon` does: a new copy into the warehouse, the hint window of
  // `shop` (when it is still there), the magazine into the stock (nothing for a weapon without an
  // ammunition kind), the save.
  static void GrantReward(const GunItemData& weapon, const platform::Ref<ShopPanel>& shop);

  // Builds the shop under `parent` (the UI root), inactive until the panel manager opens it.
  static ShopPanel& Build(platform::Node& parent);

 protected:
  // Registers the return and close buttons (once), each after the click sound.
  void Start() override;
};
