/*
 * Carries out one purchase as a small state machine stepped by Act, which makes at most one touch
 * action per call and then reads the market again to see where it stands. Begin arms it; Act then
 * selects the category, opens the goods' tile, sets the count and presses buy, and later calls
 * judge the result against the coins and warehouse size noted before the press. Once the state
 * leaves Working, Act just returns it until the next Begin.
 */
#include "bot/Shopper.h"

#include <vector>

#include "bot/Hands.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "inventory/MarketItem.h"
#include "inventory/MarketPanel.h"
#include "inventory/PropBuyPanel.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"

namespace {

// Bounds the steps of one purchase, so a button that stays unpressable ends in Failed instead of
// waiting forever. Calls made while the hands are busy are not counted.
constexpr int kMaxSteps = 200;

}  // namespace

std::vector<worth::Goods> Shopper::Goods(const MarketPanel& market) {
  std::vector<worth::Goods> goods;
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  if (!dic) return goods;
  for (int c = 0; c < static_cast<int>(MarketPanel::kCategories.size()); ++c) {
    const MarketPanel::Category& category = MarketPanel::kCategories[static_cast<std::size_t>(c)];
    const bool armour =
        category.list == &MarketPanel::HA_IndexList || category.list == &MarketPanel::BA_IndexList;
    const bool ammo = category.list == &MarketPanel::bullet_IndexList;
    if (!armour && !ammo) continue;
    for (int index : market.*category.list) {
      ItemPtr item;
      if (armour) item = dic->GetArmorByIndex(index);
      if (ammo) item = dic->GetBulletByIndex(index);
      // Keeps the category's position in kCategories, which Act later uses to find the button, and
      // drops an item whose own index differs from the listed one.
      if (item && item->itemIndex == index) goods.push_back({c, item});
    }
  }
  return goods;
}

void Shopper::Begin(const worth::Purchase& purchase) {
  purchase_ = purchase;
  state_ = State::Working;
  pressedBuy_ = false;
  refused_ = false;
  steps_ = 0;
  why_.clear();
}

Shopper::State Shopper::Act(platform::Input& input, MarketPanel& market) {
  if (state_ != State::Working || hands_.Busy()) return state_;
  GameManager* gm = GameManager::instance.Get();
  PropBuyPanel* window = market.propBuyPanel.Get();
  if (!gm || !window) {
    why_ = "no market window";
    return state_ = State::Failed;
  }
  if (++steps_ > kMaxSteps) {
    why_ = "the purchase of " + std::to_string(purchase_.index) + " never went through";
    return state_ = State::Failed;
  }
  const bool open = window->GetNode().ActiveSelf() && window->nowChoose;
  if (pressedBuy_) {
    // The buy button was pressed: the window closes on a purchase and stays on a refusal.
    const auto bought = gm->wareHourseItems.size() - warehouseBefore_;
    // For 3 units at 200 with 1000 coins before, this needs the window closed, 3 more warehouse
    // records and exactly 400 coins left.
    if (!open && bought == static_cast<std::size_t>(purchase_.count) &&
        gm->coinNum == coinsBefore_ - purchase_.count * purchase_.unitPrice) {
      return state_ = State::Bought;
    }
    if (open && gm->wareHourseItems.size() == warehouseBefore_ && gm->coinNum == coinsBefore_) {
      // Refused ("金钱不足！"): the window is closed by its button before going on.
      why_ = "refused";
      // Remembered because closing the window takes a later step: with the window gone and nothing
      // bought, this flag is what tells a refusal from a failure.
      refused_ = true;
      if (window->closeBtn) hands_.Tap(input, window->closeBtn->GetNode());
      return state_;
    }
    if (!open && refused_) return state_ = State::Refused;
    why_ = "bought " + std::to_string(bought) + " of " + std::to_string(purchase_.count) + " of " +
           std::to_string(purchase_.index) + ", coins " + std::to_string(coinsBefore_) + " -> " +
           std::to_string(gm->coinNum);
    return state_ = State::Failed;
  }
  if (open) {
    const MarketItem* tile = window->nowChoose.Get();
    // The window shows other goods, so it is closed and a later step looks for the right tile.
    if (!tile->thisData || tile->thisData->itemIndex != purchase_.index) {
      if (window->closeBtn) hands_.Tap(input, window->closeBtn->GetNode());
      return state_;
    }
    // One tap per step, with the count read afresh each time: going from 1 to 3 takes two presses
    // of "+" before the buy branch is reached.
    if (window->buyNum < purchase_.count && Hands::CanPress(window->addNumBtn.Get())) {
      hands_.TapInSight(input, window->addNumBtn->GetNode());
    } else if (window->buyNum > purchase_.count && Hands::CanPress(window->minusNumBtn.Get())) {
      hands_.TapInSight(input, window->minusNumBtn->GetNode());
    } else if (window->buyNum == purchase_.count && Hands::CanPress(window->buyBtn.Get())) {
      // Noted right before the press, so the comparison covers this purchase alone. If TapInSight
      // returns false, pressedBuy_ stays unset and a later step notes both again.
      coinsBefore_ = gm->coinNum;
      warehouseBefore_ = gm->wareHourseItems.size();
      if (hands_.TapInSight(input, window->buyBtn->GetNode())) pressedBuy_ = true;
    }
    return state_;
  }
  // The category, then the goods' tile.
  const auto& category = MarketPanel::kCategories[static_cast<std::size_t>(purchase_.category)];
  platform::ui::Button* button = (market.*category.button).Get();
  if (!button) {
    why_ = "no button for the category";
    return state_ = State::Failed;
  }
  // The tiles are searched only once the market itself reports this category as selected; until
  // then the button is tapped again.
  if (market.nowSelected.Get() != button) {
    hands_.TapInSight(input, button->GetNode());
    return state_;
  }
  platform::Node* list = market.marketItemListT.Get();
  if (!list) return state_;
  for (const auto& child : list->Children()) {
    auto* tile = child->GetComponent<MarketItem>();
    if (tile && child->ActiveSelf() && tile->thisData &&
        tile->thisData->itemIndex == purchase_.index) {
      hands_.TapInSight(input, *child);
      return state_;
    }
  }
  why_ = "no tile of " + std::to_string(purchase_.index) + " in its category";
  return state_ = State::Failed;
}
