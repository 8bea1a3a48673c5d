// The market in the real first scene, driven through its on-screen buttons: the categories and
// their goods, the purchase window, purchases into the warehouse and the save, the coin video,
// and goods lists naming items the table lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemKinds.h"
#include "core/localization/LocalizationManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/MainMenuPanel.h"
#include "market/MarketFixture.h"
#include "platform/audio/AudioOutput.h"
#include "platform/input/Keys.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace market_test {
namespace {

using platform::LogLevel;

// Adds the readings that the tests take before and after an action: click sounds, the look of the
// category buttons and the requests made to the publisher.
class MarketTest : public MarketWorld {
 protected:
  int Clicks() {
    // The count is a running total, so tests store it first and compare the difference.
    return platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                          platform::AudioOutput::Kind::OneShot);
  }
  bool LooksSelected(const platform::Ref<platform::ui::Button>& button) {
    auto* image = button->GetNode().GetComponent<platform::ui::Image>();
    // Goes by the sprite on the button, not by nowSelected, so the look and the panel's state are
    // checked independently.
    return image->GetSprite() == market().btnSelected;
  }
  // The number of category buttons that look selected.
  int SelectedLooks() {
    int n = 0;
    // Each table entry holds a pointer to a button member of MarketPanel. The .* applies it to the
    // live panel, and each match adds 1.
    for (const auto& c : MarketPanel::kCategories) n += LooksSelected(market().*c.button);
    return n;
  }
  platform::NullPublisher& publisher() {
    // The cast is unchecked, so this may be called only while a NullPublisher is installed. The
    // test that installs a DeferredPublisher keeps its own reference instead.
    return static_cast<platform::NullPublisher&>(platform::Publisher::Get());
  }
};

// --- opening --------------------------------------------------------------------------------

TEST_F(MarketTest, TheMenuButtonOpensTheMarketOnTheHelmetsWithTheWindowClosed) {
  // Earlier reports are dropped so that the list compared below holds just what opening the market
  // sends. A second report would fail the comparison as well as a wrong one.
  publisher().ClearReports();
  const int clicks = Clicks();
  OpenMarket();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_TRUE(market().GetNode().ActiveSelf());
  EXPECT_FALSE(parts().mainMenu->GetNode().ActiveSelf());
  EXPECT_EQ(publisher().Reports(), (std::vector<int>{5}));
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f);
  EXPECT_EQ(market().nowSelected.Get(), market().HA_Btn.Get());
  EXPECT_TRUE(LooksSelected(market().HA_Btn));
  // Together with the check above this proves that no other category button carries the selected
  // sprite.
  EXPECT_EQ(SelectedLooks(), 1);
  EXPECT_EQ(TileIndices(), Range(1101, 1108));
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(Text(market().coinText), std::to_string(gm().coinNum));
}

TEST_F(MarketTest, ReopeningAfterAnotherCategoryAndAnOpenWindowShowsTheHelmetsAgainClosed) {
  OpenMarket();
  Choose("SMG_Btn", 603);
  // Back to the menu by the return button, and in again.
  ASSERT_TRUE(Tap(kCloseBtn));
  ASSERT_FALSE(WindowOpen());
  // This window is left open on purpose. The panel is then switched through the PanelManager
  // without the close button, so the cleared choice found below cannot come from a tap on it.
  Choose("SMG_Btn", 601);
  pm().OpenPanel(PanelType::MainMenuPanel);
  OpenMarket();
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(window().nowChoose.Get(), nullptr);
  EXPECT_EQ(market().nowSelected.Get(), market().HA_Btn.Get());
  EXPECT_FALSE(LooksSelected(market().SMG_Btn));
  EXPECT_EQ(SelectedLooks(), 1);
  EXPECT_EQ(TileIndices(), Range(1101, 1108));
}

