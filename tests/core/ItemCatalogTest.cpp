/*
 * Checks how rows of colon-separated text become the catalog's dictionaries, and what lookups,
 * icon paths, random draws and revived save records then give back. A row is entered in the kind
 * table and, when its kind belongs to a group, in that group's dictionary. Tests mostly build a
 * catalog through MakeCatalog, from the shared table or from rows of their own. A LogCapture has
 * to be opened before the call whose errors it should see, so its place in a test matters. Draws
 * made without a source argument share one random source, which must be seeded before their order
 * can be relied on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/CoreFixtures.h"
#include "core/items/ItemCatalog.h"
#include "core/items/ItemText.h"
#include "platform/log/Log.h"

namespace {

using core_test::kTable;
using core_test::MakeCatalog;
using platform::LogCapture;
using platform::LogLevel;

// The keys of a dictionary in walk order.
template <class Dic>
std::vector<int> Keys(const Dic& dic) {
  // Keeps the order of the walk instead of sorting, so comparing two results checks table order as
  // well as membership.
  std::vector<int> keys;
  for (const auto& entry : dic) keys.push_back(entry.key);
  return keys;
}

TEST(ItemText, ParsesDecimalIntegers) {
  // Blanks, tabs and a carriage return around the digits are accepted, but a gap between digits is
  // not. The range ends are tested on both sides: 2147483647 parses and 2147483648 gives no value
  // rather than wrapping. The lowest int is written as -2147483647 - 1 because the literal
  // 2147483648 does not fit an int before the minus is applied.
  const std::tuple<const char*, std::optional<int>> cases[] = {
      {"0", 0},
      {"-1", -1},
      {"+42", 42},
      {"  17\t", 17},
      {"12\r", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"--1", std::nullopt},
      {"１２", std::nullopt}};  // full-width digits are not digits
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ItemText::ParseInt(text), expected) << '"' << text << '"';
  }
}

// Rows and fields treat empty pieces differently. Blank rows vanish, while an empty field keeps
// its place, because a field's position decides its meaning.
TEST(ItemCatalog, RowsSplitAtLineEndsAndDropEmptyPieces) {
  // A carriage return counts as part of the line end just before a newline. The lone one between c
  // and d stays inside its row, so the text yields four rows, not five.
  const std::vector<std::string_view> expected = {"a", "b", "c\rd", "e"};
  EXPECT_EQ(ItemCatalog::SplitRows("a\r\nb\n\n\r\nc\rd\n\ne\n"), expected);
  EXPECT_TRUE(ItemCatalog::SplitRows("").empty());
  EXPECT_TRUE(ItemCatalog::SplitRows("\n\r\n\n").empty());
  // Three colons make four fields: the gap in the middle and the end after the last colon both
  // come out as empty fields.
  const std::vector<std::string_view> fields = {"1", "", "x", ""};
  EXPECT_EQ(ItemCatalog::SplitFields("1::x:"), fields);
}

// A catalog that has read no table already holds one weapon and one armour record under -1. They
// are not entered in the kind table, so a walk over that table meets only rows that were read.
TEST(ItemCatalog, PlaceholdersComeFirstAndAreNotInTheKindTable) {
  const ItemCatalog catalog;
  ASSERT_EQ(catalog.gunItemDic.Size(), 1u);
  ASSERT_EQ(catalog.armorItemDic.Size(), 1u);
  const GunItemData& gun = catalog.gunItemDic.At(0).value;
  EXPECT_EQ(catalog.gunItemDic.At(0).key, -1);
  EXPECT_EQ(gun.itemName, "无武器");
  EXPECT_EQ(gun.durability, 0);
  EXPECT_EQ(gun.bulletType, BulletType::无);
  EXPECT_EQ(catalog.armorItemDic.At(0).value.itemName, "无护甲");
  EXPECT_EQ(catalog.armorItemDic.At(0).value.durability, 0);
  EXPECT_TRUE(catalog.itemTypeDic.Empty());
}

TEST(ItemCatalog, ReadsEveryKindInTableOrder) {
  // Opened before the catalog is built, so errors logged while the table is read are caught too.
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  // Index 950 is in the kind table but in none of the five dictionaries below, since its kind 9
  // belongs to no group. Such a row is still read without an error.
  EXPECT_EQ(Keys(catalog.itemTypeDic),
            (std::vector<int>{101, 102, 201, 301, 401, 901, 950, 1101, 1102, 1201, 1301, 1302, 1303,
                              1401, 2101}));
  // The placeholder -1 was there before the first row was read, so it leads the weapon and armour
  // walks. The other three dictionaries have none.
  EXPECT_EQ(Keys(catalog.gunItemDic), (std::vector<int>{-1, 101, 102, 201, 301, 401, 901}));
  EXPECT_EQ(Keys(catalog.armorItemDic), (std::vector<int>{-1, 1101, 1102, 1201}));
  EXPECT_EQ(Keys(catalog.bulletItemDic), (std::vector<int>{1301, 1302, 1303}));
  EXPECT_EQ(Keys(catalog.healItemDic), (std::vector<int>{1401}));
  EXPECT_EQ(Keys(catalog.sellItemDic), (std::vector<int>{2101}));
  EXPECT_EQ(*catalog.itemTypeDic.Find(950), static_cast<ItemType>(9));

  const GunItemData* awm = catalog.gunItemDic.Find(401);
  ASSERT_NE(awm, nullptr);
  EXPECT_EQ(awm->itemName, "AWM");
  EXPECT_EQ(awm->itemType, ItemType::狙击枪);
  EXPECT_EQ(awm->price, 6000);
  EXPECT_EQ(awm->damage, 90);
  EXPECT_EQ(awm->shotSpeed, 1);
  EXPECT_EQ(awm->shotDis, 40);
  EXPECT_EQ(awm->bulletType, BulletType::狙击枪子弹);
  EXPECT_EQ(awm->saveBulletsNum, 5);
  // A weapon row has nine fields, as in 101:AK47:1:3000:30:10:20:3:30, and durability is not one
  // of them. Weapons read from the table start at 400.
  EXPECT_EQ(awm->durability, 400);
}

// Both rows have five fields, and the kind decides what the last one means: 2 is the defence level
// of the helmet, 30 the stack size of the ammunition. The ammunition's bullet type has no field of
// its own and comes from the name.
TEST(ItemCatalog, HelmetAndAmmunitionRows) {
  const ItemCatalog catalog = MakeCatalog("1101:头盔甲:11:300:2\n1301:5.56子弹:13:50:30\n");
  const ArmorItemData* helmet = catalog.armorItemDic.Find(1101);
  ASSERT_NE(helmet, nullptr);
  EXPECT_EQ(helmet->defendLevel, 2);
  EXPECT_EQ(helmet->price, 300);
  EXPECT_EQ(helmet->durability, 400);
  const BulletItemData* ammo = catalog.bulletItemDic.Find(1301);
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->saveNum, 30);
  EXPECT_EQ(ammo->bulletType, BulletType::五点五六子弹);
  EXPECT_EQ(ammo->durability, 1);
}

TEST(ItemCatalog, WindowsLineEndsAndBlankLinesReadTheSame) {
  // Each newline of the shared table turns into two Windows line ends, which puts a blank line
  // after every row. The extra line end passed in front adds a blank first line as well.
  std::string crlf;
  for (char c : kTable) {
    if (c == '\n')
      crlf += "\r\n\r\n";
    else
      crlf += c;
  }
  const ItemCatalog plain = MakeCatalog();
  const ItemCatalog windows = MakeCatalog("\r\n" + crlf);
  EXPECT_EQ(Keys(windows.itemTypeDic), Keys(plain.itemTypeDic));
  EXPECT_EQ(Keys(windows.gunItemDic), Keys(plain.gunItemDic));
  EXPECT_EQ(windows.sellItemDic.Find(2101)->itemName, "金条");
  EXPECT_EQ(windows.bulletItemDic.Find(1303)->bulletType, BulletType::手枪子弹);
  EXPECT_EQ(windows.gunItemDic.Find(101)->saveBulletsNum, 30);
}

TEST(ItemCatalog, ExtraFieldsAreIgnored) {
  // A sell row needs four fields. The fifth and sixth here are skipped without being parsed, so
  // text in them does no harm.
  const ItemCatalog catalog = MakeCatalog("2101:金条:21:5000:whatever:more\n");
  ASSERT_NE(catalog.sellItemDic.Find(2101), nullptr);
  EXPECT_EQ(catalog.sellItemDic.Find(2101)->price, 5000);
}

// Each bad row ends the reading there: the rows before it stay, nothing after it is read.
TEST(ItemCatalog, ABadRowEndsTheReading) {
  // The short rows each lack exactly one field; the weapon row, for instance, has eight of nine.
  // The row with the empty price has enough fields but fails when the price is parsed. An index
  // must be unique across kinds: 101 as a sell item is refused although only a weapon uses that
  // number.
  const std::tuple<const char*, const char*> cases[] = {
      {"short weapon row", "102:M4A1:1:3200:28:11:20:5"},
      {"short armour row", "1102:头盔:11:300"},
      {"short sell row", "2102:银条:21"},
      {"two fields", "102:M4A1"},
      {"index not a number", "x102:M4A1:1:3200:28:11:20:5:30"},
      {"kind not a number", "102:M4A1:one:3200:28:11:20:5:30"},
      {"weapon field not a number", "102:M4A1:1:3200:28:fast:20:5:30"},
      {"price not a number", "1401:绷带:14::3"},
      {"duplicate index", "101:AK47bis:1:3000:30:10:20:3:30"},
      {"duplicate index of another kind", "101:金条:21:5000"},
      {"weapon using -1", "-1:空:1:0:0:0:0:-1:0"},
      {"armour using -1", "-1:空:12:0:0"}};
  for (const auto& [what, badRow] : cases) {
    SCOPED_TRACE(what);
    LogCapture log;
    ItemCatalog catalog;
    // The bad row stands second, between a good weapon and a good ammunition row. So one row
    // counts as read, the error names row 2, and 1302 is not reached.
    const auto result = catalog.ReadTable(std::string("101:AK47:1:3000:30:10:20:3:30\n") + badRow +
                                          "\n1302:7.62子弹:13:60:30\n");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.rowsRead, 1);
    // Checks that the refused row left no half-made entry: neither the kind table nor a dictionary
    // may hold something of it.
    EXPECT_EQ(Keys(catalog.itemTypeDic), std::vector<int>{101});
    EXPECT_EQ(catalog.gunItemDic.Find(101)->itemName, "AK47");
    EXPECT_TRUE(catalog.bulletItemDic.Empty());
    EXPECT_EQ(catalog.sellItemDic.Size(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "第2行"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/ItemDataDic"));
  }
}

// Only weapons and armour keep -1 for their placeholders; another kind may use it.
TEST(ItemCatalog, IndexMinusOneIsRefusedOnlyForWeaponsAndArmour) {
  LogCapture log;
  ItemCatalog catalog;
  // Kind 14 has no placeholder, and the weapon and armour placeholders are missing from the kind
  // table, so -1 is still free there and the row is entered in both dictionaries.
  const auto result = catalog.ReadTable("-1:旧绷带:14:10:1\n1301:5.56子弹:13:50:30\n");
  EXPECT_TRUE(result.complete) << result.error;
  EXPECT_EQ(result.rowsRead, 2);
  ASSERT_NE(catalog.healItemDic.Find(-1), nullptr);
  EXPECT_EQ(catalog.healItemDic.Find(-1)->itemName, "旧绷带");
  EXPECT_EQ(*catalog.itemTypeDic.Find(-1), ItemType::回复药);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

// An unknown ammunition name is milder than a bad number: the error is logged, but the row stays
// and reading goes on to report completion. The resulting type 0 differs from the -1 that stands
// for no ammunition.
TEST(ItemCatalog, AnAmmunitionRowWithAnUnknownNameIsKeptWithKindZero) {
  LogCapture log;
  ItemCatalog catalog;
  const auto result = catalog.ReadTable("1309:火箭弹:13:10:1\n");
  EXPECT_TRUE(result.complete);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "类型错误"));
  EXPECT_EQ(ToInt(catalog.bulletItemDic.Find(1309)->bulletType), 0);
}

// A path is made of the fixed prefix, a folder chosen by kind and the item's name. The folder need
// not repeat the kind's name: 401 is a 狙击枪 but lies under 栓动步枪.
TEST(ItemCatalog, IconPaths) {
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  EXPECT_EQ(catalog.ItemImgPath(101), "物品Icon/突击步枪/AK47");
  EXPECT_EQ(catalog.ItemImgPath(401), "物品Icon/栓动步枪/AWM");
  EXPECT_EQ(catalog.ItemImgPath(1101), "物品Icon/头盔/一级头盔");
  EXPECT_EQ(catalog.ItemImgPath(1201), "物品Icon/防弹衣/一级防弹衣");
  EXPECT_EQ(catalog.ItemImgPath(1301), "物品Icon/子弹/5.56子弹");
  EXPECT_EQ(catalog.ItemImgPath(1401), "物品Icon/药品/绷带");
  EXPECT_EQ(catalog.ItemImgPath(2101), "物品Icon/换金道具/金条");
  // Kind 9 has no folder, so the path stops after the prefix and the name is left off. This logs
  // no error, unlike an index that is absent from the kind table.
  EXPECT_EQ(catalog.ItemImgPath(950), "物品Icon/");
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  EXPECT_EQ(catalog.ItemImgPath(5555), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "key值错误"));

  // Slots 0 and 1, the two long-weapon slots, share one picture.
  const std::tuple<int, const char*> slots[] = {{0, "物品Icon/默认/无武器"},
                                                {1, "物品Icon/默认/无武器"},
                                                {2, "物品Icon/默认/无手枪"},
                                                {3, "物品Icon/默认/无头盔"},
                                                {4, "物品Icon/默认/无护甲"}};
  for (const auto& [slot, path] : slots) {
    EXPECT_EQ(ItemCatalog::DefaultImgPath(static_cast<NowEquipType>(slot)), path);
  }
  // Drops the error of the failed path lookup, so what is found below comes from the call with
  // slot 7.
  log.Clear();
  // A slot number outside the enumeration falls back to the weapon picture and logs, so a caller
  // still gets a usable path.
  EXPECT_EQ(ItemCatalog::DefaultImgPath(static_cast<NowEquipType>(7)), "物品Icon/默认/无武器");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "类型错误"));
}

// Two lookups of one index give separate records. Wear on one must reach neither the other nor the
// table row, which later lookups copy from.
TEST(ItemCatalog, LookupsReturnIndependentCopies) {
  const ItemCatalog catalog = MakeCatalog();
  auto a = catalog.GetGunByIndex(101);
  auto b = catalog.GetGunByIndex(101);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  a->durability = 5;
  a->damage = 999;
  EXPECT_EQ(b->durability, 400);
  EXPECT_EQ(catalog.gunItemDic.Find(101)->damage, 30);
  EXPECT_EQ(catalog.GetBulletByIndex(1302)->bulletType, BulletType::七点六二子弹);
  EXPECT_EQ(catalog.GetHealByIndex(1401)->healNum, 3);
  EXPECT_EQ(catalog.GetSellByIndex(2101)->itemName, "金条");
  EXPECT_EQ(catalog.GetArmorByIndex(1201)->defendLevel, 2);
}

// Looking up -1 and looking up a missing index both give a placeholder, yet they differ in
// durability. The first copies the stored record, and copying a weapon or armour sets 400; the
// second gives a record with 0 and logs an error.
TEST(ItemCatalog, PlaceholderLookupsAndMissingIndices) {
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  auto placeholder = catalog.GetGunByIndex(-1);
  EXPECT_EQ(placeholder->itemName, "无武器");
  EXPECT_EQ(placeholder->durability, 400);
  EXPECT_EQ(catalog.GetArmorByIndex(-1)->durability, 400);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));

  auto missingGun = catalog.GetGunByIndex(777);
  EXPECT_EQ(missingGun->itemIndex, -1);
  EXPECT_EQ(missingGun->durability, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "key值错误"), 1);
  auto missingArmor = catalog.GetArmorByIndex(101);  // a weapon index is no armour
  EXPECT_EQ(missingArmor->itemIndex, -1);
  EXPECT_EQ(missingArmor->durability, 0);
  // The other three kinds have no placeholder, so a failed lookup gives null here, because the
  // shared table has no row 0 to fall back on. Each of the three logs once, which brings the count
  // from two to five.
  EXPECT_EQ(catalog.GetBulletByIndex(9), nullptr);
  EXPECT_EQ(catalog.GetHealByIndex(9), nullptr);
  EXPECT_EQ(catalog.GetSellByIndex(9), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "key值错误"), 5);

  // The fallback is the row under index 0, when a table has one.
  const ItemCatalog withZero = MakeCatalog("0:旧弹药:13:1:1\n");
  // Index 1301 is not in this one-row catalog, so the row under 0 answers in its place.
  EXPECT_EQ(withZero.GetBulletByIndex(1301)->itemName, "旧弹药");
}

// The search goes by bullet type in table order. Rows 1302 and 1304 both carry the 7.62 name, and
// the earlier one wins.
TEST(ItemCatalog, TryToFindBullet) {
  LogCapture log;
  const ItemCatalog catalog =
      MakeCatalog("1301:5.56子弹:13:50:30\n1302:7.62子弹:13:60:30\n1304:7.62子弹:13:99:99\n");
  auto ar = catalog.TryToFindBullet(BulletType::七点六二子弹);
  EXPECT_EQ(ar->itemIndex, 1302);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  // No row has shotgun ammunition, so the error is logged and the first ammunition row, 1301,
  // comes back. Callers therefore can't take a non-null result as a match. Only a catalog without
  // ammunition gives null.
  auto none = catalog.TryToFindBullet(BulletType::霰弹枪子弹);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "没找到对应类型"));
  EXPECT_EQ(none->itemIndex, 1301);
  EXPECT_EQ(none->durability, 1);
  EXPECT_EQ(ItemCatalog().TryToFindBullet(BulletType::手枪子弹), nullptr);
}

TEST(ItemCatalog, RandomDrawsStayInTheirGroupAndReachEveryCandidate) {
  const ItemCatalog catalog = MakeCatalog();
  // A fixed seed makes the run repeatable. With at most five candidates in a group, 400 rounds
  // leave practically no chance that one is never drawn.
  platform::Random random(7);
  std::set<int> guns, heads, bodies, bullets;
  for (int i = 0; i < 400; ++i) {
    auto gun = catalog.RandomGetGun(random);
    // Weapons without ammunition are kept out of the draw. That rules out 901 as well as the
    // placeholder.
    EXPECT_NE(gun->bulletType, BulletType::无);
    EXPECT_EQ(gun->durability, 400);
    guns.insert(gun->itemIndex);
    auto head = catalog.RandomGetHeadArmor(random);
    EXPECT_EQ(head->itemType, ItemType::防弹头盔);
    heads.insert(head->itemIndex);
    auto body = catalog.RandomGetBodyArmor(random);
    EXPECT_EQ(body->itemType, ItemType::防弹衣);
    bodies.insert(body->itemIndex);
    bullets.insert(catalog.RandomGetBullet(random)->itemIndex);
  }
  EXPECT_EQ(guns, (std::set<int>{101, 102, 201, 301, 401}));  // never -1 nor 901
  EXPECT_EQ(heads, (std::set<int>{1101, 1102}));
  EXPECT_EQ(bodies, (std::set<int>{1201}));
  EXPECT_EQ(bullets, (std::set<int>{1301, 1302, 1303}));
  EXPECT_EQ(catalog.RandomGetHeal(random)->itemIndex, 1401);
  EXPECT_EQ(catalog.RandomGetSell(random)->itemIndex, 2101);
}

TEST(ItemCatalog, RandomDrawsFollowTheSharedSource) {
  const ItemCatalog catalog = MakeCatalog();
  std::vector<int> first, second;
  // Seeding the shared source again restarts its sequence, so the second run must repeat the
  // first. A draw from the shared source by other code between seeding and loop would shift the
  // results.
  platform::Random::Shared().Seed(99);
  for (int i = 0; i < 20; ++i) first.push_back(catalog.RandomGetGun()->itemIndex);
  platform::Random::Shared().Seed(99);
  for (int i = 0; i < 20; ++i) second.push_back(catalog.RandomGetGun()->itemIndex);
  EXPECT_EQ(first, second);
}

// Candidate k is the one the platform's integer range [0, candidates) names: the same seed
// drawing Range(0, 5) gives the same weapons in the same order (101, 102, 201, 301, 401).
TEST(ItemCatalog, RandomDrawsTakeTheCandidateThePlatformRangeNames) {
  const ItemCatalog catalog = MakeCatalog();
  const std::vector<int> guns = {101, 102, 201, 301, 401};
  const std::vector<int> heads = {1101, 1102};
  // Both sources start from the same seed and must stay in step. Each catalog draw may use up
  // exactly one number, and the weapon and helmet draws have to alternate in the same order on
  // both sides. If the reference gives 2, the weapon must be guns[2], which is 201.
  platform::Random draws(31), reference(31);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(catalog.RandomGetGun(draws)->itemIndex,
              guns[static_cast<std::size_t>(reference.Range(0, 5))]);
    EXPECT_EQ(catalog.RandomGetHeadArmor(draws)->itemIndex,
              heads[static_cast<std::size_t>(reference.Range(0, 2))]);
  }
}

TEST(ItemCatalog, RandomDrawsWithNoCandidate) {
  LogCapture log;
  // The only row is a weapon whose ammunition field is -1, so it is no candidate for a weapon
  // draw. Weapons and armour then fall back to the placeholder, the other three to null, and each
  // of the six calls logs once.
  const ItemCatalog catalog = MakeCatalog("901:礼炮:1:10:1:1:1:-1:1\n");
  EXPECT_EQ(catalog.RandomGetGun()->itemIndex, -1);
  EXPECT_EQ(catalog.RandomGetHeadArmor()->itemIndex, -1);
  EXPECT_EQ(catalog.RandomGetBodyArmor()->itemIndex, -1);
  EXPECT_EQ(catalog.RandomGetHeal(), nullptr);
  EXPECT_EQ(catalog.RandomGetBullet(), nullptr);
  EXPECT_EQ(catalog.RandomGetSell(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "没找到对应类型"), 6);
}

// Builds the base record a save would hold. Its name and price match no table row used here, so a
// revived item that took them from the save would show it.
ItemDataBase Saved(int index, int type, int durability) {
  ItemDataBase base;
  base.itemIndex = index;
  base.itemType = static_cast<ItemType>(type);
  base.durability = durability;
  base.itemName = "存档里的旧名字";
  base.price = 1;
  return base;
}

// The index and kind pick the table row, and for weapons and armour only durability is taken from
// the save. The last argument says whether a weapon slot is being filled; it matters when a
// placeholder has to be chosen.
TEST(ItemCatalog, ReviveTakesEverythingButDurabilityFromTheTable) {
  const ItemCatalog catalog = MakeCatalog();
  auto gun =
      std::dynamic_pointer_cast<GunItemData>(catalog.ReviveDataFromBase(Saved(101, 1, 150), true));
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->durability, 150);
  EXPECT_EQ(gun->itemName, "AK47");
  EXPECT_EQ(gun->price, 3000);
  EXPECT_EQ(gun->damage, 30);

  // The same saved record is read against an edited table. Damage and magazine size follow the new
  // row, 35 and 40, while the worn durability of 150 stays.
  const ItemCatalog changed = MakeCatalog("101:AK47改:1:3100:35:10:20:3:40\n");
  auto revivedAgain =
      std::dynamic_pointer_cast<GunItemData>(changed.ReviveDataFromBase(Saved(101, 1, 150), true));
  ASSERT_TRUE(revivedAgain);
  EXPECT_EQ(revivedAgain->itemName, "AK47改");
  EXPECT_EQ(revivedAgain->damage, 35);
  EXPECT_EQ(revivedAgain->saveBulletsNum, 40);
  EXPECT_EQ(revivedAgain->durability, 150);

  auto heal = catalog.ReviveDataFromBase(Saved(1401, 14, 77), false);
  ASSERT_TRUE(std::dynamic_pointer_cast<HealItemData>(heal));
  // Healing items do not carry wear, so the saved 77 is dropped and the record has 1.
  EXPECT_EQ(heal->durability, 1);
}

// Two pieces of armour revived from one row must not share state. Taking 40 from the first leaves
// 60, while the second stays at 250 and the table row at 400.
TEST(ItemCatalog, RevivedArmourKeepsItsOwnDurability) {
  const ItemCatalog catalog = MakeCatalog();
  auto a = catalog.ReviveDataFromBase(Saved(1201, 12, 100), false);
  auto b = catalog.ReviveDataFromBase(Saved(1201, 12, 250), false);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->durability, 100);
  EXPECT_EQ(b->durability, 250);
  a->durability -= 40;
  EXPECT_EQ(a->durability, 60);
  EXPECT_EQ(b->durability, 250);
  EXPECT_EQ(catalog.armorItemDic.Find(1201)->durability, 400);
}

TEST(ItemCatalog, ReviveOfNoKindGivesThePlaceholderTheSlotAsksFor) {
  const ItemCatalog catalog = MakeCatalog();
  // None of these kinds belongs to a group. The kind is judged before the index, so the result is
  // a placeholder even though 101 is a weapon in the table, and the saved 300 is not carried over.
  for (int kind : {-1, 0, 9, 99}) {
    SCOPED_TRACE(kind);
    auto asGun = catalog.ReviveDataFromBase(Saved(101, kind, 300), true);
    auto gun = std::dynamic_pointer_cast<GunItemData>(asGun);
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->itemIndex, -1);
    EXPECT_EQ(gun->itemName, "无武器");
    EXPECT_EQ(gun->durability, 0);
    auto armor = std::dynamic_pointer_cast<ArmorItemData>(
        catalog.ReviveDataFromBase(Saved(101, kind, 300), false));
    ASSERT_TRUE(armor);
    EXPECT_EQ(armor->itemName, "无护甲");
    EXPECT_EQ(armor->durability, 0);
  }
}

TEST(ItemCatalog, ReviveOfAnIndexTheTableNoLongerHas) {
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  // A kind that has a group but no such index in it gives null instead of a placeholder, so the
  // caller can tell a lost item from an empty slot.
  EXPECT_EQ(catalog.ReviveDataFromBase(Saved(108, 1, 300), true), nullptr);
  // Index 1301 exists, but as ammunition. With the saved kind 14 it is looked for among healing
  // items and not found.
  EXPECT_EQ(catalog.ReviveDataFromBase(Saved(1301, 14, 1), false), nullptr);  // kind changed
  EXPECT_EQ(log.Count(LogLevel::Error, "key值错误"), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "108"));
}

}  // namespace
