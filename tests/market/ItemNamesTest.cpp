// Item names as the player reads them in each panel: the item's own name in Chinese, its English
// name in English, and the settings window's language buttons switching what the panels show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropItem.h"
#include "levels/ControllerPanel.h"
#include "levels/TestArena.h"
#include "market/MarketFixture.h"
#include "platform/ui/Button.h"

namespace market_test {
namespace {

constexpr const char* kSettingBtn = "MainMenuPanel/TopBar/SettingBtn";
constexpr const char* kSettingsWindow = "MainMenuPanel/SettingPanel/Window/";
constexpr const char* kWarehouseBtn = "MainMenuPanel/Modes/WareHourseBtn";

// What each panel shows of an item, by language.
struct Names {
  const char* zh;
  const char* en;
};
constexpr Names kGalil{"加利尔", "Galil"};             // 115, in the market
constexpr Names kBlaze{"赤焰AK", "Blaze AK"};          // 107, in the weapon shop
constexpr Names kGlock{"格洛克17", "Glock 17"};        // 302, in the warehouse
constexpr Names kType81{"81式步枪", "Type 81 Rifle"};  // 119, carried into a raid
constexpr Names kJade{"翡翠手镯", "Jade Bracelet"};    // 2106, in a container
constexpr Names kAmmo762{"7.62子弹", "7.62 Ammo"};     // the ammunition of 115 and 119

class ItemNamesTest : public MarketWorld {
 protected:
  ItemNamesTest() {
    gm().wareHourseItems.push_back(ItemDicManager::instance->GetGunByIndex(302));
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  }
  ~ItemNamesTest() override {
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  }
  BackPackPanel& bag() { return *parts().backPackPanel; }

  // The language chosen the way a player does: the settings window's button, then its close.
  void ChooseLanguage(bool english) {
    ASSERT_TRUE(Tap(kSettingBtn));
    ASSERT_TRUE(Tap(std::string(kSettingsWindow) + (english ? "EnBtn" : "ZhBtn")));
    ASSERT_TRUE(Tap(std::string(kSettingsWindow) + "CloseBtn"));
    Step(1);
  }

  // Every menu panel that names an item, visited through its buttons and back to the menu:
  // the market tile and its purchase window, the shop tile, the warehouse tile and its window.
  void ExpectMenuPanels(bool english) {
    auto want = [english](const Names& n) { return std::string(english ? n.en : n.zh); };
    SCOPED_TRACE(english ? "English" : "Chinese");
    OpenMarket();
    ASSERT_TRUE(TapCategory("AR_Btn"));
    ASSERT_NE(TileOf(115), nullptr);
    EXPECT_EQ(Text(TileOf(115)->nameText), want(kGalil));
    Choose("AR_Btn", 115);
    EXPECT_EQ(Text(window().titleName), want(kGalil));
    EXPECT_EQ(Text(window().bulletName), want(kAmmo762));
    ASSERT_TRUE(Tap(kCloseBtn));
    ASSERT_TRUE(Tap("MarketPanel/TopBar/ReturnBtn"));

    OpenShop();
    ASSERT_FALSE(ShopTiles().empty());
    EXPECT_EQ(ShopTiles()[0]->thisData->itemIndex, 107);
    EXPECT_EQ(Text(ShopTiles()[0]->itemNameText), want(kBlaze));
    ASSERT_TRUE(Tap("ShopPanel/TopBar/ReturnBtn"));

    ASSERT_TRUE(Tap(kWarehouseBtn));
    Step(1);
    PropItem* tile = bag().wareHourseGrid->TileOf(gm().wareHourseItems.back().get());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(Text(tile->m_name), want(kGlock));
    ASSERT_TRUE(Tap(tile->GetNode()));
    Step(1);
    ASSERT_TRUE(bag().itemShowPanel->IsOpen());
    EXPECT_EQ(Text(bag().itemShowPanel->titleName), want(kGlock));
    ASSERT_TRUE(Tap(bag().itemShowPanel->closeBtn->GetNode()));
    ASSERT_TRUE(Tap("BackpackPanel/TopBar/ReturnBtn"));
    Step(1);
    ASSERT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  }
};

TEST_F(ItemNamesTest, TheLanguageButtonsSwitchTheNamesOfEveryMenuPanel) {
  ExpectMenuPanels(false);
  ChooseLanguage(true);
  ExpectMenuPanels(true);
  ChooseLanguage(false);
  ExpectMenuPanels(false);
  // The records keep their own names whatever was shown: icons and saves rely on them.
  EXPECT_EQ(gm().wareHourseItems.back()->itemName, kGlock.zh);
  EXPECT_EQ(gm().wareHourseItems.back()->itemIndex, 302);
}

class RaidItemNamesTest : public ItemNamesTest, public ::testing::WithParamInterface<bool> {};

// In a raid: the HUD's weapon slot, the equipment slot and the backpack and container tiles.
TEST_P(RaidItemNamesTest, TheHudAndTheRaidBackpackNameItemsInTheLanguage) {
  const bool english = GetParam();
  auto want = [english](const Names& n) { return std::string(english ? n.en : n.zh); };
  ChooseLanguage(english);
  gm().nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(119);
  gm().backpackItems.push_back(ItemDicManager::instance->GetBulletByIndex(1303));
  TestArena::Build(world());
  Step(2);
  ControllerPanel& hud = *parts().controllerPanel;
  EXPECT_EQ(Text(hud.mainWeaponName), want(kType81));

  ASSERT_TRUE(Tap(hud.backpackBtn->GetNode()));
  Step(1);
  EXPECT_EQ(Text(bag().mainWeaponText), want(kType81));
  PropItem* ammo = bag().backpackGrid->TileOf(gm().backpackItems.back().get());
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(Text(ammo->m_name), want(kAmmo762));

  std::vector<ItemPtr> box = {ItemDicManager::instance->GetSellByIndex(2106)};
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  PropItem* jade = bag().enemyGrid->TileOf(box.front().get());
  ASSERT_NE(jade, nullptr);
  EXPECT_EQ(Text(jade->m_name), want(kJade));
  EXPECT_EQ(box.front()->itemName, kJade.zh);
}

INSTANTIATE_TEST_SUITE_P(Languages, RaidItemNamesTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "en" : "zh"); });

}  // namespace
}  // namespace market_test
