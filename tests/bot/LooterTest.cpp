#include <gtest/gtest.h>

#include "bot/Hands.h"
#include "bot/ItemWorth.h"
#include "bot/Looter.h"
#include "inventory/InventoryFixture.h"
#include "levels/RewardProp.h"

// The bot's item moves through the real backpack panel: every move is a tap on a tile and a tap
// on the item window's button (a swipe when the tile is out of sight), and what the moves leave
// is what the item rules call for.

namespace {

using inventory_test::InventoryWorld;

class LooterTest : public InventoryWorld {
 protected:
  // Lets the looter act (a tap every few frames, as the bots do) until it has nothing left to
  // do; the frames it took, or -1 when it never finished.
  int Drive(Looter::Mode mode, const Player* player, int frames = 3000) {
    for (int f = 0; f < frames; ++f) {
      input().BeginFrame();  // as the backend starts each frame
      const bool busy = hands_.Begin(input());
      if (!busy && f % 4 == 0 && !looter_.Act(input(), bag(), mode, player)) return f;
      Step(1);
    }
    return -1;
  }
  int RecordsOnTheGround() {
    std::vector<RewardProp*> props;
    for (const auto& scene : world().Scenes()) scene->Root().GetComponentsInChildren(props);
    return static_cast<int>(props.size());
  }
  Hands hands_{9};
  Looter looter_{hands_};
};

TEST_F(LooterTest, InARaidItWearsTheBetterGunTakesTheWorthOfTheLootAndUsesItsAmmunition) {
  EnterArena();
  ASSERT_EQ(gm().nowUseMainWeapon->itemIndex, 101);
  const int stock = gm().ARBulletNum;
  // A full backpack of cheap things, one of them its own ammunition.
  const ItemPtr ammo = Item(1303);
  gm().backpackItems.push_back(ammo);
  for (int i = 1; i < bag().backpackFullNum; ++i) gm().backpackItems.push_back(Item(1401));
  gm().HGBulletNum = 30;
  const ItemPtr gold = Item(2101), rifle = Item(107), helmet = Item(1106), pistol = Item(301);
  const ItemPtr gold2 = Item(2101);
  std::vector<ItemPtr> loot{pistol, gold, rifle, helmet, gold2};
  const ItemPtr oldMain = gm().nowUseMainWeapon;
  pm().OpenPanel(loot, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);

  ASSERT_GE(Drive(Looter::Mode::Raid, &player()), 0) << looter_.Counts();
  // Its own ammunition, and the old rifle's magazine when the new one took its slot.
  EXPECT_EQ(gm().ARBulletNum, stock + 30 + 30);
  EXPECT_EQ(gm().nowUseMainWeapon, rifle);
  EXPECT_EQ(gm().nowUseSupWeapon, oldMain) << "the old rifle, back from the loot";
  EXPECT_EQ(gm().nowUseHeadArmor, helmet);
  EXPECT_EQ(gm().nowUseHandGun, pistol) << "an empty handgun slot takes any handgun with rounds";
  // The ammunition's place went to one gold bar; the second (8000) was worth more than 1.25
  // times a bandage (1700): one was dropped for it.
  for (const ItemPtr& g : {gold, gold2}) {
    EXPECT_NE(std::find(gm().backpackItems.begin(), gm().backpackItems.end(), g),
              gm().backpackItems.end());
  }
  EXPECT_EQ(static_cast<int>(gm().backpackItems.size()), bag().backpackFullNum);
  EXPECT_TRUE(loot.empty());
  EXPECT_EQ(looter_.Dropped(), 1);
  EXPECT_EQ(RecordsOnTheGround(), 1);
  EXPECT_EQ(looter_.Used(), 1);
  EXPECT_EQ(looter_.Equipped(), 4);
  EXPECT_EQ(looter_.Taken(), 2);
  Places(&loot);  // no record in two places
  EXPECT_GT(hands_.Taps(), 2 * 6) << "every move was two taps at least";
}

TEST_F(LooterTest, HurtInARaidItHealsFromTheBackpackAndNotWhenHealthy) {
  EnterArena();
  const ItemPtr kit = Item(1404);  // 50 x 10 hit points
  gm().backpackItems.push_back(kit);
  OpenRaidBackpack();
  ASSERT_GE(Drive(Looter::Mode::Raid, &player()), 0);
  EXPECT_EQ(gm().backpackItems.size(), 1u) << "healthy: the medicine is kept";

  player().Hurt(40, CharacterType::Enemy);  // well under 70 %
  const int hurt = player().HP();
  ASSERT_LT(hurt * 10, player().CurrentHPMax() * 7);
  looter_.Reset();
  ASSERT_GE(Drive(Looter::Mode::Raid, &player()), 0);
  EXPECT_TRUE(gm().backpackItems.empty());
  EXPECT_EQ(player().HP(), hurt + 500);
}

TEST_F(LooterTest, AtHomeItSellsTheValuablesAndPacksForTheNextRaid) {
  const int coins = gm().coinNum;
  const ItemPtr goldInBag = Item(2101), goldInStore = Item(2101), spareRifle = Item(102),
                armour = Item(1207), kit = Item(1401), ammo = Item(1303), otherAmmo = Item(1304);
  gm().backpackItems = {goldInBag, spareRifle};
  // Many items before the ones that matter: the warehouse list has to be scrolled.
  for (int i = 0; i < 40; ++i) gm().wareHourseItems.push_back(Item(1201));
  for (const ItemPtr& p : {goldInStore, armour, kit, ammo, otherAmmo})
    gm().wareHourseItems.push_back(p);
  OpenWarehouse();
  ASSERT_EQ(bag().nowOpenType, BP_PanelType::背包和仓库);

  ASSERT_GE(Drive(Looter::Mode::Home, nullptr), 0) << looter_.Counts();
  EXPECT_EQ(gm().coinNum, coins + 2 * 8000);
  EXPECT_EQ(looter_.Sold(), 2);
  EXPECT_EQ(gm().nowUseBodyArmor, armour);
  // The M4A1 fires 5.56, of which there is none: kept in the warehouse.
  EXPECT_EQ(gm().nowUseMainWeapon->itemIndex, 101);
  const auto& bp = gm().backpackItems;
  EXPECT_EQ(bp.size(), 2u);
  EXPECT_NE(std::find(bp.begin(), bp.end(), kit), bp.end());
  EXPECT_NE(std::find(bp.begin(), bp.end(), ammo), bp.end());
  const auto& wh = gm().wareHourseItems;
  EXPECT_NE(std::find(wh.begin(), wh.end(), spareRifle), wh.end());
  EXPECT_NE(std::find(wh.begin(), wh.end(), otherAmmo), wh.end());
  Places();
}

// The rules alone, over the item table's real records.
class WorthRules : public InventoryWorld {};

TEST_F(WorthRules, WhichSlotAnItemIsBetterIn) {
  struct Case {
    int index;
    int ar, rf, smg;  // stocks
    std::optional<NowEquipType> slot;
  };
  const Case cases[] = {
      {107, 100, 0, 0, NowEquipType::主武器},   // 赤焰AK, 7.62: far stronger than the AKM
      {119, 100, 0, 0, NowEquipType::副武器},   // 81式: as strong as the AKM; the empty secondary
      {601, 100, 0, 0, std::nullopt},           // MP5 without a round of 5.56
      {601, 100, 0, 60, NowEquipType::副武器},  // with them
      {601, 0, 0, 60, NowEquipType::主武器},    // and a main weapon without rounds counts as none
      {404, 0, 0, 0, std::nullopt},             // AWM without sniper rounds
      {301, 0, 0, 0, std::nullopt},             // a handgun without handgun rounds
      {1103, 0, 0, 0, NowEquipType::头盔},      // any helmet over none
      {1401, 100, 0, 0, std::nullopt},          // medicine is not worn
  };
  for (const Case& c : cases) {
    gm().ARBulletNum = c.ar;
    gm().RFBulletNum = c.rf;
    gm().SMGBulletNum = c.smg;
    gm().HGBulletNum = 0;
    EXPECT_EQ(worth::BetterSlot(gm(), *Item(c.index)), c.slot) << c.index;
  }
  // Armour: a higher level, or anything over a worn-out one; the same level fresher is no change.
  gm().nowUseBodyArmor = std::static_pointer_cast<ArmorItemData>(Item(1205));  // level 3
  EXPECT_EQ(worth::BetterSlot(gm(), *Item(1206)), std::nullopt);
  EXPECT_EQ(worth::BetterSlot(gm(), *Item(1204)), NowEquipType::防弹衣);
  gm().nowUseBodyArmor->durability = 50;
  EXPECT_EQ(worth::BetterSlot(gm(), *Item(1202)), NowEquipType::防弹衣);
}

TEST_F(WorthRules, ShoppingBuysArmourThenAmmunitionWithinItsCoins) {
  std::vector<worth::Goods> market;
  for (int i : {1201, 1202, 1205, 1207, 1209}) market.push_back({1, Item(i)});
  for (int i : {1101, 1104, 1108}) market.push_back({0, Item(i)});
  for (int i : {1301, 1303, 1304}) market.push_back({10, Item(i)});
  gm().ARBulletNum = 30;
  gm().coinNum = 20000;
  const auto list = worth::Shopping(gm(), market);
  // Body armour: the strongest of a higher level within 8000 (40 %): 1207 (9000) is too dear.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].index, 1205);
  EXPECT_EQ(list[1].index, 1104);  // helmet level 3 for 3000 of the 16500 left
  // Ammunition: 7.62 up to 120 rounds, 30 held: 3 boxes of 30.
  EXPECT_EQ(list[2].index, 1303);
  EXPECT_EQ(list[2].count, 3);

  gm().coinNum = 1000;  // too poor for armour; half of it for 7.62 at 600: none
  EXPECT_TRUE(worth::Shopping(gm(), market).empty());
  gm().coinNum = 0;
  EXPECT_TRUE(worth::Shopping(gm(), market).empty());
}

}  // namespace
