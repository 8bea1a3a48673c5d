#pragma once
// A tile of the weapon shop: the weapon's name and icon, and the video button that earns it.
// Each earned reward gives the weapon once more (see ShopPanel::GrantReward); a video that is not
// completed gives nothing.

#include "core/items/GunItemData.h"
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

class ShopPanel;

class ShopItem final : public platform::Component {
 public:
  static constexpr platform::Vec2 kSize{420, 400};
  static constexpr platform::Vec2 kIconSize{240, 160};  // authored; the icon keeps it

  platform::Ref<platform::ui::Text> itemNameText;
  platform::Ref<platform::ui::Image> itemImg;
  GunPtr thisData;  // the weapon, a copy made for this tile
  platform::Ref<platform::ui::Button> vedioBtn;
  // The shop the reward is shown in (set by the shop for each tile it makes).
  platform::Ref<ShopPanel> shopPanel;

  void InitItem(GunPtr showItem);

  // The tile template: a new tile under `parent` (the shop's grid).
  static ShopItem& Build(platform::Node& parent);

 protected:
  // Registers the video button: the click sound, then a rewarded video whose reward grants this
  // tile's weapon.
  void Start() override;
};
