/*
 * Builds and fills the item details that a purchase or item window shows: icon, name, price and,
 * by item group, an ammunition name, an effect line or two bars. BuildDetails creates the widgets
 * and stores the references; OpenShow writes an item into them, with ShowRow and SetBar handling
 * the bars. The same widgets serve one item after another, so OpenShow sets the visibility of the
 * optional parts both ways on every successful call. Text and bar references that are unset are
 * skipped.
 */
#include "inventory/PropShowBase.h"

#include <algorithm>
#include <string>

#include "core/items/ArmorItemData.h"
#include "core/items/BulletItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/items/ItemKinds.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Vec2;

std::string PropShowBase::BulletKindName(BulletType type) {
  // A kind is named as its ammunition item is, so the window and the backpack agree.
  if (const ItemDicManager* dic = ItemDicManager::instance.Get(); dic && type != BulletType::无) {
    // The first ammunition item of the kind gives the name, should several share it.
    for (const auto& entry : dic->bulletItemDic)
      if (entry.value.bulletType == type) return ItemDisplayName(entry.value);
  }
  // Reached for the kind 无, without the item tables, or when no ammunition item has this kind.
  return LocalizedText("detail.ammoNone", "无");
}

void PropShowBase::ShowRow(const platform::Ref<ui::Image>& bar,
                           const platform::Ref<platform::Node>& row, bool shown) {
  platform::Node* node = row.Get();
  // With no row set, the bar's parent node is taken as the row, so the label beside the bar is
  // hidden along with it.
  if (!node && bar) node = bar->GetNode().Parent();
  if (node) node->SetActive(shown);
}

void PropShowBase::SetBar(const platform::Ref<ui::Image>& bar, const platform::Ref<ui::Text>& label,
                          std::string_view text, float fill) {
  if (label) label->SetText(text);
  // The fill is a share of the full bar, 1 being full, and is passed on without clamping.
  if (bar) bar->SetFillAmount(fill);
}

void PropShowBase::OpenShow(const ItemDataBase& showItem) {
  const ItemGroup group = GroupOf(showItem.itemType);
  // An item outside the known groups is logged and the widgets keep what they showed before, but
  // the node is still activated.
  if (group == ItemGroup::None) {
    platform::Log::Error("类型错误");
    GetNode().SetActive(true);
    return;
  }

  if (titleName) titleName->SetText(ItemDisplayName(showItem));
  if (showIcon) {
    platform::SpritePtr icon = ItemDicManager::instance
                                   ? ItemDicManager::instance->TryToFindItemImg(showItem.itemIndex)
                                   : nullptr;
    showIcon->SetSprite(icon);
    // Must come before the size is read below; otherwise the new picture would be measured by the
    // size left from the previous item.
    showIcon->SetNativeSize();
    // A picture larger than its frame is shrunk into it, keeping its aspect.
    if (icon && iconMaxSize.x > 0 && iconMaxSize.y > 0) {
      ui::RectTransform* rect = showIcon->GetRectTransform();
      const Vec2 size = rect->Size();
      // The 1.0 keeps small pictures from being enlarged. In a 230 x 230 frame a 460 x 115 picture
      // gives min(1, 0.5, 2) = 0.5 and becomes 230 x 57.5; a 100 x 100 one gives 1 and stays.
      const float scale = std::min({1.0f, iconMaxSize.x / size.x, iconMaxSize.y / size.y});
      if (scale < 1) rect->SetSize({size.x * scale, size.y * scale});
    }
  }

  // The group comes from the item's kind, these pointers from its real class. The bars and the
  // effect line need both to agree, so a record of the wrong class shows neither.
  const auto* gun = dynamic_cast<const GunItemData*>(&showItem);
  const auto* armor = dynamic_cast<const ArmorItemData*>(&showItem);
  const auto* bullet = dynamic_cast<const BulletItemData*>(&showItem);
  const auto* heal = dynamic_cast<const HealItemData*>(&showItem);

  const bool bars = (group == ItemGroup::Weapon && gun) || (group == ItemGroup::Armor && armor);
  if (bulletName) {
    bulletName->GetNode().SetActive(group == ItemGroup::Weapon);
    if (gun) bulletName->SetText(BulletKindName(gun->bulletType));
  }
  if (effetText) {
    const bool effect =
        (group == ItemGroup::Bullet && bullet) || (group == ItemGroup::Heal && heal);
    effetText->GetNode().SetActive(effect);
    if (group == ItemGroup::Bullet && bullet) {
      // The number takes the place of %1: a saveNum of 30 reads 使用补充30发子弹.
      effetText->SetText(LocalizedText("detail.effectAmmo", "使用补充%1发子弹",
                                       {std::to_string(bullet->saveNum)}));
    } else if (group == ItemGroup::Heal && heal) {
      effetText->SetText(
          LocalizedText("detail.effectHeal", "使用回复生命%1点", {std::to_string(heal->healNum)}));
    }
  }
  // Called for every group, so the bars of a weapon shown earlier vanish when ammunition or
  // medicine follows.
  ShowRow(slider1, slider1Row, bars);
  ShowRow(slider2, slider2Row, bars);
  if (gun) {
    // Damage and fire rate count against a full bar of 10: a damage of 7 fills 0.7 of it.
    SetBar(slider1, slider1Text, LocalizedText("detail.damage", "伤害"),
           static_cast<float>(gun->damage) / 10.0f);
    SetBar(slider2, slider2Text, LocalizedText("detail.fireRate", "射速"),
           static_cast<float>(gun->shotSpeed) / 10.0f);
  } else if (armor) {
    // Armour is measured against level 5 and durability 400, so level 3 with durability 100 gives
    // 0.6 and 0.25.
    SetBar(slider1, slider1Text, LocalizedText("detail.protection", "防护等级"),
           static_cast<float>(armor->defendLevel) / 5.0f);
    SetBar(slider2, slider2Text, LocalizedText("detail.durability", "耐久度"),
           static_cast<float>(armor->durability) / 400.0f);
  }
  if (priceText) priceText->SetNumber(showItem.price);
  GetNode().SetActive(true);
}

