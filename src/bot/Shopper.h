#pragma once
// The bot's hands in the market: buys one purchase (so many units of one goods of one category)
// the way a player does, by tapping the category's button, the goods' tile (swiping the goods
// list when it is out of sight), the purchase window's "+" until the count shows, then its buy
// button. It reads the market's state to see where it is (the selected category, the window's
// goods and count) and checks the outcome: the warehouse `count` records longer and the coins
// `count` x the unit price fewer.

#include <string>

#include "bot/ItemWorth.h"

namespace platform {
class Input;
}
class Hands;
class MarketPanel;

class Shopper final {
 public:
  enum class State { Working, Bought, Refused, Failed };

  explicit Shopper(Hands& hands) : hands_(hands) {}

  // Starts on a new purchase.
  void Begin(const worth::Purchase& purchase);
  // One step on the open market; the state after it.
  State Act(platform::Input& input, MarketPanel& market);
  State GetState() const { return state_; }
  const worth::Purchase& Current() const { return purchase_; }
  // Why a purchase failed, in a sentence.
  const std::string& Why() const { return why_; }

  // The market's goods the bot may buy (its armour and ammunition categories), from the market's
  // own lists and the item table.
  static std::vector<worth::Goods> Goods(const MarketPanel& market);

 private:
  Hands& hands_;
  worth::Purchase purchase_;
  State state_ = State::Failed;
  bool pressedBuy_ = false;
  bool refused_ = false;
  int coinsBefore_ = 0;
  std::size_t warehouseBefore_ = 0;
  int steps_ = 0;
  std::string why_;
};
