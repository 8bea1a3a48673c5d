// The market (every category), its purchase window and the weapon shop drawn by the software
// renderer off-screen, in Chinese and in English, kept next to the test binary to be looked at
// (market-<category>-<lang>.png, market-buy-<lang>.png, shop-<lang>.png, shop-reward-<lang>.png).
// Each picture also checks what must be seen in it: the texts shown and the goods in order.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "market/MarketFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

namespace market_test {
namespace {

class MarketPictureTest : public MarketWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  MarketPictureTest() : MarketWorld(Start::Later) {
    BuildScene();
    LocalizationManager::GetInstance().setLang(GetParam());
    Step(2);
  }
  ~MarketPictureTest() override {
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  }

  std::unique_ptr<platform::ui::Snapshot> Draw(const std::string& name) {
    Step(1);
    auto snapshot = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    EXPECT_TRUE(snapshot->Valid());
    snapshot->Render(world());
    snapshot->SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) /
                      (name + "-" + GetParam() + ".png"));
    return snapshot;
  }
  bool English() const { return std::string(GetParam()) == "en"; }
  // The node's rectangle on the screen.
  platform::ui::Rect ScreenRect(const platform::Node& node) const {
    const auto* rect = node.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rect->WorldRect();
    const platform::Vec2 a = rect->GetCanvas()->CanvasToScreen({r.x, r.y});
    const platform::Vec2 b = rect->GetCanvas()->CanvasToScreen({r.x + r.w, r.y + r.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  static bool Inside(const platform::ui::Rect& inner, const platform::ui::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
  }
  // The pixels of the text's rectangle drawn in its own colour: its glyphs, as drawn.
  int Inked(const platform::ui::Snapshot& shot, const platform::ui::Text& text) const {
    const platform::ui::Rect r = ScreenRect(text.GetNode());
    const platform::Color want = text.GetColor();
    int inked = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const platform::Color c = shot.PixelColor(x, y);
        inked += std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.25f;
      }
    return inked;
  }
  // Pixels of the text's colour in the `margin` columns left and right of its rectangle, over its
  // height: glyphs that ran out of their box.
  int InkedBeside(const platform::ui::Snapshot& shot, const platform::ui::Text& text,
                  int margin = 8) const {
    const platform::ui::Rect r = ScreenRect(text.GetNode());
    const platform::Color want = text.GetColor();
    int inked = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x : {static_cast<int>(r.x) - margin, static_cast<int>(r.x + r.w)})
        for (int i = 0; i < margin; ++i) {
          const platform::Color c = shot.PixelColor(x + i, y);
          inked += std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.25f;
        }
    return inked;
  }
  // The name the item shows in the language of the picture: its English row, or its own.
  std::string Shown(const ItemDataBase& item) const {
    if (!English()) return item.itemName;
    return LocalizationManager::GetInstance().dic2.at("item." + std::to_string(item.itemIndex));
  }
  // A fresh record of the item `index` from the item table, whatever its kind.
  static ItemPtr Record(int index) {
    const ItemDicManager& dic = *ItemDicManager::instance;
    switch (index / 100) {
      case 11:
      case 12:
        return dic.GetArmorByIndex(index);
      case 13:
        return dic.GetBulletByIndex(index);
      case 14:
        return dic.GetHealByIndex(index);
      default:
        return dic.GetGunByIndex(index);
    }
  }
  std::pair<int, int> At(const platform::Node& node) {
    const platform::Vec2 c = ScreenCentre(node);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
  }
  static float Brightness(platform::Color c) { return (c.r + c.g + c.b) / 3; }
  static bool Amber(platform::Color c) { return c.r > 0.75f && c.r > c.b + 0.35f; }
};

