#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bot/ItemLedger.h"
#include "bot/SoakBot.h"
#include "core/GameManager.h"
#include "core/items/GunItemData.h"
#include "inventory/InventoryFixture.h"
#include "levels/RewardBox.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"
#include "support/GameWorld.h"

namespace {

class SoakRules : public GameWorld {
 protected:
  GameManager& gm() { return *GameManager::instance; }
  static ItemPtr Gun(int index) {
    auto gun = std::make_shared<GunItemData>();
    gun->itemIndex = index;
    gun->itemName = "AKM";
    return gun;
  }
};

TEST_F(SoakRules, AGameAsItStartsKeepsEveryRule) {
  gm().backpackItems.push_back(Gun(101));
  gm().wareHourseItems.push_back(Gun(101));  // an equal item, but a record of its own
  EXPECT_FALSE(SoakBot::CheckItemsAndStocks(world()));
}

TEST_F(SoakRules, ARecordInTwoPlacesANullEntryAndNegativeCountsAreCaught) {
  struct Case {
    const char* name;
    void (*breakIt)(GameManager&);
    const char* says;
  };
  const Case cases[] = {
      {"backpack_and_warehouse",
       [](GameManager& g) {
         const ItemPtr gun = Gun(101);
         g.backpackItems.push_back(gun);
         g.wareHourseItems.push_back(gun);
       },
       "is both in the backpack and in the warehouse"},
      {"equipped_and_in_the_backpack",
       [](GameManager& g) {
         const ItemPtr gun = Gun(102);
         g.nowUseMainWeapon = std::static_pointer_cast<GunItemData>(gun);
         g.backpackItems.push_back(gun);
       },
       "is both in the main weapon slot and in the backpack"},
      {"null_in_the_warehouse", [](GameManager& g) { g.wareHourseItems.push_back(nullptr); },
       "an empty entry in the warehouse"},
      {"negative_coins", [](GameManager& g) { g.coinNum = -5; }, "coins are negative (-5)"},
      {"negative_stock", [](GameManager& g) { g.SGBulletNum = -1; },
       "an ammunition stock is negative"},
  };
  for (const Case& c : cases) {
    const GunPtr main = gm().nowUseMainWeapon;
    c.breakIt(gm());
    const auto broken = SoakBot::CheckItemsAndStocks(world());
    ASSERT_TRUE(broken) << c.name;
    EXPECT_NE(broken->find(c.says), std::string::npos) << c.name << ": " << *broken;
    gm().backpackItems.clear();
    gm().wareHourseItems.clear();
    gm().coinNum = 0;
    gm().SGBulletNum = 0;
    gm().nowUseMainWeapon = main;
    EXPECT_FALSE(SoakBot::CheckItemsAndStocks(world())) << c.name << " was undone";
  }
}

// The game's own log: an error line it logs while the soak plays breaks the run, with the line
// and the frame, unless ordinary play logs it; information lines never do.
class SoakLogRule : public SoakRules {
 protected:
  SoakLogRule() {
    platform::BackendOptions options;
    options.headless = true;
    backend_ = std::make_unique<platform::HeadlessBackend>(options);
  }
  // A soak bot that has played `frames` frames of the main menu (too few for any action).
  std::unique_ptr<SoakBot> Soak(int frames) {
    auto bot = std::make_unique<SoakBot>(world(), *backend_, 1);
    for (int i = 0; i < frames; ++i) {
      bot->Act(input());
      Step();
    }
    return bot;
  }
  std::unique_ptr<platform::HeadlessBackend> backend_;
};

TEST_F(SoakLogRule, AnUnexpectedErrorLineBreaksTheRunWithTheLineAndTheFrame) {
  const char* const unexpected[] = {
      "类型错误",       "数据错误: 列表中没有这件物品", "key值错误: 市场商品 1303 不在物品表中",
      "状态错误: 换弹",  // an expected line is expected whole, not as a beginning
      "角色已销毁",
  };
  for (const char* line : unexpected) {
    auto bot = Soak(12);
    ASSERT_FALSE(bot->Broken()) << line << ": " << *bot->Broken();
    platform::Log::Error(line);
    ASSERT_TRUE(bot->Broken()) << line;
    EXPECT_NE(bot->Broken()->find("the game logged the error \"" + std::string(line) + "\""),
              std::string::npos)
        << *bot->Broken();
    EXPECT_NE(bot->Broken()->find("at frame 12"), std::string::npos) << *bot->Broken();
    // The first broken rule is the one told.
    platform::Log::Error("数据错误");
    bot->Act(input());
    EXPECT_EQ(bot->Broken()->find("数据错误\""), std::string::npos) << *bot->Broken();
  }
}

TEST_F(SoakLogRule, AnErrorOfOrdinaryPlayAndInformationLinesDoNotBreakIt) {
  auto bot = Soak(5);
  platform::Log::Error("状态错误");  // a reload's end after the reloader died
  platform::Log::Info("类型错误");
  platform::Log::Info("数据错误: 列表中没有这件物品");
  for (int i = 0; i < 5; ++i) {
    bot->Act(input());
    Step();
  }
  EXPECT_FALSE(bot->Broken()) << *bot->Broken();
  EXPECT_TRUE(SoakBot::ExpectedError("状态错误"));
  EXPECT_FALSE(SoakBot::ExpectedError("状态错误 "));
  EXPECT_FALSE(SoakBot::ExpectedError(""));
}

TEST_F(SoakLogRule, ABotThatIsGoneStopsWatching) {
  Soak(3).reset();
  platform::Log::Error("类型错误");  // nothing left to call: no crash
  auto bot = Soak(1);
  EXPECT_FALSE(bot->Broken()) << *bot->Broken();
}

}  // namespace

