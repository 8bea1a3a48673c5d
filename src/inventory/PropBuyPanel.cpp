/*
 * Lets the player choose a quantity of one market tile's goods and pay for it. OpenShowPanel takes
 * the tile, fills the inherited details from its record and resets the quantity; AddNum and
 * MinusNum change buyNum and rewrite both numbers through RefreshTexts; Buy moves copies to the
 * warehouse, saves and closes. PriceSum and Buy reach the goods through nowChoose, so once
 * ClosePropBuyPanel has cleared it the total is 0 and Buy does nothing.
 */
#include "inventory/PropBuyPanel.h"

#include <climits>
#include <string>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemCopy.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "inventory/MarketItem.h"
#include "core/panels/PanelWidgets.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
namespace pw = panel_widgets;
using platform::Vec2;

namespace {
// The details and the rule take their widths from this (1240 - 56 - 160 = 1024 and 1240 - 112 =
// 1128), but the rows below have fixed heights: the total row ends at 630 + 110 = 740, so a lower
// window needs them moved.
constexpr Vec2 kWindowSize{1240, 800};
}  // namespace

void PropBuyPanel::OpenShowPanel(MarketItem& choose) {
  nowChoose = &choose;
  if (choose.thisData) OpenShow(*choose.thisData);
  // OpenShow activates the node too; this call covers a tile without a record, for which OpenShow
  // is skipped.
  GetNode().SetActive(true);
  // Reset before RefreshTexts, which computes the total from it; otherwise the last purchase's
  // quantity would carry over.
  buyNum = 1;
  RefreshTexts();
}

void PropBuyPanel::ClosePropBuyPanel() {
  nowChoose = nullptr;
  GetNode().SetActive(false);
}

void PropBuyPanel::AddNum() {
  // Stops at INT_MAX because signed overflow is undefined. The coins set no limit here; Buy
  // compares them with the total.
  if (buyNum < INT_MAX) ++buyNum;
  RefreshTexts();
}

void PropBuyPanel::MinusNum() {
  if (buyNum == 1) return;
  --buyNum;
  RefreshTexts();
}

std::int64_t PropBuyPanel::PriceSum() const {
  const MarketItem* tile = nowChoose.Get();
  if (!tile || !tile->thisData) return 0;
  // One factor is widened before multiplying; widening the product would come too late. 50000
  // units at 60000 make 3000000000, more than the 2147483647 an int holds.
  return std::int64_t{buyNum} * tile->thisData->price;
}

void PropBuyPanel::RefreshTexts() {
  if (numText) numText->SetNumber(buyNum);
  if (priceSumText) priceSumText->SetNumber(PriceSum());
}

void PropBuyPanel::Hint(const char* key, const char* chinese) const {
  PanelManager* pm = PanelManager::instance.Get();
  // Without a panel manager or hint panel the message is dropped and the caller carries on.
  if (pm && pm->mainHintPanel) pm->mainHintPanel->OpenMainHintPanel(LocalizedText(key, chinese));
}

void PropBuyPanel::Buy() {
  GameManager* gm = GameManager::instance.Get();
  const MarketItem* tile = nowChoose.Get();
  if (!gm || !tile || !tile->thisData) return;
  const ItemDataBase& goods = *tile->thisData;
  const int price = goods.price;
  // Tested once for the whole quantity, before anything changes: 300 coins buy 3 units at 100,
  // while 299 buy none.
  if (gm->coinNum < PriceSum()) {
    Hint("market.noMoney", "金钱不足！");
    return;
  }
  // Null for goods that are not a weapon, which is how the loop knows whether to add ammunition.
  const auto* gun = dynamic_cast<const GunItemData*>(&goods);
  for (int i = 0; i < buyNum; ++i) {
    // A copy per unit, so that warehouse entries share no record with each other or with the
    // market tile.
    ItemPtr unit = CopyItem(goods);
    if (!unit) {
      platform::Log::Error("类型错误: 商品 " + std::to_string(goods.itemIndex) + " 无法复制");
      // The copy is made before the charge, so a unit that fails costs nothing. Units already
      // added stay bought and paid for.
      break;
    }
    gm->wareHourseItems.push_back(std::move(unit));
    gm->ChangeCoin(-price);
    // Skips ammunition kinds for which the game manager keeps no stock. Two guns with a
    // saveBulletsNum of 30 add 60 rounds in all.
    if (gun && gm->BulletStock(gun->bulletType)) {
      gm->ChangeBulletNum(gun->saveBulletsNum, gun->bulletType);
    }
  }
  Hint("market.bought", "购买成功！");
  // Saved after the loop, so one save takes in the goods, the coins and the ammunition.
  gm->SaveData();
  ClosePropBuyPanel();
}