TEST_P(MarketPictureTest, TheMarketWithACategoryOpenAndThePurchaseWindow) {
  OpenMarket();
  SetCoins(123450);
  ASSERT_TRUE(TapCategory("AR_Btn"));
  auto [ax, ay] = At(market().AR_Btn->GetNode());
  auto [hx, hy] = At(market().HA_Btn->GetNode());
  const auto picture = Draw("market");
  // The selected category is the amber one, the others are not.
  EXPECT_TRUE(Amber(picture->PixelColor(ax, ay - 30)));
  EXPECT_FALSE(Amber(picture->PixelColor(hx, hy - 30)));

  Choose("AR_Btn", 104);
  ASSERT_TRUE(Tap(kAddNumBtn));
  const auto buy = Draw("market-buy");
  auto [bx, by] = At(window().buyBtn->GetNode());
  EXPECT_TRUE(Amber(buy->PixelColor(bx, by - 30)));
  // The goods around the window are dimmed.
  auto [cx, cy] = At(market().HA_Btn->GetNode());
  EXPECT_LT(Brightness(buy->PixelColor(cx, cy - 30)),
            Brightness(picture->PixelColor(cx, cy - 30)) * 0.6f);
  // What the window says: the good, two of them, and twice its price, in the player's words.
  const ItemPtr good = Record(104);
  ASSERT_TRUE(good);
  EXPECT_EQ(window().titleName->GetText(), Shown(*good));
  EXPECT_EQ(window().numText->GetText(), "2");
  EXPECT_EQ(window().priceSumText->GetText(), std::to_string(2 * good->price));
  const struct {
    const char* path;
    const char* zh;
    const char* en;
  } labels[] = {{"QuantityLabel", "购买数量", "Quantity"},
                {"TotalLabel", "总价", "Total"},
                {"BuyBtn/Text", "购买", "Buy"}};
  for (const auto& l : labels) {
    const auto& text = *UiNode(std::string("MarketPanel/PropBuyPanel/Window/") + l.path)
                            ->GetComponent<platform::ui::Text>();
    EXPECT_EQ(text.GetText(), English() ? l.en : l.zh);
    EXPECT_GT(Inked(*buy, text), 30) << l.path;
  }
  for (const platform::ui::Text* text :
       {window().titleName.Get(), window().numText.Get(), window().priceSumText.Get()})
    EXPECT_GT(Inked(*buy, *text), 30) << text->GetText();
}

// Too few coins: the message is drawn over the purchase window, and the window's close button
// is left uncovered beside it (dimmed, but there to be tapped).
TEST_P(MarketPictureTest, TheNoMoneyMessageOverThePurchaseWindow) {
  OpenMarket();
  SetCoins(0);
  Choose("AR_Btn", 104);
  ASSERT_TRUE(Tap(kBuyBtn));
  MainHintPanel& hint = *pm().mainHintPanel;
  ASSERT_TRUE(hint.IsOpen());
  const auto shot = Draw("market-no-money");
  EXPECT_EQ(hint.hintText->GetText(), English() ? "Not enough coins!" : "金钱不足！");
  EXPECT_GT(Inked(*shot, *hint.hintText), 30);
  const platform::ui::Rect box = ScreenRect(*hint.GetNode().Find("TouchBtn/Box"));
  const platform::ui::Rect close = ScreenRect(window().closeBtn->GetNode());
  const bool apart = close.x >= box.x + box.w || close.x + close.w <= box.x ||
                     close.y >= box.y + box.h || close.y + close.h <= box.y;
  EXPECT_TRUE(apart) << "the box hides the close button";
  EXPECT_EQ(platform::ui::EventSystem::Of(world()).Hit(close.Center()),
            window().closeBtn->GetNode().GetComponent<platform::ui::Image>())
      << "a press on the close button reaches it";
}