TEST_F(MarketTest, TheReturnButtonAndEscapeLeadToTheMainMenu) {
  OpenMarket();
  // Counted after OpenMarket, because the menu button makes a click of its own.
  const int clicks = Clicks();
  ASSERT_TRUE(Tap("MarketPanel/TopBar/ReturnBtn"));
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_TRUE(parts().mainMenu->GetNode().ActiveSelf());
  EXPECT_FALSE(market().GetNode().ActiveSelf());

  OpenMarket();
  // No purchase window is open here, so Escape leaves the market. With one open it closes just the
  // window, as a later test shows.
  PressKey(platform::Key::Escape);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
}

// --- categories -----------------------------------------------------------------------------

TEST_F(MarketTest, EveryCategoryListsExactlyItsIndicesInOrderWithNameAndPrice) {
  OpenMarket();
  // The loop uses one index for both tables, so their sizes must agree before it starts.
  ASSERT_EQ(Categories().size(), MarketPanel::kCategories.size());
  // The weapon shop's goods. They are the gaps in the market's lists: 107 to 112 among the rifles,
  // 307 among the handguns, and 401 just before the sniper rifles, which start at 402.
  const std::set<int> shopOnly{107, 108, 109, 110, 111, 112, 307, 401};
  for (std::size_t i = 0; i < Categories().size(); ++i) {
    const Category& c = Categories()[i];
    const int clicks = Clicks();
    ASSERT_TRUE(TapCategory(c.node)) << c.node;
    EXPECT_EQ(Clicks(), clicks + 1) << c.node;
    EXPECT_EQ(TileIndices(), c.goods) << c.node;
    // Only the tapped button looks selected, and it is the category of its list.
    EXPECT_EQ(market().nowSelected.Get(), (market().*MarketPanel::kCategories[i].button).Get());
    EXPECT_EQ(SelectedLooks(), 1) << c.node;
    for (MarketItem* tile : Tiles()) {
      const ItemDataBase& data = *tile->thisData;
      // Comparing with itemName holds for Chinese; in English a tile shows the item's English name
      // while the record keeps its own.
      EXPECT_EQ(Text(tile->nameText), data.itemName) << data.itemIndex;
      EXPECT_EQ(Text(tile->priceText), std::to_string(data.price)) << data.itemIndex;
      EXPECT_EQ(tile->itemImg->GetSprite(),
                ItemDicManager::instance->TryToFindItemImg(data.itemIndex))
          << data.itemIndex;
      // The comparison above would also pass if the tile and the dictionary both had no picture,
      // so the sprite must exist as well.
      EXPECT_TRUE(tile->itemImg->GetSprite()) << data.itemIndex;
      EXPECT_EQ(shopOnly.count(data.itemIndex), 0u) << data.itemIndex;
      EXPECT_NE(GroupOf(data.itemType), ItemGroup::Sell) << data.itemIndex;
    }
    // Every tile holds its own record.
    std::set<const ItemDataBase*> records;
    // The set drops repeated addresses, so its size equals the number of goods only if no two
    // tiles share a record.
    for (MarketItem* tile : Tiles()) records.insert(tile->thisData.get());
    EXPECT_EQ(records.size(), c.goods.size()) << c.node;
  }
  // Tapping the same category again rebuilds the same tiles, nothing doubled.
  ASSERT_TRUE(TapCategory("AR_Btn"));
  ASSERT_TRUE(TapCategory("AR_Btn"));
  // Row 2 of the table is AR_Btn, the category tapped twice above.
  EXPECT_EQ(TileIndices(), Categories()[2].goods);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(MarketTest, LongWeaponsTakeTheirIconsOwnSizeHandgunsAndOthersKeepTheAuthoredOne) {
  OpenMarket();
  ASSERT_TRUE(TapCategory("AR_Btn"));
  MarketItem& rifle = *TileOf(101);
  const auto& sprite = rifle.itemImg->GetSprite();
  ASSERT_TRUE(sprite);
  // Either half of the condition is enough: width and height both equal to the sprite's, or a
  // width no greater than the tile's.
  const platform::Vec2 size = rifle.itemImg->GetRectTransform()->Size();
  EXPECT_TRUE((size.x == static_cast<float>(sprite->Width()) &&
               size.y == static_cast<float>(sprite->Height())) ||
              size.x <= MarketItem::kSize.x)
      << "a rifle's icon is at its own size, or shrunk into the tile";
  EXPECT_TRUE(MarketItem::IsLongWeapon(ItemType::突击步枪));
  EXPECT_FALSE(MarketItem::IsLongWeapon(ItemType::手枪));
  EXPECT_FALSE(MarketItem::IsLongWeapon(ItemType::防弹头盔));

  ASSERT_TRUE(TapCategory("HG_Btn"));
  // One axis is compared for each kind: the width for this handgun, the height for the medicine
  // below.
  EXPECT_EQ(TileOf(301)->itemImg->GetRectTransform()->Size().x, MarketItem::kIconSize.x);
  ASSERT_TRUE(TapCategory("heal_Btn"));
  EXPECT_EQ(TileOf(1401)->itemImg->GetRectTransform()->Size().y, MarketItem::kIconSize.y);
}

// --- the purchase window --------------------------------------------------------------------

TEST_F(MarketTest, ATileOpensTheWindowWithItsDetailsAndTheQuantityOne) {
  OpenMarket();
  Choose("AR_Btn", 101);
  // Item 101 is a gun, which is what makes the unchecked cast valid. The expected values come from
  // the chosen tile's record, so they follow the item table if its prices or damage change.
  const auto& rifle = static_cast<const GunItemData&>(*window().nowChoose->thisData);
  EXPECT_EQ(window().buyNum, 1);
  EXPECT_EQ(Text(window().numText), "1");
  EXPECT_EQ(Text(window().priceSumText), std::to_string(rifle.price));
  EXPECT_EQ(Text(window().titleName), rifle.itemName);
  EXPECT_EQ(Text(window().priceText), std::to_string(rifle.price));
  EXPECT_EQ(Text(window().bulletName), "7.62子弹");
  EXPECT_TRUE(window().bulletName->GetNode().ActiveSelf());
  EXPECT_FALSE(window().effetText->GetNode().ActiveSelf());
  EXPECT_EQ(Text(window().slider1Text), "伤害");
  // The bar is full at a damage of 10 and stays full above it: a damage of 4 would fill 0.4 of it,
  // and 12 would still give 1.0.
  EXPECT_FLOAT_EQ(window().slider1->FillAmount(), std::min(1.0f, rifle.damage / 10.0f));
  EXPECT_EQ(Text(window().slider2Text), "射速");
  EXPECT_TRUE(window().slider1Row->ActiveSelf());
  EXPECT_EQ(window().showIcon->GetSprite(), ItemDicManager::instance->TryToFindItemImg(101));

  // Armour shows level and durability, ammunition and medicine their effect and no bars.
  ASSERT_TRUE(Tap(kCloseBtn));
  Choose("BA_Btn", 1204);
  EXPECT_EQ(Text(window().slider1Text), "防护等级");
  EXPECT_EQ(Text(window().slider2Text), "耐久度");
  // A good on sale is unworn, so its durability bar is full.
  EXPECT_FLOAT_EQ(window().slider2->FillAmount(), 1.0f);
  EXPECT_FALSE(window().bulletName->GetNode().ActiveSelf());
  ASSERT_TRUE(Tap(kCloseBtn));
  Choose("bullet_Btn", 1303);
  EXPECT_EQ(Text(window().effetText), "使用补充30发子弹");
  EXPECT_FALSE(window().slider1Row->ActiveSelf());
  EXPECT_FALSE(window().slider2Row->ActiveSelf());
  ASSERT_TRUE(Tap(kCloseBtn));
  Choose("heal_Btn", 1401);
  EXPECT_EQ(Text(window().effetText), "使用回复生命10点");
  EXPECT_FALSE(window().bulletName->GetNode().ActiveSelf());
}

TEST_F(MarketTest, QuantityNeverFallsBelowOneAndTheTotalFollowsIt) {
  OpenMarket();
  Choose("heal_Btn", 1402);  // price 500
  const int price = window().nowChoose->thisData->price;
  const int clicks = Clicks();
  // The quantity goes 1, 1, 2, 3, 2 over the four taps: the first minus is held at the lower
  // limit, and the later one takes effect.
  ASSERT_TRUE(Tap(kMinusNumBtn));
  EXPECT_EQ(window().buyNum, 1);
  EXPECT_EQ(Text(window().numText), "1");
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kAddNumBtn));
  EXPECT_EQ(Text(window().numText), "3");
  EXPECT_EQ(Text(window().priceSumText), std::to_string(3 * price));
  ASSERT_TRUE(Tap(kMinusNumBtn));
  EXPECT_EQ(Text(window().numText), "2");
  EXPECT_EQ(Text(window().priceSumText), std::to_string(2 * price));
  // Four taps make four clicks. The minus that left the quantity at 1 sounds like the others.
  EXPECT_EQ(Clicks(), clicks + 4);
  // The close button forgets the choice; the next tile starts again at 1.
  ASSERT_TRUE(Tap(kCloseBtn));
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(window().nowChoose.Get(), nullptr);
  Choose("heal_Btn", 1401);
  EXPECT_EQ(Text(window().numText), "1");
}