void PropShowBase::BuildDetails(platform::Node& area) {
  // The icon on a raised plate on the left.
  constexpr float kPlate = 260;
  ui::Image& plate = ui::AddImage(area, "IconPlate", ui::anchor::kTopLeft, {0, 0}, {kPlate, kPlate},
                                  style::kPanelRaised, style::kCorner);
  plate.SetOutline(style::kOutline, 2);
  plate.SetRaycastTarget(false);
  ui::Image& icon = ui::AddImage(plate.GetNode(), "ShowIcon", ui::anchor::kCenter, {0, 0},
                                 {128, 128}, platform::Color::White());
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  showIcon = &icon;
  // Leaves 15 pixels between picture and plate on each side: 260 - 30 = 230. OpenShow shrinks
  // larger pictures to this.
  iconMaxSize = {kPlate - 30, kPlate - 30};

  // Name, ammunition or effect, the bars and the price on the right.
  const float x = kPlate + 40;
  ui::RectTransform* areaRect = area.GetComponent<ui::RectTransform>();
  // Everything right of the plate, which ends at x = 300 with its gap: an area 1024 wide leaves
  // 724. An area without a rectangle counts as 900 wide.
  const float w = (areaRect ? areaRect->Size().x : 900) - x;
  auto text = [&](const char* name, float y, float h, float size, platform::Color color) {
    ui::Text& t = ui::AddText(area, name, "", ui::anchor::kTopLeft, {x, y}, {w, h}, size, color,
                              ui::TextAlign::MiddleLeft);
    t.SetRaycastTarget(false);
    return &t;
  };
  titleName = text("TitleName", 0, 76, style::kTitleSize * 0.8f, style::kAccent);
  // Half the normal size set above, the limit for shrinking a long name.
  titleName->SetMinFontSize(style::kTitleSize * 0.4f);
  // Shares its place with the effect line below. They do not collide because OpenShow shows this
  // one only for weapons and the other only for ammunition and healing.
  bulletName = text("BulletName", 80, 54, style::kSmallSize, style::kTextDim);
  effetText = text("EffetText", 80, 54, style::kSmallSize, style::kGood);

  // Fills the caller's three references. The bar starts at 210, after the 200 wide label, and its
  // width of w - 220 leaves 10 free at the right end.
  auto row = [&](const char* name, float y, platform::Ref<ui::Image>& bar,
                 platform::Ref<ui::Text>& label, platform::Ref<platform::Node>& rowRef) {
    ui::RectTransform& r = ui::AddRect(area, name, ui::anchor::kTopLeft, {x, y}, {w, 56});
    rowRef = &r.GetNode();
    ui::Text& l = ui::AddText(r.GetNode(), "Label", "", ui::anchor::kLeft, {0, 0}, {200, 56},
                              style::kSmallSize, style::kText, ui::TextAlign::MiddleLeft);
    l.SetRaycastTarget(false);
    label = &l;
    bar =
        &ui::AddBar(r.GetNode(), "Bar", ui::anchor::kLeft, {210, 0}, {w - 220, 26}, style::kAccent);
  };
  // The rows end at 146 + 56 = 202 and 210 + 56 = 266, and the price row at 284 + 64 = 348, so the
  // area must be at least 348 high.
  row("Row1", 146, slider1, slider1Text, slider1Row);
  row("Row2", 210, slider2, slider2Text, slider2Row);

  ui::RectTransform& priceRow =
      ui::AddRect(area, "PriceRow", ui::anchor::kTopLeft, {x, 284}, {w, 64});
  ui::Text& priceLabel =
      ui::AddText(priceRow.GetNode(), "Label", "", ui::anchor::kLeft, {0, 0}, {200, 64},
                  style::kSmallSize, style::kTextDim, ui::TextAlign::MiddleLeft);
  priceLabel.SetRaycastTarget(false);
  // This label is the same for every item, so it takes its words from a language key here and
  // OpenShow never writes it; hence it needs no reference.
  priceLabel.GetNode().AddComponent<LocalizationText>("item.price");
  ui::AddIcon(priceRow.GetNode(), "CoinIcon", "UI/icon_coin", ui::anchor::kLeft, {210, 0},
              {52, 52});
  // Starts 10 pixels after the coin: 210 + 52 + 10 = 272.
  ui::Text& price =
      ui::AddText(priceRow.GetNode(), "PriceText", "0", ui::anchor::kLeft, {272, 0}, {w - 272, 64},
                  style::kNumberSize, style::kGold, ui::TextAlign::MiddleLeft);
  price.SetRaycastTarget(false);
  priceText = &price;
}