// The ledger the soak keeps every frame: each rule catches its planted fault, and the lawful
// ways for an item to come and go pass.
namespace {

class LedgerRules : public inventory_test::InventoryWorld {
 protected:
  std::optional<std::string> Look() { return ledger_.Look(world()); }
  // A container holding `items`, in the first scene.
  RewardBox& Box(std::vector<ItemPtr> items) {
    platform::Node& node = world().Scenes().front()->CreateNode("Box");
    auto* box = node.AddComponent<RewardBox>();
    box->saveItems = std::move(items);
    return *box;
  }
  ItemLedger ledger_;
};

TEST_F(LedgerRules, ARecordThatLeavesEveryPlaceWithoutASaleIsLost) {
  const ItemPtr gold = Item(2101), rifle = Item(102);
  gm().backpackItems = {gold, rifle};
  ASSERT_FALSE(Look());
  // Sold: it may go.
  ledger_.Sold(gold);
  gm().backpackItems = {rifle};
  EXPECT_FALSE(Look());
  // Not sold: lost.
  gm().backpackItems.clear();
  const auto broken = Look();
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("\"M4A1\" (102) left the backpack and is nowhere"), std::string::npos)
      << *broken;
}

TEST_F(LedgerRules, UsedAmmunitionGoesOnlyInARaidAndWornOutArmourAlways) {
  const ItemPtr ammo = Item(1303);
  gm().backpackItems = {ammo};
  ASSERT_FALSE(Look());
  gm().backpackItems.clear();
  EXPECT_TRUE(Look()) << "nothing uses ammunition between raids";

  EnterArena();
  const ItemPtr kit = Item(1404), vest = Item(1205), helmet = Item(1104);
  gm().backpackItems = {kit};
  gm().nowUseBodyArmor = std::static_pointer_cast<ArmorItemData>(vest);
  gm().nowUseHeadArmor = std::static_pointer_cast<ArmorItemData>(helmet);
  ledger_ = ItemLedger();  // a look from here on
  ASSERT_FALSE(Look());
  gm().backpackItems.clear();  // used in the raid
  vest->durability = 0;        // worn out by a hit
  gm().nowUseBodyArmor = std::make_shared<ArmorItemData>();
  EXPECT_FALSE(Look());
  gm().nowUseHeadArmor = std::make_shared<ArmorItemData>();  // gone, with 400 left
  const auto broken = Look();
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("left the helmet slot and is nowhere"), std::string::npos) << *broken;
}