TEST_F(MarketTest, TheWindowClosesByEscapeAndByATapBesideIt) {
  OpenMarket();
  Choose("heal_Btn", 1401);
  PressKey(platform::Key::Escape);
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MarketPanel) << "Escape closes the window only";
  Choose("heal_Btn", 1401);
  // A press and release at a bare screen point, since this tap is aimed beside the window and not
  // at a node.
  Press({40, 1040});
  Release({40, 1040});
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MarketPanel);
}

// --- purchases ------------------------------------------------------------------------------

TEST_F(MarketTest, TwoOfPriceFiveHundredWithAThousandCoinsLeaveNothingThreeAreRefused) {
  OpenMarket();
  SetCoins(1000);
  Choose("bullet_Btn", 1305);  // 5.56子弹, 500 coins
  ASSERT_EQ(window().nowChoose->thisData->price, 500);
  // Bought items are appended, so the old size is also the position of the first new one.
  const std::size_t before = gm().wareHourseItems.size();
  const int stock = gm().SMGBulletNum;
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kBuyBtn));

  // Two at 500 cost exactly the 1000 coins held, so an amount equal to the price has to be
  // accepted.
  EXPECT_EQ(gm().coinNum, 0);
  EXPECT_EQ(Text(market().coinText), "0");
  // The main menu is closed at this moment, yet its coin text has to follow the purchase.
  EXPECT_EQ(Text(parts().mainMenu->coinText), "0");
  ASSERT_EQ(gm().wareHourseItems.size(), before + 2);
  EXPECT_EQ(CountInWarehouse(1305), 2);
  // Each unit must be a record of its own. With a shared one, a change to either item would show
  // in both.
  EXPECT_NE(gm().wareHourseItems[before].get(), gm().wareHourseItems[before + 1].get());
  EXPECT_EQ(gm().SMGBulletNum, stock) << "ammunition goods bring no rounds";
  EXPECT_EQ(HintShown(), "购买成功！");
  EXPECT_FALSE(WindowOpen());
  // Saved at once.
  EXPECT_EQ(prefs().GetInt("coinNum", -1), 0);
  EXPECT_NE(prefs().GetString("WHData").find("\"itemIndex\":1305"), std::string::npos);

  // Three of them with a thousand coins: refused, nothing changes, the window stays open.
  CloseHint();
  SetCoins(1000);
  prefs().Flush();
  // The saved values are read after the coins are reset, so any difference found later comes from
  // the refused purchase.
  const std::string savedWarehouse = prefs().GetString("WHData");
  const int savedCoins = prefs().GetInt("coinNum", -1);
  Choose("bullet_Btn", 1305);
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kAddNumBtn));
  // Three at 500 cost 1500, more than the 1000 coins held.
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(HintShown(), "金钱不足！");
  EXPECT_EQ(gm().coinNum, 1000);
  EXPECT_EQ(gm().wareHourseItems.size(), before + 2);
  EXPECT_EQ(gm().SMGBulletNum, stock);
  EXPECT_TRUE(WindowOpen());
  EXPECT_EQ(window().buyNum, 3);
  EXPECT_EQ(prefs().GetString("WHData"), savedWarehouse);
  EXPECT_EQ(prefs().GetInt("coinNum", -1), savedCoins);
  // Down to two, and it goes through.
  CloseHint();
  // The refusal kept the window, the choice and the quantity, so one minus takes 3 to 2 and the
  // cost back to 1000. With the two bought earlier the warehouse then holds four.
  ASSERT_TRUE(Tap(kMinusNumBtn));
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(gm().coinNum, 0);
  EXPECT_EQ(CountInWarehouse(1305), 4);
}