void PropBuyPanel::Start() {
  auto on = [](const platform::Ref<ui::Button>& button, auto action) {
    if (!button) return;
    button->OnClick().AddListener([action] {
      AudioManager::Click();
      action();
    });
  };
  // As in the market panel, the listeners test a Ref on each press before they touch the window.
  platform::Ref<PropBuyPanel> self = this;
  on(addNumBtn, [self] {
    if (self) self->AddNum();
  });
  on(minusNumBtn, [self] {
    if (self) self->MinusNum();
  });
  on(buyBtn, [self] {
    if (self) self->Buy();
  });
  on(closeBtn, [self] {
    if (self) self->ClosePropBuyPanel();
  });
}

PropBuyPanel& PropBuyPanel::Build(platform::Node& parent) {
  ui::RectTransform& root = ui::AddStretch(parent, "PropBuyPanel");
  platform::Node& node = root.GetNode();
  // The dimmed screen takes every press outside the window, so nothing behind it reacts.
  ui::Image& scrim =
      ui::AddImage(node, "Scrim", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kScrim);
  // Replaces the zero size given above with that of the whole parent.
  scrim.GetRectTransform()->Stretch();
  auto* self = node.AddComponent<PropBuyPanel>();

  ui::Image& window = ui::AddPanel(node, "Window", ui::anchor::kCenter, {0, 0}, kWindowSize);
  platform::Node& body = window.GetNode();

  ui::Button& close = ui::AddButton(body, "CloseBtn", "", ui::anchor::kTopRight, {-24, 24},
                                    {style::kMinTouch, style::kMinTouch});
  // The button shows an icon instead of words, so its empty label is switched off.
  if (ui::Text* label = ui::LabelOf(close)) label->GetNode().SetActive(false);
  ui::AddIcon(close.GetNode(), "Icon", "UI/icon_close", ui::anchor::kCenter, {0, 0}, {64, 64});
  self->closeBtn = &close;

  ui::RectTransform& details =
      ui::AddRect(body, "Details", ui::anchor::kTopLeft, {56, 56}, {kWindowSize.x - 56 - 160, 360});
  self->BuildDetails(details.GetNode());

  ui::Image& rule = ui::AddImage(body, "Rule", ui::anchor::kTop, {0, 448}, {kWindowSize.x - 112, 3},
                                 style::kOutline);
  rule.SetRaycastTarget(false);

  // The quantity: down, the number, up.
  const float rowY = 490;
  pw::AddLabel(body, "QuantityLabel", "market.quantity", ui::anchor::kTopLeft, {56, rowY},
               {280, 110}, style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
  self->minusNumBtn = &pw::AddStyledButton(body, "MinusNumBtn", "", ui::anchor::kTopLeft,
                                           {340, rowY}, {120, 110}, false);
  // The sign is a plain text laid over the button; it ignores presses so that the button under it
  // receives them.
  ui::AddText(self->minusNumBtn->GetNode(), "Sign", "−", ui::anchor::kCenter, {0, -4}, {100, 100},
              style::kTitleSize, style::kText)
      .SetRaycastTarget(false);
  ui::Text& num = ui::AddText(body, "NumText", "1", ui::anchor::kTopLeft, {476, rowY}, {180, 110},
                              style::kNumberSize * 1.2f, style::kText);
  num.SetRaycastTarget(false);
  self->numText = &num;
  self->addNumBtn = &pw::AddStyledButton(body, "AddNumBtn", "", ui::anchor::kTopLeft, {672, rowY},
                                         {120, 110}, false);
  ui::AddText(self->addNumBtn->GetNode(), "Sign", "+", ui::anchor::kCenter, {0, -4}, {100, 100},
              style::kTitleSize, style::kText)
      .SetRaycastTarget(false);

  // The total, and the buy button beside it.
  const float totalY = 630;
  pw::AddLabel(body, "TotalLabel", "market.total", ui::anchor::kTopLeft, {56, totalY}, {280, 110},
               style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
  ui::AddIcon(body, "CoinIcon", "UI/icon_coin", ui::anchor::kTopLeft, {340, totalY + 25}, {60, 60});
  ui::Text& sum =
      ui::AddText(body, "PriceSumText", "0", ui::anchor::kTopLeft, {414, totalY}, {420, 110},
                  style::kNumberSize * 1.2f, style::kGold, ui::TextAlign::MiddleLeft);
  sum.SetRaycastTarget(false);
  self->priceSumText = &sum;
  self->buyBtn = &pw::AddStyledButton(body, "BuyBtn", "market.buy", ui::anchor::kBottomRight,
                                      {-56, -50}, {340, 140}, true);

  // A modal window: Escape, the pad's B and a tap on the dimmed screen around it close it; the
  // focus starts on the buy button.
  auto* scope = node.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetCancelButton(&close);
  scope->SetWindow(window.GetRectTransform());
  // Set last because buyBtn has to exist by now.
  scope->SetFirstSelected(self->buyBtn.Get());

  node.SetActive(false);
  return *self;
}
