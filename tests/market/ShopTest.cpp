// The weapon shop in the real first scene, driven through its on-screen buttons: its eight
// weapons in order, one weapon (and one magazine) per earned reward, the hint window, the save,
// videos that are not completed, and a goods list naming what the table lacks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/GunItemData.h"
#include "core/items/ItemDicManager.h"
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

// The order matters as well as the content: the first test compares this whole vector with the
// tiles. The reward test walks it front to back, so 307 is the last weapon earned there.
const std::vector<int> kShopWeapons{107, 108, 401, 109, 110, 111, 112, 307};

// The helpers read the live shop and game state on each call and keep nothing between calls, so
// they stay right after the shop is reopened and its tiles are replaced.
class ShopTest : public MarketWorld {
 protected:
  std::vector<int> ShopIndices() {
    std::vector<int> out;
    for (ShopItem* tile : ShopTiles()) out.push_back(tile->thisData->itemIndex);
    return out;
  }
  // Gives null when no tile carries the index, and the first match if several do. Tests that
  // dereference the result directly rely on the index being among the goods. The pointer serves
  // only until the shop is opened again, since that makes new tiles.
  ShopItem* ShopTileOf(int index) {
    for (ShopItem* tile : ShopTiles()) {
      if (tile->thisData->itemIndex == index) return tile;
    }
    return nullptr;
  }
  // The result of BulletStock is dereferenced unchecked, so pass only a type that has a counter.
  int Stock(BulletType type) { return *gm().BulletStock(type); }
  // A running count of one-shot plays, so a caller takes it before and after an action and
  // compares the two.
  int Clicks() {
    return platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                          platform::AudioOutput::Kind::OneShot);
  }
};

TEST_F(ShopTest, TheMenuButtonOpensTheShopWithItsEightWeaponsInOrder) {
  OpenShop();
  EXPECT_TRUE(shop().GetNode().ActiveSelf());
  EXPECT_EQ(ShopIndices(), kShopWeapons);
  EXPECT_FALSE(ShopHintOpen());
  for (ShopItem* tile : ShopTiles()) {
    EXPECT_EQ(Text(tile->itemNameText), tile->thisData->itemName);
    EXPECT_TRUE(tile->itemImg->GetSprite()) << tile->thisData->itemIndex;
    // The icon keeps its authored size.
    EXPECT_EQ(tile->itemImg->GetRectTransform()->Size().x, ShopItem::kIconSize.x);
  }
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
  ASSERT_TRUE(Tap("ShopPanel/TopBar/ReturnBtn"));
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
}

TEST_F(ShopTest, EveryWeaponArrivesOncePerRewardWithOneMagazineAndIsSaved) {
  OpenShop();
  const int coins = gm().coinNum;
  for (int index : kShopWeapons) {
    const GunPtr weapon = ItemDicManager::instance->GetGunByIndex(index);
    // The baselines are taken afresh in each pass because earlier passes have already added to
    // them: eight weapons feed four saved counters, so some counters rise more than once.
    const std::size_t before = gm().wareHourseItems.size();
    const int stock = Stock(weapon->bulletType);
    const int clicks = Clicks();
    ShopItem* tile = ShopTileOf(index);
    ASSERT_NE(tile, nullptr) << index;
    // Here the reward has arrived by the time the tap returns, so the checks follow without a
    // step. With the DeferredPublisher used further down, it waits for FinishOldest.
    ASSERT_TRUE(Tap(tile->vedioBtn->GetNode())) << index;
    EXPECT_EQ(Clicks(), clicks + 1);
    ASSERT_EQ(gm().wareHourseItems.size(), before + 1) << index;
    const ItemPtr& got = gm().wareHourseItems.back();
    EXPECT_EQ(got->itemIndex, index);
    EXPECT_EQ(got->durability, 400);
    // Compares addresses, not contents: with a shared record, a change to the owned weapon would
    // show in the tile as well.
    EXPECT_NE(got.get(), tile->thisData.get()) << "a new record, not the tile's own";
    EXPECT_EQ(Stock(weapon->bulletType), stock + weapon->saveBulletsNum) << index;
    // The hint window shows it.
    EXPECT_TRUE(ShopHintOpen()) << index;
    EXPECT_EQ(Text(shop().hintText), weapon->itemName);
    EXPECT_EQ(shop().hintImg->GetSprite(), ItemDicManager::instance->TryToFindItemImg(index));
    // Saved at once.
    EXPECT_EQ(prefs().GetInt(index == 307                                     ? "HGBulletNum"
                             : weapon->bulletType == BulletType::五点五六子弹 ? "SMGBulletNum"
                             : weapon->bulletType == BulletType::七点六二子弹 ? "ARBulletNum"
                                                                              : "RFBulletNum",
                             -1),
              Stock(weapon->bulletType))
        << index;
    // Closed in each pass, so that the next pass finding the window open proves that its own
    // reward opened it.
    ASSERT_TRUE(Tap("ShopPanel/HintPanel/Window/CloseHint"));
    EXPECT_FALSE(ShopHintOpen());
  }
  EXPECT_EQ(gm().coinNum, coins) << "coins play no part";
  // 307 is earned last, so finding it shows that the save after the final reward was written, not
  // just an earlier one. The search is for exact text, with no space after the colon.
  EXPECT_NE(prefs().GetString("WHData").find("\"itemIndex\":307"), std::string::npos);
}

