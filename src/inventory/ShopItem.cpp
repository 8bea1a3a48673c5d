/*
 * Builds one shop tile, fills it with a weapon and turns a press on its video button into a
 * request for a rewarded video. Build creates the widgets and sets the references, InitItem writes
 * the weapon's name and icon into them, and Start registers the button. The listener reads the
 * weapon at the moment of the press, so the tile may be filled before or after Start. What the
 * reward does is left to ShopPanel::GrantReward.
 */
#include "inventory/ShopItem.h"

#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/panels/PanelWidgets.h"
#include "inventory/ShopPanel.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
namespace pw = panel_widgets;

// The tile takes over the pointer it is given. A null weapon leaves the name and icon as they
// were, and the video button then does nothing but click.
void ShopItem::InitItem(GunPtr showItem) {
  thisData = std::move(showItem);
  if (!thisData) return;
  if (itemNameText) itemNameText->SetText(ItemDisplayName(*thisData));
  // The name needs no item table, but the icon is looked up there by index, so without the table
  // only the name is set.
  if (itemImg && ItemDicManager::instance) {
    itemImg->SetSprite(ItemDicManager::instance->TryToFindItemImg(thisData->itemIndex));
  }
}

void ShopItem::Start() {
  if (!vedioBtn) return;
  platform::Ref<ShopItem> self = this;
  vedioBtn->OnClick().AddListener([self] {
    AudioManager::Click();
    if (!self || !self->thisData) return;
    // The reward may arrive after the tile is gone (the shop re-opened meanwhile): it keeps its
    // own record of the weapon and reaches the shop only if it is still there.
    GunPtr weapon = self->thisData;
    // Copied out of the tile now, because the callback must not go through `self` later.
    platform::Ref<ShopPanel> shop = self->shopPanel;
    platform::Publisher::Get().RequestRewardedVideo(
        [weapon, shop] { ShopPanel::GrantReward(*weapon, shop); });
  });
}

ShopItem& ShopItem::Build(platform::Node& parent) {
  ui::Image& frame = ui::AddPanel(parent, "ShopItem", ui::anchor::kTopLeft, {0, 0}, kSize);
  frame.SetColor(style::kPanelRaised);
  frame.SetRaycastTarget(false);
  platform::Node& node = frame.GetNode();
  auto* tile = node.AddComponent<ShopItem>();

  // A soft plate behind the weapon.
  ui::Image& plate = ui::AddImage(node, "Plate", ui::anchor::kTop, {0, 20},
                                  {kSize.x - 40, kIconSize.y + 24}, style::kPanel, style::kCorner);
  plate.SetRaycastTarget(false);
  ui::Image& icon = ui::AddImage(plate.GetNode(), "ItemImg", ui::anchor::kCenter, {0, 0}, kIconSize,
                                 platform::Color::White());
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  tile->itemImg = &icon;

  // The plate ends at 20 + 160 + 24 = 204, so the name at 160 + 52 = 212 starts 8 below it.
  ui::Text& name = ui::AddText(node, "ItemNameText", "", ui::anchor::kTop, {0, kIconSize.y + 52},
                               {kSize.x - 32, 52}, style::kBodySize, style::kText);
  name.SetRaycastTarget(false);
  name.SetMinFontSize(style::kBodySize * 0.6f);
  tile->itemNameText = &name;

  ui::Button& video = pw::AddStyledButton(node, "VedioBtn", "shop.getByVideo", ui::anchor::kBottom,
                                          {0, -18}, {kSize.x - 60, 110}, true, style::kSmallSize);
  ui::AddIcon(video.GetNode(), "Icon", "UI/icon_video", ui::anchor::kLeft, {20, -4}, {56, 56});
  // The label starts at 80 to clear the icon, which ends at 20 + 56 = 76.
  if (ui::Text* label = ui::LabelOf(video)) label->GetRectTransform()->Stretch({80, 6, 12, 14});
  tile->vedioBtn = &video;
  return *tile;
}