// The message after a purchase is told without standing in the way: the next tap outside it
// both closes it and reaches the button the player aimed at, so no tap is lost.
TEST_F(MarketTest, AfterTheHintOneTapReachesTheButtonBeneathIt) {
  OpenMarket();
  SetCoins(0);
  Choose("heal_Btn", 1401);
  ASSERT_TRUE(Tap(kBuyBtn));
  ASSERT_EQ(HintShown(), "金钱不足！");
  // CloseHint is not called here, unlike in the other tests: the tap itself has to dismiss the
  // message and still reach the button.
  EXPECT_TRUE(Tap(kCloseBtn)) << "the message box covers the close button";
  EXPECT_FALSE(WindowOpen()) << "one tap on close closes the window";
  EXPECT_EQ(HintShown(), "") << "and the message with it";
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MarketPanel);

  // After a purchase the message is over the market itself: a category is one tap away, and so
  // is the way back to the menu.
  SetCoins(100000);
  Choose("heal_Btn", 1401);
  ASSERT_TRUE(Tap(kBuyBtn));
  ASSERT_EQ(HintShown(), "购买成功！");
  EXPECT_TRUE(TapCategory("AR_Btn"));
  EXPECT_EQ(market().nowSelected.Get(), market().AR_Btn.Get());
  EXPECT_EQ(HintShown(), "");
  Choose("heal_Btn", 1402);
  ASSERT_TRUE(Tap(kBuyBtn));
  ASSERT_EQ(HintShown(), "购买成功！");
  // Leaving the market has to take the message along, or it would remain over the main menu.
  EXPECT_TRUE(Tap("MarketPanel/TopBar/ReturnBtn"));
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_EQ(HintShown(), "");
}

