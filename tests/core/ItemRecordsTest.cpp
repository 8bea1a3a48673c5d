/*
 * Pins down the item records and the enumerations they use, without a catalog: the numeric values,
 * the mappings between kinds, the constructors that parse text, and the copy rules. The parsing
 * constructors take the fields of a table row as text and, for weapons and armour, a durability as
 * a number. Copying is not neutral for these types, because a copy gets a fresh durability
 * whatever the source had, and code that passes records around depends on that.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/items/ArmorItemData.h"
#include "core/items/BulletItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/ItemKinds.h"
#include "core/items/SellItemData.h"
#include "platform/log/Log.h"

namespace {

using platform::LogCapture;
using platform::LogLevel;

// Tables and saves hold these values as plain numbers, so renumbering an enumerator changes the
// meaning of data already written.
TEST(ItemRecords, EnumerationValuesAreTheStoredOnes) {
  EXPECT_EQ(ToInt(ItemType::无), -1);
  EXPECT_EQ(ToInt(ItemType::射手步枪), 8);
  EXPECT_EQ(ToInt(ItemType::防弹头盔), 11);
  EXPECT_EQ(ToInt(ItemType::回复药), 14);
  EXPECT_EQ(ToInt(ItemType::换金道具), 21);
  EXPECT_EQ(ToInt(BulletType::七点六二子弹), 3);
  EXPECT_EQ(ToInt(BulletType::五点五六子弹), 5);
  EXPECT_EQ(ToInt(GunType::霰弹枪), 4);
  EXPECT_EQ(ToInt(PanelType::SmallMapPanel), 11);
  EXPECT_EQ(ToInt(RougeRewardType::召唤队友), 8);
  // RougeMap2 is 1 in one enumeration and 2 in the other, so a cast between the two would land on
  // a different map.
  EXPECT_EQ(ToInt(RougeMapName::RougeMap2), 1);
  EXPECT_EQ(ToInt(MapName::RougeMap2), 2);
  EXPECT_EQ(EnumName(MapName::ForbiddenZone), "ForbiddenZone");
  EXPECT_EQ(EnumName(RougeMapName::RougeMap1), "RougeMap1");
  EXPECT_EQ(EnumName(static_cast<MapName>(42)), "");
}

// The two enumerations number their members differently: kind 2 is the shotgun, whose handling
// class is 4. A plain cast would therefore pick the wrong class. Armour, the empty kind and the
// unused 9 map to no class.
TEST(ItemRecords, WeaponKindMapsToTheHandlingClassOfTheSameName) {
  const std::tuple<int, GunType> cases[] = {
      {1, GunType::突击步枪}, {2, GunType::霰弹枪}, {3, GunType::手枪},   {4, GunType::狙击枪},
      {5, GunType::卡宾枪},   {6, GunType::冲锋枪}, {7, GunType::轻机枪}, {8, GunType::射手步枪},
      {11, GunType::无},      {-1, GunType::无},    {9, GunType::无}};
  for (const auto& [kind, gunType] : cases) {
    EXPECT_EQ(GunTypeOf(static_cast<ItemType>(kind)), gunType) << "kind " << kind;
  }
}

TEST(ItemRecords, KindGroups) {
  // The cases sit on both sides of the group borders, such as 8 and 9, 10 and 11, or 20, 21 and
  // 22, so a range that is off by one is noticed.
  const std::tuple<int, ItemGroup> cases[] = {
      {-1, ItemGroup::None},  {0, ItemGroup::None},   {1, ItemGroup::Weapon},
      {8, ItemGroup::Weapon}, {9, ItemGroup::None},   {10, ItemGroup::None},
      {11, ItemGroup::Armor}, {12, ItemGroup::Armor}, {13, ItemGroup::Bullet},
      {14, ItemGroup::Heal},  {15, ItemGroup::None},  {20, ItemGroup::None},
      {21, ItemGroup::Sell},  {22, ItemGroup::None}};
  for (const auto& [kind, group] : cases) {
    EXPECT_EQ(GroupOf(static_cast<ItemType>(kind)), group) << "kind " << kind;
  }
}

// The first five places of a saved backpack list follow this order. It is not the numeric order of
// the slots, where the helmet's 3 comes before the body armour's 4, so a loop over slot numbers
// would swap the two.
TEST(ItemRecords, EquipmentSaveOrderPutsBodyArmourBeforeHelmet) {
  EXPECT_EQ(kEquipSaveOrder[0], NowEquipType::主武器);
  EXPECT_EQ(kEquipSaveOrder[1], NowEquipType::副武器);
  EXPECT_EQ(kEquipSaveOrder[2], NowEquipType::手枪);
  EXPECT_EQ(kEquipSaveOrder[3], NowEquipType::防弹衣);
  EXPECT_EQ(kEquipSaveOrder[4], NowEquipType::头盔);
}

TEST(ItemRecords, WeaponParsingConstructorSetsEveryField) {
  // Blanks around a number and a leading plus are accepted. The last argument is the durability,
  // kept as given unless the index is -1.
  const GunItemData gun(" 101", "AK47", "1", "+3000", "30 ", "10", "20", "3", "30", 250);
  EXPECT_EQ(gun.itemIndex, 101);
  EXPECT_EQ(gun.itemName, "AK47");
  EXPECT_EQ(gun.itemType, ItemType::突击步枪);
  EXPECT_EQ(gun.price, 3000);
  EXPECT_EQ(gun.damage, 30);
  EXPECT_EQ(gun.shotSpeed, 10);
  EXPECT_EQ(gun.shotDis, 20);
  EXPECT_EQ(gun.bulletType, BulletType::七点六二子弹);
  EXPECT_EQ(gun.saveBulletsNum, 30);
  EXPECT_EQ(gun.durability, 250);
}

// Index -1 marks an empty slot, so the durability of 400 passed in is overridden with 0 even
// though the kind names a real weapon or armour.
TEST(ItemRecords, IndexMinusOneParsesWithDurabilityZero) {
  const GunItemData gun("-1", "x", "1", "0", "0", "0", "0", "-1", "0", 400);
  const ArmorItemData armor("-1", "y", "11", "0", "0", 400);
  EXPECT_EQ(gun.durability, 0);
  EXPECT_EQ(armor.durability, 0);
  const ArmorItemData helmet("1101", "一级头盔", "11", "300", "2", 123);
  EXPECT_EQ(helmet.durability, 123);
  EXPECT_EQ(helmet.defendLevel, 2);
}

TEST(ItemRecords, PlaceholdersAreEmptySlots) {
  const GunItemData gun;
  EXPECT_EQ(gun.itemIndex, -1);
  EXPECT_EQ(gun.itemName, "无武器");
  EXPECT_EQ(gun.itemType, ItemType::无);
  EXPECT_EQ(gun.bulletType, BulletType::无);
  EXPECT_EQ(gun.durability, 0);
  EXPECT_EQ(gun.damage + gun.shotSpeed + gun.shotDis + gun.saveBulletsNum + gun.price, 0);
  const ArmorItemData armor;
  EXPECT_EQ(armor.itemIndex, -1);
  EXPECT_EQ(armor.itemName, "无护甲");
  EXPECT_EQ(armor.itemType, ItemType::无);
  EXPECT_EQ(armor.durability, 0);
  EXPECT_EQ(armor.defendLevel, 0);
  // The plain base record starts from zeros, not from -1. Its kind 0 belongs to no group, which is
  // what a saved record without a kind member ends up with.
  const ItemDataBase base;
  EXPECT_EQ(base.itemIndex, 0);
  EXPECT_EQ(ToInt(base.itemType), 0);
  EXPECT_TRUE(base.itemName.empty());
}

// Copying a weapon or armour gives a record in new condition. The worn 123 becomes 400 in the copy
// and stays in the source, so code that must keep wear has to share the pointer or set durability
// after the copy.
TEST(ItemRecords, CopiesOfWeaponsAndArmourHoldANewDurability) {
  GunItemData worn("101", "AK47", "1", "3000", "30", "10", "20", "3", "30", 400);
  worn.durability = 123;
  const GunItemData copy(worn);
  EXPECT_EQ(copy.durability, 400);
  EXPECT_EQ(copy.itemIndex, 101);
  EXPECT_EQ(copy.damage, 30);
  EXPECT_EQ(copy.bulletType, BulletType::七点六二子弹);
  EXPECT_EQ(worn.durability, 123);

  // Copies are made from named records: `GunItemData(GunItemData())` is no copy at all (the
  // prvalue initialises the object directly), so it would say nothing about the copy rule.
  const GunItemData placeholder;
  // The copy rule makes no exception for index -1: the placeholder has 0 and its copy 400.
  // Durability alone therefore does not show whether a slot is empty; the index does.
  const GunItemData placeholderCopy(placeholder);
  EXPECT_EQ(placeholder.durability, 0);
  EXPECT_EQ(placeholderCopy.durability, 400);
  EXPECT_EQ(placeholderCopy.itemIndex, -1);
  EXPECT_EQ(placeholderCopy.itemName, "无武器");
  EXPECT_EQ(placeholderCopy.bulletType, BulletType::无);

  ArmorItemData armor("1201", "一级防弹衣", "12", "500", "2", 400);
  armor.durability = 7;
  const ArmorItemData armorCopy(armor);
  EXPECT_EQ(armorCopy.durability, 400);
  EXPECT_EQ(armorCopy.defendLevel, 2);
  const ArmorItemData armorPlaceholder;
  const ArmorItemData armorPlaceholderCopy(armorPlaceholder);
  EXPECT_EQ(armorPlaceholderCopy.durability, 400);
  EXPECT_EQ(armorPlaceholderCopy.itemName, "无护甲");
}

TEST(ItemRecords, OtherKindsAlwaysHoldDurabilityOne) {
  BulletItemData bullet("1301", "5.56子弹", "13", "50", "30");
  HealItemData heal("1401", "绷带", "14", "50", "3");
  SellItemData sell("2101", "金条", "21", "5000");
  EXPECT_EQ(bullet.durability, 1);
  EXPECT_EQ(heal.durability, 1);
  EXPECT_EQ(sell.durability, 1);
  // The value 99 is set from outside to show that the copies made below go back to 1 and do not
  // carry it along, while stack size, bullet type, healing amount and price are kept.
  bullet.durability = heal.durability = sell.durability = 99;
  EXPECT_EQ(BulletItemData(bullet).durability, 1);
  EXPECT_EQ(HealItemData(heal).durability, 1);
  EXPECT_EQ(SellItemData(sell).durability, 1);
  EXPECT_EQ(BulletItemData(bullet).saveNum, 30);
  EXPECT_EQ(BulletItemData(bullet).bulletType, BulletType::五点五六子弹);
  EXPECT_EQ(HealItemData(heal).healNum, 3);
  EXPECT_EQ(SellItemData(sell).price, 5000);
}

TEST(ItemRecords, AmmunitionKindComesFromTheExactName) {
  // The whole name has to match. A trailing blank or a bare 7.62 gives type 0.
  const std::tuple<const char*, int> cases[] = {
      {"手枪子弹", 1}, {"霰弹枪子弹", 2}, {"7.62子弹", 3}, {"狙击枪子弹", 4},
      {"5.56子弹", 5}, {"5.56子弹 ", 0},  {"7.62", 0},     {"", 0}};
  for (const auto& [name, type] : cases) {
    // A fresh capture for each name keeps an earlier error from counting, so the log can be
    // checked in both directions: an error exactly when the type is 0.
    LogCapture log;
    const BulletItemData bullet("1301", name, "13", "50", "30");
    EXPECT_EQ(ToInt(bullet.bulletType), type) << name;
    EXPECT_EQ(log.Contains(LogLevel::Error, "类型错误"), type == 0) << name;
  }
}

TEST(ItemRecords, ATextThatIsNotANumberLogsAndGivesZero) {
  LogCapture log;
  // The price ends in the letter O, not a zero. The constructor logs this and goes on with 0,
  // whereas the catalog's table reading stops at a row with such a price.
  const HealItemData heal("1401", "绷带", "14", "5O", "3");
  EXPECT_EQ(heal.price, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "数据错误"));
}

}  // namespace
