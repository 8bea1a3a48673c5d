#pragma once
// The market's purchase window: the details of the chosen goods (PropShowBase), a quantity of at
// least 1 with its up and down buttons, the total price and the buy button.
//
// Buying n units at unit price p: with fewer coins than n * p the main hint panel says
// "金钱不足！" and nothing changes (the window stays open; a total equal to the coins is
// allowed). Otherwise each unit in turn adds a new record of the goods to the warehouse and pays
// p, and a weapon also adds its magazine (saveBulletsNum) to the stock of its ammunition kind;
// then "购买成功！", the save, and the window closes. Totals are computed in 64 bits, so no
// quantity makes them wrap.
//
// The component sits on the window's root node (the dimmed screen with the window on it), which
// OpenShowPanel activates and ClosePropBuyPanel deactivates. A modal window for the keys and the
// gamepad: Escape, B and a tap on the dimmed screen close it.

#include <cstdint>

#include "inventory/PropShowBase.h"
#include "platform/scene/Ref.h"

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

class MarketItem;

class PropBuyPanel final : public PropShowBase {
 public:
  platform::Ref<MarketItem> nowChoose;  // the tile being bought; none while closed
  int buyNum = 1;                       // the quantity, never below 1
  platform::Ref<platform::ui::Text> numText;
  platform::Ref<platform::ui::Text> priceSumText;
  platform::Ref<platform::ui::Button> addNumBtn;
  platform::Ref<platform::ui::Button> minusNumBtn;
  platform::Ref<platform::ui::Button> buyBtn;
  platform::Ref<platform::ui::Button> closeBtn;

  // Shows the details of `choose`'s goods with the quantity 1.
  void OpenShowPanel(MarketItem& choose);
  // Forgets the chosen tile and hides the window.
  void ClosePropBuyPanel();
  // What the quantity buttons and the buy button do after their click sound.
  void AddNum();
  void MinusNum();
  void Buy();

  // buyNum times the unit price of the chosen goods (0 with none chosen).
  std::int64_t PriceSum() const;

  // Builds the window under `parent` (the market panel), closed.
  static PropBuyPanel& Build(platform::Node& parent);

 protected:
  // Registers the four button actions, each after the click sound.
  void Start() override;

 private:
  void RefreshTexts();
  void Hint(const char* key, const char* chinese) const;
};