// Every category as it is seen: its button the amber one and labelled in the language, its goods
// in their order from the top-left, row by row, each whole inside the goods area with its name
// and price drawn.
TEST_P(MarketPictureTest, EveryCategoryShowsItsGoodsInOrder) {
  OpenMarket();
  SetCoins(50000);
  const platform::ui::Rect goodsArea = ScreenRect(*UiNode("MarketPanel/Goods/Scroll"));
  const platform::Node* previous = nullptr;
  for (const Category& c : Categories()) {
    SCOPED_TRACE(c.node);
    ASSERT_TRUE(TapCategory(c.node));
    const platform::Node& button = *UiNode(std::string("MarketPanel/Categories/") + c.node);
    auto [bx, by] = At(button);
    const auto picture = Draw(std::string("market-") + c.node);
    EXPECT_TRUE(Amber(picture->PixelColor(bx, by - 30)));
    if (previous) {
      auto [px, py] = At(*previous);
      EXPECT_FALSE(Amber(picture->PixelColor(px, py - 30))) << "the category left";
    }
    previous = &button;
    const platform::ui::Text* label = button.Find("Text")->GetComponent<platform::ui::Text>();
    EXPECT_EQ(label->GetText(), English() ? c.en : c.zh);

    const std::vector<MarketItem*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), c.goods.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const MarketItem& tile = *tiles[i];
      SCOPED_TRACE(c.goods[i]);
      const ItemPtr record = Record(c.goods[i]);
      ASSERT_TRUE(record);
      EXPECT_EQ(tile.nameText->GetText(), Shown(*record));
      EXPECT_EQ(tile.priceText->GetText(), std::to_string(record->price));
      const platform::ui::Rect r = ScreenRect(tile.GetNode());
      EXPECT_TRUE(Inside(r, goodsArea)) << "seen whole without scrolling";
      if (i > 0) {
        // Reading order: right of the one before in its row, or first of a row below it.
        const platform::ui::Rect before = ScreenRect(tiles[i - 1]->GetNode());
        const bool sameRow = std::abs(r.y - before.y) < 1;
        EXPECT_TRUE(sameRow ? r.x > before.x : r.y > before.y + before.h - 1);
      }
      EXPECT_GT(Inked(*picture, *tile.nameText), 30) << "the name is drawn";
      EXPECT_EQ(InkedBeside(*picture, *tile.nameText), 0) << "the name stays in its box";
      EXPECT_GT(Inked(*picture, *tile.priceText), 30) << "the price is drawn";
    }
  }
}

TEST_P(MarketPictureTest, TheShopAndItsRewardWindow) {
  OpenShop();
  ASSERT_EQ(ShopTiles().size(), 8u);
  auto [vx, vy] = At(ShopTiles()[0]->vedioBtn->GetNode());
  const auto picture = Draw("shop");
  EXPECT_TRUE(Amber(picture->PixelColor(vx, vy - 30)));
  // The eight weapons in their order, each whole on the screen with its name and button drawn.
  const int weapons[] = {107, 108, 401, 109, 110, 111, 112, 307};
  const platform::ui::Rect screen{0, 0, 1920, 1080};
  for (std::size_t i = 0; i < 8; ++i) {
    const ShopItem& tile = *ShopTiles()[i];
    const ItemPtr weapon = Record(weapons[i]);
    ASSERT_TRUE(weapon) << weapons[i];
    EXPECT_EQ(tile.itemNameText->GetText(), Shown(*weapon));
    EXPECT_TRUE(Inside(ScreenRect(tile.GetNode()), screen)) << weapons[i];
    EXPECT_GT(Inked(*picture, *tile.itemNameText), 30) << weapons[i];
    EXPECT_EQ(InkedBeside(*picture, *tile.itemNameText), 0) << weapons[i];
    const auto& label = *tile.vedioBtn->GetNode().Find("Text")->GetComponent<platform::ui::Text>();
    EXPECT_EQ(label.GetText(), English() ? "Get by video" : "看视频获得");
  }
  ASSERT_TRUE(Tap(ShopTiles()[2]->vedioBtn->GetNode()));
  ASSERT_TRUE(ShopHintOpen());
  const auto reward = Draw("shop-reward");
  EXPECT_EQ(shop().hintText->GetText(), Shown(*Record(401)));
  EXPECT_GT(Inked(*reward, *shop().hintText), 30);
  const auto& title =
      *UiNode("ShopPanel/HintPanel/Window/Title")->GetComponent<platform::ui::Text>();
  EXPECT_EQ(title.GetText(), English() ? "New weapon" : "获得武器");
  EXPECT_GT(Inked(*reward, title), 30);
  EXPECT_LT(Brightness(reward->PixelColor(vx, vy - 30)),
            Brightness(picture->PixelColor(vx, vy - 30)) * 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Languages, MarketPictureTest, ::testing::Values("zh", "en"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace market_test
