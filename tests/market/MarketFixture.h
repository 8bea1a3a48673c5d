/*
 * Drives the market and the weapon shop through their on-screen buttons and reads back what the
 * panels then show. MarketWorld builds on GameWorld for the scene, the taps and the node lookup,
 * and leads from the menu into a panel, then to a category, a tile and the purchase window. The
 * order counts: a tile can be looked up only while its category is on display. The table of
 * categories is the expected result, written out by hand so that it can disagree with the panel's
 * own lists.
 */
#pragma once
// The real first scene with the market and the weapon shop reached from the main menu's buttons,
// and helpers that read what the panels show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "inventory/MarketItem.h"
#include "inventory/MarketPanel.h"
#include "inventory/PropBuyPanel.h"
#include "inventory/ShopItem.h"
#include "inventory/ShopPanel.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

namespace market_test {

inline constexpr const char* kMarketBtn = "MainMenuPanel/Modes/MarketBtn";
inline constexpr const char* kShopBtn = "MainMenuPanel/Modes/ShopBtn";
inline constexpr const char* kBuyWindow = "MarketPanel/PropBuyPanel";
inline constexpr const char* kBuyBtn = "MarketPanel/PropBuyPanel/Window/BuyBtn";
inline constexpr const char* kAddNumBtn = "MarketPanel/PropBuyPanel/Window/AddNumBtn";
inline constexpr const char* kMinusNumBtn = "MarketPanel/PropBuyPanel/Window/MinusNumBtn";
inline constexpr const char* kCloseBtn = "MarketPanel/PropBuyPanel/Window/CloseBtn";
inline constexpr const char* kShopHint = "ShopPanel/HintPanel";

// The indices first to last.
inline std::vector<int> Range(int first, int last) {
  // Both ends are included: Range(1101, 1108) gives eight indices. A last below first gives an
  // empty list.
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

struct Category {
  const char* node;
  const char* zh;
  const char* en;
  std::vector<int> goods;
};

// The market's categories in their order: the button's node, its label in Chinese and in
// English, and the goods it lists, in order.
inline const std::vector<Category>& Categories() {
  // Built once, on the first call. The assault rifles are 101 to 106 followed by 113 to 120,
  // fourteen goods; 107 to 112 and 307 are left out because the weapon shop has them. The order of
  // the rows matters, as tests pair row i with MarketPanel::kCategories[i].
  static const std::vector<Category> table = [] {
    std::vector<int> ar = Range(101, 106), hg = Range(301, 306);
    for (int i : Range(113, 120)) ar.push_back(i);
    hg.push_back(308);
    hg.push_back(309);
    return std::vector<Category>{{"HA_Btn", "头盔", "Helmets", Range(1101, 1108)},
                                 {"BA_Btn", "防弹衣", "Body Armour", Range(1201, 1209)},
                                 {"AR_Btn", "突击步枪", "Assault Rifles", ar},
                                 {"SG_Btn", "霰弹枪", "Shotguns", Range(201, 204)},
                                 {"HG_Btn", "手枪", "Handguns", hg},
                                 {"RF_Btn", "狙击枪", "Sniper Rifles", Range(402, 406)},
                                 {"CBG_Btn", "卡宾枪", "Carbines", {501, 502}},
                                 {"SMG_Btn", "冲锋枪", "SMGs", Range(601, 607)},
                                 {"LMG_Btn", "轻机枪", "Light MGs", {701}},
                                 {"SAR_Btn", "射手步枪", "Marksman Rifles", {801, 802}},
                                 {"bullet_Btn", "子弹", "Ammo", Range(1301, 1305)},
                                 {"heal_Btn", "药品", "Medicine", Range(1401, 1406)}};
  }();
  return table;
}

class MarketWorld : public GameWorld {
 protected:
  // With Start::Later the derived constructor builds the scene itself, as MarketPictureTest does,
  // and must do so before it uses the accessors below.
  explicit MarketWorld(Start when = Start::Now) : GameWorld(when) {}

  GameManager& gm() { return *GameManager::instance; }
  PanelManager& pm() { return *PanelManager::instance; }
  MarketPanel& market() { return *parts().marketPanel; }
  ShopPanel& shop() { return *parts().shopPanel; }
  PropBuyPanel& window() { return *market().propBuyPanel; }

  void OpenMarket() {
    // A failed ASSERT returns from this helper only, and the calling test runs on.
    ASSERT_TRUE(Tap(kMarketBtn));
    ASSERT_EQ(pm().nowOpenPanel, PanelType::MarketPanel);
  }
  void OpenShop() {
    ASSERT_TRUE(Tap(kShopBtn));
    ASSERT_EQ(pm().nowOpenPanel, PanelType::ShopPanel);
  }
  // Sets the coins to exactly `coins`.
  void SetCoins(int coins) { gm().ChangeCoin(coins - gm().coinNum); }

  // The tiles of the market in their order on screen.
  std::vector<MarketItem*> Tiles() {
    std::vector<MarketItem*> out;
    for (const auto& child : market().marketItemListT->Children()) {
      if (auto* tile = child->GetComponent<MarketItem>()) out.push_back(tile);
    }
    return out;
  }
  std::vector<int> TileIndices() {
    std::vector<int> out;
    // A tile without a record yields 0 and keeps its place, so a comparison with the expected list
    // fails at that position.
    for (MarketItem* tile : Tiles()) out.push_back(tile->thisData ? tile->thisData->itemIndex : 0);
    return out;
  }
  MarketItem* TileOf(int itemIndex) {
    // Searches the category on display only. Tapping a category rebuilds the tiles, so look the
    // pointer up again afterwards.
    for (MarketItem* tile : Tiles()) {
      if (tile->thisData && tile->thisData->itemIndex == itemIndex) return tile;
    }
    return nullptr;
  }
  // Taps the category button `nodeName` ("AR_Btn").
  bool TapCategory(const std::string& nodeName) {
    return Tap("MarketPanel/Categories/" + nodeName);
  }
  // Opens the purchase window on the good `itemIndex` of the category `nodeName`.
  void Choose(const std::string& nodeName, int itemIndex) {
    // The tap comes before the lookup because it replaces the tiles that TileOf searches.
    ASSERT_TRUE(TapCategory(nodeName));
    MarketItem* tile = TileOf(itemIndex);
    ASSERT_NE(tile, nullptr) << itemIndex;
    ASSERT_TRUE(Tap(tile->GetNode())) << itemIndex;
    ASSERT_TRUE(WindowOpen());
  }
  bool WindowOpen() { return window().GetNode().ActiveInHierarchy(); }

  std::vector<ShopItem*> ShopTiles() {
    std::vector<ShopItem*> out;
    for (const auto& child : shop().itemListT->Children()) {
      if (auto* tile = child->GetComponent<ShopItem>()) out.push_back(tile);
    }
    return out;
  }
  bool ShopHintOpen() { return UiNode(kShopHint)->ActiveInHierarchy(); }

  // The message box between raids: its text while it is open, empty while closed.
  std::string HintShown() {
    MainHintPanel* hint = pm().mainHintPanel.Get();
    if (!hint || !hint->IsOpen()) return {};
    return hint->hintText->GetText();
  }
  void CloseHint() {
    if (MainHintPanel* hint = pm().mainHintPanel.Get()) hint->CloseMainHintPanel();
  }

  int CountInWarehouse(int itemIndex) {
    int n = 0;
    // The null check comes first, so an empty entry adds 0 and is not dereferenced.
    for (const ItemPtr& item : gm().wareHourseItems) n += item && item->itemIndex == itemIndex;
    return n;
  }
  std::string Text(const platform::Ref<platform::ui::Text>& text) {
    // The marker tells an unset text reference from a label that is merely empty.
    return text ? text->GetText() : std::string("<no text>");
  }
};

}  // namespace market_test
