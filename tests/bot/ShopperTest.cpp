#include <gtest/gtest.h>

#include "bot/Hands.h"
#include "bot/Shopper.h"
#include "market/MarketFixture.h"
#include "platform/backend/Input.h"

// The bot's purchases through the real market: category button, goods tile, the window's count
// and buy button, each a tap; the outcome checked against the warehouse and the coins.

namespace {

using market_test::MarketWorld;

class ShopperTest : public MarketWorld {
 protected:
  Shopper::State Drive(const worth::Purchase& p) {
    shopper_.Begin(p);
    for (int f = 0; f < 2000; ++f) {
      input().BeginFrame();
      const bool busy = hands_.Begin(input());
      if (!busy && f % 4 == 0 && shopper_.Act(input(), market()) != Shopper::State::Working) break;
      Step(1);
    }
    // The last tap (a close after a refusal) is let go.
    for (int f = 0; f < 3; ++f) {
      input().BeginFrame();
      hands_.Begin(input());
      Step(1);
    }
    return shopper_.GetState();
  }
  static int Category(std::vector<int> MarketPanel::*list) {
    for (std::size_t c = 0; c < MarketPanel::kCategories.size(); ++c) {
      if (MarketPanel::kCategories[c].list == list) return static_cast<int>(c);
    }
    return -1;
  }
  Hands hands_{9};
  Shopper shopper_{hands_};
};

TEST_F(ShopperTest, BuysTheCountOfAGoodsThroughTheWindowAndIsRefusedWithoutTheCoins) {
  OpenMarket();
  SetCoins(2000);
  const std::size_t stored = gm().wareHourseItems.size();
  const int ammo = Category(&MarketPanel::bullet_IndexList);
  ASSERT_GE(ammo, 0);
  // Three boxes of 7.62 (600 each): the count is raised twice with "+".
  ASSERT_EQ(Drive({ammo, 1303, 3, 600}), Shopper::State::Bought) << shopper_.Why();
  EXPECT_EQ(gm().coinNum, 200);
  ASSERT_EQ(gm().wareHourseItems.size(), stored + 3);
  for (std::size_t i = stored; i < stored + 3; ++i)
    EXPECT_EQ(gm().wareHourseItems[i]->itemIndex, 1303);
  EXPECT_EQ(market().nowSelected.Get(), market().bullet_Btn.Get());
  EXPECT_GE(hands_.Taps(), 5) << "category, tile, +, +, buy";

  // A helmet of 12000 with 200 coins: "金钱不足！", nothing bought, the window closed again.
  const int helmets = Category(&MarketPanel::HA_IndexList);
  EXPECT_EQ(Drive({helmets, 1108, 1, 12000}), Shopper::State::Refused);
  EXPECT_EQ(gm().coinNum, 200);
  EXPECT_EQ(gm().wareHourseItems.size(), stored + 3);
  EXPECT_FALSE(window().GetNode().ActiveSelf());
}

TEST_F(ShopperTest, TheGoodsItMayBuyAreTheMarketsArmourAndAmmunitionInOrder) {
  OpenMarket();
  const auto goods = Shopper::Goods(market());
  std::vector<int> indices;
  for (const worth::Goods& g : goods) indices.push_back(g.item->itemIndex);
  std::vector<int> expected = market().HA_IndexList;
  for (auto* list : {&market().BA_IndexList, &market().bullet_IndexList})
    expected.insert(expected.end(), list->begin(), list->end());
  EXPECT_EQ(indices, expected);
}

}  // namespace