TEST_F(LedgerRules, ARecordGoesWithItsContainerButNotOutOfOne) {
  const ItemPtr a = Item(2101), b = Item(107);
  RewardBox& box = Box({a, b});
  ASSERT_FALSE(Look());
  box.saveItems = {a};  // taken out of a container that is still there, and put nowhere
  const auto broken = Look();
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("left a container and is nowhere"), std::string::npos) << *broken;
  world().DestroyImmediate(box.GetNode());  // the raid ended: the container and its list go
  EXPECT_FALSE(Look());
}

TEST_F(LedgerRules, AnItemFromNowhereIsCaughtAndABoughtOneArrivesOnce) {
  ASSERT_FALSE(Look());
  const ItemPtr bought = Item(1303);
  gm().wareHourseItems.push_back(bought);
  auto broken = Look();
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("appeared in the warehouse from nowhere"), std::string::npos) << *broken;

  ledger_.Expect(1303, 1);
  gm().wareHourseItems.push_back(Item(1303));
  EXPECT_FALSE(Look());
  gm().wareHourseItems.push_back(Item(1303));  // one more than was bought
  EXPECT_TRUE(Look());
  // Taken from a container into the backpack: it was somewhere before.
  const ItemPtr loot = Item(2101);
  RewardBox& box = Box({loot});
  ASSERT_FALSE(Look());
  box.saveItems.clear();
  gm().backpackItems.push_back(loot);
  EXPECT_FALSE(Look());
}

TEST_F(LedgerRules, TheSaveMustReadBackAndBeTheStateAfterAPurchase) {
  gm().backpackItems = {Item(2101), Item(1205)};
  gm().wareHourseItems = {Item(107)};
  EXPECT_FALSE(ItemLedger::SaveRoundTrip(gm(), dic()));
  // An item the table lacks does not come back from the save.
  auto odd = Item(2101);
  odd->itemIndex = 2199;
  gm().wareHourseItems.push_back(odd);
  auto broken = ItemLedger::SaveRoundTrip(gm(), dic());
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("the warehouse at 1"), std::string::npos) << *broken;
  gm().wareHourseItems.pop_back();

  gm().SaveData();
  EXPECT_FALSE(ItemLedger::SavedAsNow(gm(), platform::PrefStore::Shared()));
  gm().ChangeCoin(500);  // not saved yet
  broken = ItemLedger::SavedAsNow(gm(), platform::PrefStore::Shared());
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("saved coins"), std::string::npos) << *broken;
  gm().SaveData();
  gm().wareHourseItems.pop_back();
  broken = ItemLedger::SavedAsNow(gm(), platform::PrefStore::Shared());
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("saved warehouse"), std::string::npos) << *broken;
}

}  // namespace

namespace {

class SaleAndRefusalRules : public inventory_test::InventoryWorld {};

TEST_F(SaleAndRefusalRules, ASaleMustPayItsPriceAndARefusalNeedsTooFewCoins) {
  const ItemPtr gold = Item(2101), vest = Item(1205);  // 8000; (3500 / 2) x 400 / 400 = 1750
  EXPECT_FALSE(SoakBot::SaleRule(*gold, 100, 8100));
  EXPECT_FALSE(SoakBot::SaleRule(*vest, 0, 1750));
  vest->durability = 200;
  EXPECT_FALSE(SoakBot::SaleRule(*vest, 0, 875));
  const auto wrong = SoakBot::SaleRule(*gold, 100, 4100);
  ASSERT_TRUE(wrong);
  EXPECT_NE(wrong->find("paid 4000 coins instead of 8000"), std::string::npos) << *wrong;
  EXPECT_TRUE(SoakBot::SaleRule(*gold, 100, 100)) << "a sale that paid nothing";

  EXPECT_FALSE(SoakBot::RefusalRule({0, 1108, 1, 12000}, 11999));
  EXPECT_FALSE(SoakBot::RefusalRule({10, 1303, 3, 600}, 1799));
  const auto refused = SoakBot::RefusalRule({10, 1303, 3, 600}, 1800);  // exactly enough
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("refused 3 of 1303 for 1800 coins with 1800 coins"), std::string::npos)
      << *refused;
}

}  // namespace