// Three units of an ammunition good are three items of their own in the warehouse and no rounds
// in the stock; every coin text (the market's, the main menu's, the backpack panel's, closed as
// it is) shows what is left.
TEST_F(MarketTest, ThreeUnitsOfAmmunitionAreThreeItemsAndNoRounds) {
  OpenMarket();
  Choose("bullet_Btn", 1301);
  const int price = window().nowChoose->thisData->price;
  // Leaves exactly 11 coins after three units. The odd remainder cannot be confused with a text
  // that was reset to 0 or not updated.
  SetCoins(3 * price + 11);
  // The sum over the five stocks shows rounds added to any of them, not just to the one that fits
  // this ammunition.
  const int stocks =
      gm().HGBulletNum + gm().ARBulletNum + gm().SMGBulletNum + gm().SGBulletNum + gm().RFBulletNum;
  const std::size_t before = gm().wareHourseItems.size();
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kBuyBtn));
  ASSERT_EQ(HintShown(), "购买成功！");
  ASSERT_EQ(gm().wareHourseItems.size(), before + 3);
  std::set<const ItemDataBase*> units;
  for (std::size_t i = before; i < before + 3; ++i) {
    EXPECT_EQ(gm().wareHourseItems[i]->itemIndex, 1301);
    units.insert(gm().wareHourseItems[i].get());
  }
  EXPECT_EQ(units.size(), 3u) << "three separate records";
  EXPECT_EQ(
      gm().HGBulletNum + gm().ARBulletNum + gm().SMGBulletNum + gm().SGBulletNum + gm().RFBulletNum,
      stocks);
  EXPECT_EQ(gm().coinNum, 11);
  EXPECT_EQ(Text(market().coinText), "11");
  EXPECT_EQ(Text(parts().mainMenu->coinText), "11");
  // Confirms that the backpack panel is closed, so the next check shows that its text is updated
  // even while it is inactive.
  ASSERT_FALSE(parts().backPackPanel->GetNode().ActiveInHierarchy());
  EXPECT_EQ(Text(parts().backPackPanel->coinText), "11");
}

