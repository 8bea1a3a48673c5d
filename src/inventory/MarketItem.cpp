/*
 * Fills a market tile from a goods record and forwards a tap on it to the purchase window. Build
 * makes the button, icon and texts and stores them in the tile's references; InitItem then puts a
 * record's name, price and icon into them; Start hooks up the click, which hands the tile itself
 * to propBuyPanel.
 */
#include "inventory/MarketItem.h"

#include <algorithm>

#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "inventory/PropBuyPanel.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Vec2;

namespace {
// Room for the icon: the tile's width less a margin, above the name.
constexpr Vec2 kIconRoom{MarketItem::kSize.x - 24, 150};
}  // namespace

void MarketItem::InitItem(ItemPtr data) {
  thisData = std::move(data);
  // A null record is stored, but the texts and icon keep what they showed before.
  if (!thisData) return;
  if (nameText) nameText->SetText(ItemDisplayName(*thisData));
  if (priceText) priceText->SetNumber(thisData->price);
  if (ui::Image* image = itemImg.Get()) {
    platform::SpritePtr icon = ItemDicManager::instance
                                   ? ItemDicManager::instance->TryToFindItemImg(thisData->itemIndex)
                                   : nullptr;
    image->SetSprite(icon);
    const ItemType type = thisData->itemType;
    // Without an icon there is no native size to scale from, so the tile falls back to the fixed
    // size.
    if (IsLongWeapon(type) && icon) {
      image->SetNativeSize();
      ui::RectTransform* rect = image->GetRectTransform();
      const Vec2 size = rect->Size();
      // The 1.0 in the list prevents enlarging. The room is 204 x 150, so an icon of 408 x 150
      // gets a scale of 0.5 and becomes 204 x 75, keeping its proportions.
      const float scale = std::min({1.0f, kIconRoom.x / size.x, kIconRoom.y / size.y});
      if (scale < 1) rect->SetSize({size.x * scale, size.y * scale});
    } else {
      image->GetRectTransform()->SetSize(kIconSize);
    }
  }
}

bool MarketItem::IsLongWeapon(ItemType type) {
  // Relies on the enum numbering: weapons hold the values 1 to 8, so a weapon kind added outside
  // that range would get the fixed icon size.
  const int v = ToInt(type);
  return v >= 1 && v <= 8 && type != ItemType::手枪;
}

void MarketItem::Start() {
  thisBtn = GetNode().GetComponent<ui::Button>();
  if (!thisBtn) return;
  // The listener holds a reference it can test, so a click arriving after the tile is gone opens
  // nothing.
  platform::Ref<MarketItem> self = this;
  thisBtn->OnClick().AddListener([self] {
    AudioManager::Click();
    if (self && self->propBuyPanel) self->propBuyPanel->OpenShowPanel(*self);
  });
}

MarketItem& MarketItem::Build(platform::Node& parent) {
  ui::Button& button = ui::AddButton(parent, "MarketItem", "", ui::anchor::kTopLeft, {0, 0}, kSize,
                                     style::kSecondaryButton);
  platform::Node& node = button.GetNode();
  auto* frame = node.GetComponent<ui::Image>();
  frame->SetColor(style::kPanelRaised);
  frame->SetCornerRadius(style::kCorner);
  frame->SetOutline(style::kOutline, 2);
  if (ui::Text* label = ui::LabelOf(button)) label->GetNode().SetActive(false);
  auto* tile = node.AddComponent<MarketItem>();

  // The icon centred in the room above the name.
  ui::RectTransform& room = ui::AddRect(node, "IconRoom", ui::anchor::kTop, {0, 12}, kIconRoom);
  ui::Image& icon = ui::AddImage(room.GetNode(), "ItemImg", ui::anchor::kCenter, {0, 0}, kIconSize,
                                 platform::Color::White());
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  tile->itemImg = &icon;

  // The name starts at 164, just below the icon room, which ends at 12 + 150 = 162.
  ui::Text& name = ui::AddText(node, "NameText", "", ui::anchor::kTop, {0, 164}, {kSize.x - 16, 40},
                               style::kSmallSize * 0.9f, style::kText);
  name.SetRaycastTarget(false);
  // Names run longer in English: a long one shrinks into the tile.
  name.SetMinFontSize(style::kSmallSize * 0.6f);
  tile->nameText = &name;

  ui::RectTransform& priceRow =
      ui::AddRect(node, "PriceRow", ui::anchor::kBottom, {0, -10}, {kSize.x - 24, 40});
  ui::AddIcon(priceRow.GetNode(), "CoinIcon", "UI/icon_coin", ui::anchor::kLeft, {8, 0}, {34, 34});
  ui::Text& price =
      ui::AddText(priceRow.GetNode(), "PriceText", "0", ui::anchor::kRight, {-8, 0},
                  {kSize.x - 90, 40}, style::kSmallSize, style::kGold, ui::TextAlign::MiddleRight);
  price.SetRaycastTarget(false);
  tile->priceText = &price;
  return *tile;
}