// The reward window tells what arrived; it does not hold the next tap: the return button or
// another video is one tap away, and the window closes with that tap.
TEST_F(ShopTest, AfterARewardOneTapReachesTheButtonBeneathTheWindow) {
  OpenShop();
  ASSERT_TRUE(Tap(ShopTileOf(108)->vedioBtn->GetNode()));
  ASSERT_TRUE(ShopHintOpen());
  EXPECT_TRUE(Tap(ShopTileOf(109)->vedioBtn->GetNode()))
      << "the tile beside the window is not covered";
  EXPECT_EQ(CountInWarehouse(109), 1) << "the tap asked for the next video";
  EXPECT_TRUE(ShopHintOpen()) << "which was earned and is shown";
  EXPECT_EQ(Text(shop().hintText), ShopTileOf(109)->thisData->itemName);
  EXPECT_TRUE(Tap("ShopPanel/TopBar/ReturnBtn"));
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_FALSE(ShopHintOpen());
}

TEST_F(ShopTest, TheSameWeaponTwiceGivesTwoWeaponsAndTwoMagazines) {
  OpenShop();
  const GunPtr deagle = ItemDicManager::instance->GetGunByIndex(307);
  // Stops here if the gun used other ammunition, because the stock is read straight from
  // HGBulletNum below.
  ASSERT_EQ(deagle->bulletType, BulletType::手枪子弹);
  const int hg = gm().HGBulletNum;
  ShopItem* tile = ShopTileOf(307);
  ASSERT_TRUE(Tap(tile->vedioBtn->GetNode()));
  PressKey(platform::Key::Escape);  // closes the hint window
  EXPECT_FALSE(ShopHintOpen());
  // The open window uses up the Escape, so the shop stays. With no window open the same key leads
  // to the main menu.
  EXPECT_EQ(pm().nowOpenPanel, PanelType::ShopPanel);
  ASSERT_TRUE(Tap(tile->vedioBtn->GetNode()));
  EXPECT_EQ(CountInWarehouse(307), 2);
  EXPECT_EQ(gm().HGBulletNum, hg + 2 * deagle->saveBulletsNum);
  const ItemPtr& a = gm().wareHourseItems[gm().wareHourseItems.size() - 2];
  const ItemPtr& b = gm().wareHourseItems.back();
  EXPECT_NE(a.get(), b.get());
  // Re-opening the shop shows the hint window closed.
  pm().OpenPanel(PanelType::MainMenuPanel);
  OpenShop();
  EXPECT_FALSE(ShopHintOpen());
}