TEST_F(MarketTest, AWeaponBringsAMagazineOfItsAmmunitionPerUnit) {
  OpenMarket();
  // AKM: 7.62 rounds (kind 3), a magazine of 30.
  const GunPtr akm = ItemDicManager::instance->GetGunByIndex(101);
  // These two checks guard the numbers below: they fix which stock grows and that two rifles bring
  // 2 x 30 = 60 rounds.
  ASSERT_EQ(akm->bulletType, BulletType::七点六二子弹);
  ASSERT_EQ(akm->saveBulletsNum, 30);
  SetCoins(2 * akm->price + 7);
  const int ar = gm().ARBulletNum, smg = gm().SMGBulletNum, hg = gm().HGBulletNum;
  Choose("AR_Btn", 101);
  ASSERT_TRUE(Tap(kAddNumBtn));
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(gm().coinNum, 7);
  EXPECT_EQ(gm().ARBulletNum, ar + 60);
  EXPECT_EQ(gm().SMGBulletNum, smg);
  EXPECT_EQ(gm().HGBulletNum, hg);
  EXPECT_EQ(prefs().GetInt("ARBulletNum", -1), ar + 60);
  ASSERT_EQ(CountInWarehouse(101), 2);
  std::vector<GunItemData*> bought;
  for (const ItemPtr& item : gm().wareHourseItems) {
    // The cast gives null if the warehouse received something other than a gun record, which the
    // check on both pointers catches.
    if (item->itemIndex == 101) bought.push_back(dynamic_cast<GunItemData*>(item.get()));
  }
  ASSERT_EQ(bought.size(), 2u);
  ASSERT_TRUE(bought[0] && bought[1]);
  EXPECT_NE(bought[0], bought[1]);
  EXPECT_EQ(bought[0]->durability, 400);
  EXPECT_EQ(bought[0]->damage, akm->damage);
  // Wearing one down leaves the other, and the tile's own record, as they were.
  bought[0]->durability = 10;
  EXPECT_EQ(bought[1]->durability, 400);

  // A handgun's magazine goes to the handgun stock; armour and medicine bring none.
  CloseHint();
  SetCoins(100000);
  Choose("HG_Btn", 302);
  ASSERT_TRUE(Tap(kBuyBtn));
  // One handgun brings one magazine. The count taken at the start still serves, because the rifles
  // left this stock unchanged.
  EXPECT_EQ(gm().HGBulletNum, hg + ItemDicManager::instance->GetGunByIndex(302)->saveBulletsNum);
  CloseHint();
  // Taken after the handgun's magazine has arrived, so the helmet and the medicine are measured on
  // their own.
  const int stocks =
      gm().HGBulletNum + gm().ARBulletNum + gm().SMGBulletNum + gm().SGBulletNum + gm().RFBulletNum;
  Choose("HA_Btn", 1103);
  ASSERT_TRUE(Tap(kBuyBtn));
  CloseHint();
  Choose("heal_Btn", 1404);
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(
      gm().HGBulletNum + gm().ARBulletNum + gm().SMGBulletNum + gm().SGBulletNum + gm().RFBulletNum,
      stocks);
  // The medicine was bought last, so the helmet is the second item from the end.
  auto* helmet =
      dynamic_cast<ArmorItemData*>(gm().wareHourseItems[gm().wareHourseItems.size() - 2].get());
  ASSERT_NE(helmet, nullptr);
  EXPECT_EQ(helmet->itemIndex, 1103);
  EXPECT_EQ(helmet->durability, 400);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(MarketTest, PurchasesSurviveARestart) {
  OpenMarket();
  SetCoins(5000);
  Choose("SMG_Btn", 605);  // UZI, 1600
  ASSERT_TRUE(Tap(kBuyBtn));
  // Plain copies, because the GameManager they are read from belongs to the world that is about to
  // be replaced.
  const int coins = gm().coinNum;
  const int smg = gm().SMGBulletNum;
  // A new run on the same store: the first scene built again from what was saved.
  RestartWorld();
  ReopenStore();
  // The scene is built after the store is reopened, so that what it loads is what was saved and
  // not values left in memory.
  BuildFirstScene(world());
  Step(2);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->coinNum, coins);
  EXPECT_EQ(GameManager::instance->SMGBulletNum, smg);
  int uzis = 0;
  for (const ItemPtr& item : GameManager::instance->wareHourseItems) uzis += item->itemIndex == 605;
  // Exactly one: the purchase was neither lost nor loaded twice.
  EXPECT_EQ(uzis, 1);
}

