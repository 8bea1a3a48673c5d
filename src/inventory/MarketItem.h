#pragma once
// A goods tile of the market: the item's name, its unit price and its icon. Tapping it opens the
// market's purchase window on this tile. Each tile holds its own copy of its goods record.

#include "core/items/ItemDataBase.h"
#include "platform/scene/Component.h"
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

class PropBuyPanel;

class MarketItem final : public platform::Component {
 public:
  // The tile's size in the goods grid, and the authored size of its icon (reference pixels).
  static constexpr platform::Vec2 kSize{228, 250};
  static constexpr platform::Vec2 kIconSize{128, 128};

  platform::Ref<platform::ui::Text> nameText;
  platform::Ref<platform::ui::Text> priceText;  // the price of one unit
  platform::Ref<platform::ui::Image> itemImg;
  ItemPtr thisData;  // the goods record: a copy made for this tile
  // The tile's own button, taken from its node when it starts.
  platform::Ref<platform::ui::Button> thisBtn;
  // The market's purchase window, which a tap opens (set by the market for each tile it makes).
  platform::Ref<PropBuyPanel> propBuyPanel;

  // Shows `data` (its name, unit price and icon). Weapons other than handguns take the icon's own
  // size (kept inside the tile); every other kind keeps the authored icon size.
  void InitItem(ItemPtr data);

  // The tile template: a new tile under `parent` (the goods grid).
  static MarketItem& Build(platform::Node& parent);

  // Weapon kinds whose icon takes its own size on a tile: every weapon but the handgun.
  static bool IsLongWeapon(ItemType type);

 protected:
  // Takes the button of its node and registers the click: the click sound, then the purchase
  // window on this tile.
  void Start() override;
};