TEST_F(ShopTest, AVideoNotCompletedGivesNothingAndALateOneGivesItsWeaponOnce) {
  // The reference is taken before the move, since Install takes the ownership and leaves the
  // pointer empty; the test still needs the object to finish videos by hand.
  auto owned = std::make_unique<platform::DeferredPublisher>();
  platform::DeferredPublisher& service = *owned;
  platform::Publisher::Install(std::move(owned));
  OpenShop();
  const std::size_t before = gm().wareHourseItems.size();
  // Both requests wait in the order of the taps, so the first FinishOldest settles 108 and the
  // second 401.
  ASSERT_TRUE(Tap(ShopTileOf(108)->vedioBtn->GetNode()));
  ASSERT_TRUE(Tap(ShopTileOf(401)->vedioBtn->GetNode()));
  EXPECT_EQ(gm().wareHourseItems.size(), before);
  EXPECT_FALSE(ShopHintOpen());
  service.FinishOldest(false);  // 108 skipped
  EXPECT_EQ(gm().wareHourseItems.size(), before);
  // The shop is left and opened again before the second video pays: its tiles are new ones.
  pm().OpenPanel(PanelType::MainMenuPanel);
  OpenShop();
  // Read just before the payout, so the difference is the magazine of 401 alone.
  const int rf = gm().RFBulletNum;
  service.FinishOldest(true);  // 401
  EXPECT_EQ(gm().wareHourseItems.size(), before + 1);
  EXPECT_EQ(CountInWarehouse(401), 1);
  EXPECT_EQ(CountInWarehouse(108), 0);
  EXPECT_EQ(gm().RFBulletNum, rf + ItemDicManager::instance->GetGunByIndex(401)->saveBulletsNum);
  EXPECT_TRUE(ShopHintOpen());
}

TEST_F(ShopTest, KeysEarnTheFirstWeaponAndCloseItsRewardWindow) {
  OpenShop();
  auto& events = platform::ui::EventSystem::Of(world());
  // One frame passes before the focus is read.
  Step(1);
  ASSERT_EQ(events.Focused(), ShopTiles().front()->vedioBtn.Get()) << "the focus starts on 107";
  PressKey(platform::Key::Enter);  // the first key only shows where the focus is
  EXPECT_EQ(CountInWarehouse(107), 0);
  PressKey(platform::Key::Enter);
  EXPECT_EQ(CountInWarehouse(107), 1);
  ASSERT_TRUE(ShopHintOpen());
  // The focus has moved to the close button, so the next Enter shuts the window instead of asking
  // for another video; the count staying at 1 confirms it.
  EXPECT_EQ(events.Focused(), shop().closeHint.Get());
  PressKey(platform::Key::Enter);
  EXPECT_FALSE(ShopHintOpen());
  EXPECT_EQ(CountInWarehouse(107), 1);
  // Right moves on to the next weapon, Escape goes home.
  EXPECT_EQ(events.Focused(), ShopTiles().front()->vedioBtn.Get()) << "back where it was";
  PressKey(platform::Key::Right);
  // Without this check, two null pointers would pass as equal in the next one.
  ASSERT_NE(events.Focused(), nullptr);
  EXPECT_EQ(events.Focused(), ShopTiles()[1]->vedioBtn.Get());
  PressKey(platform::Key::Escape);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
}

TEST_F(ShopTest, AnIndexThatIsNoWeaponOfTheTableMakesNoTile) {
  // Set before the shop opens, because opening builds the tiles from this list.
  shop().itemsIndex = {107, 1101, 9999, 108};
  OpenShop();
  // Rejected entries leave no gap and do not end the list: 108 comes after both and still gets its
  // tile, which the tap below shows to be working.
  EXPECT_EQ(ShopIndices(), (std::vector<int>{107, 108}));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "1101"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "9999"));
  ASSERT_TRUE(Tap(ShopTileOf(108)->vedioBtn->GetNode()));
  EXPECT_EQ(CountInWarehouse(108), 1);
}

}  // namespace
}  // namespace market_test