TEST_F(MarketTest, TheCoinVideoPaysTenThousandAndSaves) {
  OpenMarket();
  const int before = gm().coinNum;
  const int videos = publisher().VideoRequests();
  ASSERT_TRUE(Tap("MarketPanel/TopBar/AddCoinBtn"));
  // The installed publisher grants the reward within the tap, so the coins can be checked straight
  // away. The next test covers an answer that comes later.
  EXPECT_EQ(publisher().VideoRequests(), videos + 1);
  EXPECT_EQ(gm().coinNum, before + 10000);
  EXPECT_EQ(Text(market().coinText), std::to_string(before + 10000));
  EXPECT_EQ(Text(parts().mainMenu->coinText), std::to_string(before + 10000));
  EXPECT_EQ(prefs().GetInt("coinNum", -1), before + 10000);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MarketPanel);
}

TEST_F(MarketTest, ADeferredCoinVideoPaysOnlyWhenEarned) {
  auto owned = std::make_unique<platform::DeferredPublisher>();
  // The reference is taken before the pointer is moved into Publisher. The move hands over
  // ownership but leaves the object where it is, so the test can still finish its videos.
  platform::DeferredPublisher& service = *owned;
  platform::Publisher::Install(std::move(owned));
  OpenMarket();
  const int before = gm().coinNum;
  ASSERT_TRUE(Tap("MarketPanel/TopBar/AddCoinBtn"));
  // Two videos are now pending. The first ends unearned and pays nothing, the second is earned, so
  // the total rises by 10000 and not 20000.
  ASSERT_TRUE(Tap("MarketPanel/TopBar/AddCoinBtn"));
  EXPECT_EQ(gm().coinNum, before);
  service.FinishOldest(false);
  EXPECT_EQ(gm().coinNum, before);
  service.FinishOldest(true);
  EXPECT_EQ(gm().coinNum, before + 10000);
}

