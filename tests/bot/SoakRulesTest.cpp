#include <gtest/gtest.h>

#include <memory>

#include "bot/SoakBot.h"
#include "core/GameManager.h"
#include "core/items/GunItemData.h"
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

}  // namespace