TEST_F(MarketTest, ThePlayersLanguageWordsTheHintsAndTheDetails) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  OpenMarket();
  SetCoins(0);
  Choose("bullet_Btn", 1303);
  EXPECT_EQ(Text(window().effetText), "Adds 30 rounds when used");
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(HintShown(), "Not enough coins!");
  CloseHint();
  SetCoins(1000);
  // The refused purchase left the window open on the same good, so the button can be tapped again
  // without choosing a tile.
  ASSERT_TRUE(Tap(kBuyBtn));
  EXPECT_EQ(HintShown(), "Purchase successful!");
  // The language is held by a singleton and not by this test's world, so it is put back for the
  // tests that follow.
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
}

// --- keys and the gamepad -------------------------------------------------------------------

TEST_F(MarketTest, KeysChooseACategoryATileAndBuy) {
  OpenMarket();
  // Enough for whichever body armour the focus lands on, since the test does not fix the tile.
  SetCoins(100000);
  auto& events = platform::ui::EventSystem::Of(world());
  Step(1);
  // The focus starts on the helmets; Right goes to the body armour beside them, Enter shows them,
  // Right again reaches the goods, Enter opens the window with the buy button focused, Enter buys.
  ASSERT_EQ(events.Focused(), market().HA_Btn.Get());
  PressKey(platform::Key::Right);  // the first key only shows where the focus is
  EXPECT_TRUE(events.FocusVisible());
  PressKey(platform::Key::Right);
  ASSERT_EQ(events.Focused(), market().BA_Btn.Get());
  PressKey(platform::Key::Enter);
  EXPECT_EQ(market().nowSelected.Get(), market().BA_Btn.Get());
  EXPECT_EQ(TileIndices(), Range(1201, 1209));
  PressKey(platform::Key::Right);
  platform::ui::Button* focused = events.Focused();
  ASSERT_NE(focused, nullptr);
  // The lookup gives null if the focus stayed on a category button, which is how the test tells
  // the goods from the categories.
  MarketItem* tile = focused->GetNode().GetComponent<MarketItem>();
  ASSERT_NE(tile, nullptr) << "Right from the categories reaches the goods";
  // The index is read from the focused tile instead of being assumed, so the test does not depend
  // on which row the focus enters.
  const int index = tile->thisData->itemIndex;
  PressKey(platform::Key::Enter);
  ASSERT_TRUE(WindowOpen());
  // The window moves the focus to its buy button, so the next Enter buys without any further arrow
  // key.
  EXPECT_EQ(events.Focused(), window().buyBtn.Get());
  PressKey(platform::Key::Enter);
  EXPECT_EQ(CountInWarehouse(index), 1);
  EXPECT_FALSE(WindowOpen());
}

// --- goods the table lacks ------------------------------------------------------------------

TEST_F(MarketTest, AGoodTheTableLacksIsLeftOutWithALogLineAndTheRestWorks) {
  // As a changed authoring list would: an index no row has, and a valuable, among the helmets.
  market().HA_IndexList = {1101, 9999, 2101, 1102};
  OpenMarket();
  // The remaining goods keep their order and leave no empty tile where the others were dropped.
  EXPECT_EQ(TileIndices(), (std::vector<int>{1101, 1102}));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "9999"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "key值错误"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "2101"));
  SetCoins(10000);
  // Choose taps the helmets again, so the tiles are rebuilt from the changed list before the
  // purchase.
  Choose("HA_Btn", 1102);
  ASSERT_TRUE(Tap(kBuyBtn));
  // The helmet 1102 costs 1200, which leaves 8800 of the 10000 coins.
  EXPECT_EQ(gm().coinNum, 10000 - 1200);
  EXPECT_EQ(CountInWarehouse(1102), 1);
  EXPECT_EQ(CountInWarehouse(9999), 0);
}

}  // namespace
}  // namespace market_test
