/*
 * Checks the save format from both ends: SaveCodec turns item records into a JSON list and back
 * into base records, and SaveLoader revives those against a catalog into equipment, backpack and
 * warehouse. The first five places of the backpack text are the equipment slots in a fixed order
 * and the rest is the backpack, so an element's place carries meaning and must survive reading and
 * writing. Much of the work here is on damaged input: what is recovered, where it goes, and which
 * flags and log lines report it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "core/CoreFixtures.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLoader.h"
#include "platform/log/Log.h"

namespace {

using core_test::MakeCatalog;
using nlohmann::json;
using platform::LogCapture;
using platform::LogLevel;

// Each record is written with the members of its own class even though the list holds base
// pointers. Comparing whole objects also means that an extra member, such as a type tag, would
// fail the test.
TEST(SaveCodec, WritesEveryFieldOfTheRecordsOwnKindWithoutTypeTags) {
  const ItemCatalog catalog = MakeCatalog();
  auto gun = catalog.GetGunByIndex(102);
  // Looked-up weapons start at 400, so 321 shows that the written durability is the record's own.
  gun->durability = 321;
  const std::vector<ItemPtr> items = {gun,
                                      catalog.GetArmorByIndex(1101),
                                      catalog.GetBulletByIndex(1302),
                                      catalog.GetHealByIndex(1401),
                                      catalog.GetSellByIndex(2101),
                                      std::make_shared<GunItemData>()};
  const std::string text = SaveCodec::WriteList(items);
  // The text has to be compact: one line, and no blank after a colon.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
  const json list = json::parse(text);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], json::parse(R"({"itemIndex":102,"itemName":"M4A1","itemType":1,"price":3200,
      "durability":321,"damage":28,"shotSpeed":11,"shotDis":20,"bulletType":5,
      "saveBulletsNum":30})"));
  EXPECT_EQ(list[1], json::parse(R"({"itemIndex":1101,"itemName":"一级头盔","itemType":11,
      "price":300,"durability":400,"defendLevel":2})"));
  EXPECT_EQ(list[2], json::parse(R"({"itemIndex":1302,"itemName":"7.62子弹","itemType":13,
      "price":60,"durability":1,"saveNum":30,"bulletType":3})"));
  EXPECT_EQ(list[3], json::parse(R"({"itemIndex":1401,"itemName":"绷带","itemType":14,
      "price":50,"durability":1,"healNum":3})"));
  EXPECT_EQ(list[4], json::parse(R"({"itemIndex":2101,"itemName":"金条","itemType":21,
      "price":5000,"durability":1})"));
  // The default-made weapon is written like any other record, with -1 for index, kind and
  // ammunition, so an empty slot still takes up its place.
  EXPECT_EQ(list[5]["itemIndex"], -1);
  EXPECT_EQ(list[5]["itemType"], -1);
  EXPECT_EQ(list[5]["bulletType"], -1);
  EXPECT_EQ(SaveCodec::WriteList({}), "[]");
}

TEST(SaveCodec, ANameThatIsNotUtf8IsWrittenWithoutThrowing) {
  // The bytes ff and fe can't occur in UTF-8, and the JSON library's default way of writing throws
  // on such text. The name may suffer, but the index has to come through, since the table supplies
  // the name on loading.
  auto item = std::make_shared<SellItemData>("2101", "\xff\xfe", "21", "1");
  const std::string text = SaveCodec::WriteList({item});
  const auto read = SaveCodec::ReadList(text);
  ASSERT_TRUE(read.valid);
  ASSERT_EQ(read.elements.size(), 1u);
  ASSERT_TRUE(read.elements[0].has_value());
  EXPECT_EQ(read.elements[0]->itemIndex, 2101);
}

TEST(SaveCodec, ReadsBaseMembersByNameAndIgnoresTheRest) {
  // Only index, kind and durability can make an element unreadable. The number 150.0 passes as a
  // whole number, while 1.5, a quoted index and 4294967296 are refused; that last value is 2 to
  // the power of 32 and would become 0 if cut down to 32 bits.
  const auto read = SaveCodec::ReadList(
      R"([{"durability":150,"unknown":[1,2],"itemType":1,"itemIndex":101},
          {"itemIndex":1401},
          {"itemIndex":1201,"itemType":12,"durability":150.0,"itemName":7,"price":"x"},
          5, "text", null, [],
          {"itemIndex":"101","itemType":1,"durability":1},
          {"itemIndex":101,"itemType":1,"durability":1.5},
          {"itemIndex":101,"itemType":1,"durability":4294967296}])");
  ASSERT_TRUE(read.valid);
  // Unreadable elements stay in the result as empty entries. Dropping them would move the later
  // ones forward into other equipment slots.
  ASSERT_EQ(read.elements.size(), 10u);
  ASSERT_TRUE(read.elements[0]);
  EXPECT_EQ(read.elements[0]->itemIndex, 101);
  EXPECT_EQ(read.elements[0]->itemType, ItemType::突击步枪);
  EXPECT_EQ(read.elements[0]->durability, 150);
  ASSERT_TRUE(read.elements[1]);  // missing members keep the zeros
  EXPECT_EQ(ToInt(read.elements[1]->itemType), 0);
  EXPECT_EQ(read.elements[1]->durability, 0);
  ASSERT_TRUE(read.elements[2]);  // a bad name or price costs nothing
  EXPECT_EQ(read.elements[2]->durability, 150);
  for (std::size_t i = 3; i < 10; ++i) EXPECT_FALSE(read.elements[i]) << i;
}

TEST(SaveCodec, TextsThatAreNoList) {
  // Broken JSON and sound JSON that is not an array are treated alike: the read is not valid and
  // an error text is given.
  for (const char* text : {"", " ", "[", "{}", "42", "\"[]\"", "[{\"itemIndex\":1}", "nul"}) {
    const auto read = SaveCodec::ReadList(text);
    EXPECT_FALSE(read.valid) << text;
    EXPECT_FALSE(read.error.empty()) << text;
  }
}

// --- SaveLoader -------------------------------------------------------------------------------

std::string Item(int index, int type, int durability) {
  // Writes only the three members that revival uses. Name and price are left out because they come
  // from the table.
  return json{{"itemIndex", index}, {"itemType", type}, {"durability", durability}}.dump();
}
// Both constants hold the same text. The saved record does not say whether a weapon or an armour
// slot is empty; the slot it is read into decides that.
const std::string kNoGun = Item(-1, -1, 0);
const std::string kNoArmor = Item(-1, -1, 0);

// Joins the pieces as raw text without checking them, which lets a test put something like a bare
// 7 where an item belongs.
std::string List(const std::vector<std::string>& elements) {
  std::string text = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i) text += ",";
    text += elements[i];
  }
  return text + "]";
}

// Follows each pointer without a test, so the list must hold no null entries.
std::vector<int> Indices(const std::vector<ItemPtr>& items) {
  std::vector<int> out;
  for (const auto& item : items) out.push_back(item->itemIndex);
  return out;
}

// A damaged text is reported as not valid, but the elements that were complete before the damage
// are still returned. Callers must look at the elements even when the valid flag is false.
TEST(SaveCodec, ADamagedListStillGivesTheWholeElementsBeforeTheDamage) {
  const std::string a = Item(101, 1, 150), b = Item(301, 3, 400), c = Item(1101, 11, 7);
  // A name holding brackets, a comma and an escaped quote must not end the element early.
  const std::string tricky =
      R"({"itemIndex":2101,"itemType":21,"durability":1,"itemName":"a]\"},{x"})";
  // An element counts once its closing brace is there, even if no comma follows, so a cut right
  // after item 301 keeps it. Junk behind the closing bracket makes the text invalid but costs no
  // element, while junk in the middle also loses the sound item 1101 after it.
  const struct {
    const char* name;
    std::string text;
    std::vector<int> indices;  // of the elements read
  } cases[] = {
      {"cut inside the third element", "[" + a + "," + b + ",{\"itemIndex\":", {101, 301}},
      {"cut right after a whole element", "[" + a + "," + b, {101, 301}},
      {"cut after a comma", "[" + a + ",", {101}},
      {"junk in the middle", "[" + a + ",garbage," + c + "]", {101}},
      {"junk after the array", "[" + a + "," + c + "]]", {101, 1101}},
      {"strings with brackets and quotes", "[" + tricky + "," + a + ",{", {2101, 101}},
      {"cut in the first element", "[{\"itemIndex\":101,", {}},
      {"not an array", "{\"itemIndex\":101", {}},
      {"empty", "", {}},
  };
  for (const auto& k : cases) {
    const auto read = SaveCodec::ReadList(k.text);
    EXPECT_FALSE(read.valid) << k.name;
    EXPECT_EQ(read.error, "不是有效的JSON") << k.name;
    std::vector<int> got;
    // An entry without a record would show as -99, a number that none of the expected lists
    // contains.
    for (const auto& e : read.elements) got.push_back(e ? e->itemIndex : -99);
    EXPECT_EQ(got, k.indices) << k.name;
  }
  // Checks that the name came through the recovery unescaped and in full, beyond the fact that the
  // element's end was found correctly.
  const auto read = SaveCodec::ReadList("[" + tricky + ",");
  ASSERT_EQ(read.elements.size(), 1u);
  ASSERT_TRUE(read.elements[0]);
  EXPECT_EQ(read.elements[0]->itemName, "a]\"},{x");
}

// Both texts are cut within their last element. The five slots and the first backpack item lie
// before the cut and come back, and each text raises its own keep flag.
TEST(SaveLoader, ACutOffSaveKeepsTheSlotsAndItemsBeforeTheCut) {
  const ItemCatalog catalog = MakeCatalog();
  LogCapture log;
  const std::string whole = List({Item(101, 1, 150), kNoGun, Item(301, 3, 400), Item(1201, 12, 400),
                                  Item(1101, 11, 9), Item(1401, 14, 1), Item(2101, 21, 1)});
  // The backpack's last element is cut in half.
  const std::string bp = whole.substr(0, whole.rfind("{") + 8);
  const std::string wh = List({Item(1302, 13, 1), Item(301, 3, 5)});
  // The warehouse text ends in :3}] because the library sorts members by name and puts the kind
  // last. Taking off four characters leaves item 301 incomplete, so only 1302 is recovered.
  const auto loaded = SaveLoader::Load(catalog, bp, wh.substr(0, wh.size() - 4));
  EXPECT_EQ(loaded.nowUseMainWeapon->itemIndex, 101);
  EXPECT_EQ(loaded.nowUseMainWeapon->durability, 150);
  EXPECT_EQ(loaded.nowUseSupWeapon->itemIndex, -1);
  EXPECT_EQ(loaded.nowUseHandGun->itemIndex, 301);
  EXPECT_EQ(loaded.nowUseBodyArmor->itemIndex, 1201);
  EXPECT_EQ(loaded.nowUseHeadArmor->itemIndex, 1101);
  EXPECT_EQ(Indices(loaded.backpackItems), (std::vector<int>{1401}));
  EXPECT_EQ(Indices(loaded.wareHourseItems), (std::vector<int>{1302}));
  EXPECT_TRUE(loaded.keepBPData);
  EXPECT_TRUE(loaded.keepWHData);
  EXPECT_TRUE(loaded.damaged);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "不是有效的JSON"));
}

// An undamaged save sets no flag and logs no error. The elements go to main weapon, secondary
// weapon, handgun, body armour and helmet, and the sixth is the first backpack item.
TEST(SaveLoader, ASoundSaveComesBackWhole) {
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  const std::string bp =
      List({Item(101, 1, 150), Item(201, 2, 400), Item(301, 3, 390), Item(1201, 12, 100),
            Item(1101, 11, 250), Item(1302, 13, 1), kNoArmor, Item(1201, 12, 250)});
  const std::string wh = List({Item(2101, 21, 1), Item(401, 4, 12)});
  const auto loaded = SaveLoader::Load(catalog, bp, wh);
  EXPECT_FALSE(loaded.damaged);
  EXPECT_FALSE(loaded.keepBPData);
  EXPECT_FALSE(loaded.keepWHData);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  EXPECT_EQ(loaded.nowUseMainWeapon->itemIndex, 101);
  EXPECT_EQ(loaded.nowUseMainWeapon->durability, 150);
  EXPECT_EQ(loaded.nowUseSupWeapon->itemIndex, 201);
  EXPECT_EQ(loaded.nowUseHandGun->itemIndex, 301);
  EXPECT_EQ(loaded.nowUseHandGun->durability, 390);
  EXPECT_EQ(loaded.nowUseBodyArmor->itemIndex, 1201);
  EXPECT_EQ(loaded.nowUseBodyArmor->durability, 100);
  EXPECT_EQ(loaded.nowUseHeadArmor->itemIndex, 1101);
  EXPECT_EQ(loaded.nowUseHeadArmor->durability, 250);
  // A saved placeholder in the backpack is kept as the armour placeholder.
  EXPECT_EQ(Indices(loaded.backpackItems), (std::vector<int>{1302, -1, 1201}));
  // Outside the slots nothing says which placeholder is meant, so an empty record in the backpack
  // becomes armour.
  EXPECT_NE(std::dynamic_pointer_cast<ArmorItemData>(loaded.backpackItems[1]), nullptr);
  // The same armour index also sits in the body slot with 100, so this shows that the two pieces
  // keep separate wear.
  EXPECT_EQ(loaded.backpackItems[2]->durability, 250);
  EXPECT_EQ(Indices(loaded.wareHourseItems), (std::vector<int>{2101, 401}));
  EXPECT_EQ(loaded.wareHourseItems[1]->durability, 12);
}

// The five saved records are identical, so the place alone makes the first three weapons and the
// last two armour. Empty slots are a normal state and do not count as damage.
TEST(SaveLoader, EmptySlotsAreTheRightPlaceholders) {
  const ItemCatalog catalog = MakeCatalog();
  const auto loaded =
      SaveLoader::Load(catalog, List({kNoGun, kNoGun, kNoGun, kNoArmor, kNoArmor}), "[]");
  EXPECT_FALSE(loaded.damaged);
  for (const auto& gun : {loaded.nowUseMainWeapon, loaded.nowUseSupWeapon, loaded.nowUseHandGun}) {
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->itemName, "无武器");
  }
  for (const auto& armor : {loaded.nowUseBodyArmor, loaded.nowUseHeadArmor}) {
    ASSERT_TRUE(armor);
    EXPECT_EQ(armor->itemName, "无护甲");
  }
}

// One damaged save together with what loading it should give. The slot indices follow the save
// order, with -1 for an empty slot.
struct DamageCase {
  const char* what;
  // No value means that the text was never stored, which is a different case from a stored text
  // that can't be read.
  std::optional<std::string> bp, wh;
  std::vector<int> slots;  // main, secondary, handgun, body armour, helmet
  std::vector<int> backpack, warehouse;
  // Expected values of the two keep flags, one for each stored text.
  bool keepBP, keepWH;
  bool starting = false;  // the equipment of a new game
};

TEST(SaveLoader, DamagedSavesRecoverWhatCanBeRevived) {
  // A sound set of equipment with an empty secondary slot, for the cases where the backpack text
  // is not what is damaged.
  const std::string sound5 = List(
      {Item(101, 1, 150), kNoGun, Item(301, 3, 400), Item(1201, 12, 400), Item(1101, 11, 400)});
  const std::string wh = List({Item(2101, 21, 1)});
  // If nothing can be read from the backpack text, the new-game equipment is given: weapon 101 and
  // four empty slots. A readable item in the wrong slot is not lost but appended to the warehouse
  // in slot order, so 301 and 102 follow 2101. Items whose index or kind the catalog can't place
  // are dropped, and a short list leaves its remaining slots empty. Moving or dropping something
  // from a text sets that text's keep flag.
  const std::vector<DamageCase> cases = {
      {"BPData not JSON",
       std::string("[{\"itemIndex\":101,"),
       wh,
       {101, -1, -1, -1, -1},
       {},
       {2101},
       true,
       false,
       true},
      {"WHData not JSON",
       sound5,
       std::string("garbage"),
       {101, -1, 301, 1201, 1101},
       {},
       {},
       false,
       true},
      {"BPData an object",
       std::string("{\"itemIndex\":101}"),
       wh,
       {101, -1, -1, -1, -1},
       {},
       {2101},
       true,
       false,
       true},
      {"BPData with three elements",
       List({Item(101, 1, 9), kNoGun, Item(301, 3, 9)}),
       wh,
       {101, -1, 301, -1, -1},
       {},
       {2101},
       true,
       false},
      {"BPData empty list",
       std::string("[]"),
       wh,
       {101, -1, -1, -1, -1},
       {},
       {2101},
       true,
       false,
       true},
      {"armour in the main-weapon slot",
       List({Item(1201, 12, 200), kNoGun, kNoGun, kNoArmor, kNoArmor, Item(1401, 14, 1)}),
       wh,
       {-1, -1, -1, -1, -1},
       {1401},
       {2101, 1201},
       true,
       false},
      {"handgun in the secondary slot, rifle in the handgun slot",
       List({kNoGun, Item(301, 3, 5), Item(102, 1, 6), kNoArmor, kNoArmor}),
       wh,
       {-1, -1, -1, -1, -1},
       {},
       {2101, 301, 102},
       true,
       false},
      {"helmet and body armour swapped",
       List({kNoGun, kNoGun, kNoGun, Item(1101, 11, 400), Item(1201, 12, 400)}),
       wh,
       {-1, -1, -1, -1, -1},
       {},
       {2101, 1101, 1201},
       true,
       false},
      {"ammunition in the helmet slot",
       List({kNoGun, kNoGun, kNoGun, kNoArmor, Item(1303, 13, 1)}),
       wh,
       {-1, -1, -1, -1, -1},
       {},
       {2101, 1303},
       true,
       false},
      {"index the table no longer has",
       List({Item(108, 1, 400), kNoGun, kNoGun, kNoArmor, kNoArmor, Item(1499, 14, 1),
             Item(1401, 14, 1)}),
       List({Item(2199, 21, 1), Item(2101, 21, 1)}),
       {-1, -1, -1, -1, -1},
       {1401},
       {2101},
       true,
       true},
      {"unreadable elements",
       List({"7", kNoGun, kNoGun, kNoArmor, kNoArmor, "\"x\"", Item(1302, 13, 1)}),
       List({"[]", Item(2101, 21, 1)}),
       {-1, -1, -1, -1, -1},
       {1302},
       {2101},
       true,
       true},
      {"a kind in no group",
       List({Item(950, 9, 1), kNoGun, kNoGun, kNoArmor, kNoArmor, Item(950, 9, 1)}),
       wh,
       {-1, -1, -1, -1, -1},
       {},
       {2101},
       true,
       false},
      {"only BPData stored",
       sound5,
       std::nullopt,
       {101, -1, 301, 1201, 1101},
       {},
       {},
       false,
       false},
      {"only WHData stored",
       std::nullopt,
       wh,
       {101, -1, -1, -1, -1},
       {},
       {2101},
       false,
       false,
       true},
  };
  const ItemCatalog catalog = MakeCatalog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // An absent text is handed on as no value. Loading then still counts as damaged, but the keep
    // flag for that text stays false, whereas unreadable text such as garbage sets it.
    const auto loaded =
        SaveLoader::Load(catalog, c.bp ? std::optional<std::string_view>(*c.bp) : std::nullopt,
                         c.wh ? std::optional<std::string_view>(*c.wh) : std::nullopt);
    EXPECT_TRUE(loaded.damaged);
    EXPECT_FALSE(loaded.problems.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "数据错误"));
    EXPECT_EQ(loaded.keepBPData, c.keepBP);
    // With nothing of the equipment left, the equipment of a new game.
    EXPECT_EQ(loaded.startingEquipment, c.starting);
    EXPECT_EQ(loaded.keepWHData, c.keepWH);
    const std::vector<int> slots = {
        loaded.nowUseMainWeapon->itemIndex, loaded.nowUseSupWeapon->itemIndex,
        loaded.nowUseHandGun->itemIndex, loaded.nowUseBodyArmor->itemIndex,
        loaded.nowUseHeadArmor->itemIndex};
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(Indices(loaded.backpackItems), c.backpack);
    EXPECT_EQ(Indices(loaded.wareHourseItems), c.warehouse);
    // Whatever happened, every slot holds a record of its own class.
    EXPECT_EQ(loaded.nowUseHandGun->itemIndex == -1 ? "无武器" : "P92",
              loaded.nowUseHandGun->itemName);
    // The names can be fixed because 301 and 1101 are the only real items these cases leave in the
    // handgun and helmet slots.
    EXPECT_EQ(loaded.nowUseHeadArmor->itemIndex == -1 ? "无护甲" : "一级头盔",
              loaded.nowUseHeadArmor->itemName);
  }
}

// Armour found in the main-weapon slot moves to the warehouse with its saved 123. A plain copy on
// the way would have reset it to 400.
TEST(SaveLoader, AMovedItemKeepsItsDurability) {
  const ItemCatalog catalog = MakeCatalog();
  const auto loaded = SaveLoader::Load(
      catalog, List({Item(1201, 12, 123), kNoGun, kNoGun, kNoArmor, kNoArmor}), "[]");
  ASSERT_EQ(loaded.wareHourseItems.size(), 1u);
  EXPECT_EQ(loaded.wareHourseItems[0]->durability, 123);
  EXPECT_NE(std::dynamic_pointer_cast<ArmorItemData>(loaded.wareHourseItems[0]), nullptr);
}

TEST(SaveLoader, AnOldTableIndexIsNamedInTheLog) {
  LogCapture log;
  const ItemCatalog catalog = MakeCatalog();
  // The sixth element is a backpack item whose index the catalog does not have. It can't be
  // revived, so the log line with its number is the trace that remains.
  SaveLoader::Load(catalog, List({kNoGun, kNoGun, kNoGun, kNoArmor, kNoArmor, Item(1499, 14, 1)}),
                   "[]");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "1499"));
}

// Found by fuzzing: an empty-slot record carrying a real kind came back as the armour
// placeholder with its durability reset, so the save changed each time it was written.
TEST(SaveLoader, EmptySlotRecordsWithARealKindReadBackTheSame) {
  const ItemCatalog catalog = MakeCatalog();
  // Index -1 outranks the saved kind. The second slot holds an empty record of an armour kind and
  // the helmet slot one of a handgun kind, yet each becomes the placeholder its place calls for
  // and nothing moves to the warehouse.
  const std::string bp = List({Item(-1, 1, 5), Item(-1, 12, 7), kNoGun, kNoArmor, Item(-1, 3, 9),
                               Item(-1, 1, 5), Item(1401, 14, 1)});
  const std::string wh = List({Item(-1, 21, 3), Item(2101, 21, 1)});
  LogCapture log;
  const auto loaded = SaveLoader::Load(catalog, bp, wh);
  EXPECT_FALSE(loaded.damaged) << "an empty record holds nothing that could be lost";
  EXPECT_EQ(loaded.nowUseMainWeapon->itemIndex, -1);
  EXPECT_EQ(loaded.nowUseMainWeapon->durability, 0);
  EXPECT_EQ(loaded.nowUseSupWeapon->itemName, "无武器");
  EXPECT_EQ(loaded.nowUseHeadArmor->itemName, "无护甲");
  // Empty records in the backpack and the warehouse are kept as entries, not removed, so the lists
  // keep their length.
  EXPECT_EQ(Indices(loaded.backpackItems), (std::vector<int>{-1, 1401}));
  EXPECT_EQ(loaded.backpackItems[0]->durability, 0);
  EXPECT_EQ(loaded.backpackItems[0]->itemName, "无护甲");
  EXPECT_EQ(Indices(loaded.wareHourseItems), (std::vector<int>{-1, 2101}));

  // Puts the parts back in save order, the five slots first and then the backpack, because the
  // writer knows nothing about slots and simply writes the list it is given.
  std::vector<ItemPtr> list = {loaded.nowUseMainWeapon, loaded.nowUseSupWeapon,
                               loaded.nowUseHandGun, loaded.nowUseBodyArmor,
                               loaded.nowUseHeadArmor};
  list.insert(list.end(), loaded.backpackItems.begin(), loaded.backpackItems.end());
  const std::string bpAgain = SaveCodec::WriteList(list);
  const std::string whAgain = SaveCodec::WriteList(loaded.wareHourseItems);
  // The second round is compared with the text written after the first load, not with the starting
  // text. The first load already changes records, for example from kind 1 and durability 5 to -1
  // and 0; from then on the text must stay the same.
  const auto again = SaveLoader::Load(catalog, bpAgain, whAgain);
  std::vector<ItemPtr> listAgain = {again.nowUseMainWeapon, again.nowUseSupWeapon,
                                    again.nowUseHandGun, again.nowUseBodyArmor,
                                    again.nowUseHeadArmor};
  listAgain.insert(listAgain.end(), again.backpackItems.begin(), again.backpackItems.end());
  EXPECT_EQ(SaveCodec::WriteList(listAgain), bpAgain);
  EXPECT_EQ(SaveCodec::WriteList(again.wareHourseItems), whAgain);
}

// A null pointer is logged and written as an empty record. If it were skipped, item 301 would move
// from third to second place and load into the secondary slot instead of the handgun slot.
TEST(SaveCodec, ANullEntryKeepsTheLaterPlaces) {
  const ItemCatalog catalog = MakeCatalog();
  LogCapture log;
  const json list = json::parse(
      SaveCodec::WriteList({catalog.GetGunByIndex(101), nullptr, catalog.GetGunByIndex(301)}));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]["itemIndex"], -1);
  EXPECT_EQ(list[1]["itemType"], -1);
  EXPECT_EQ(list[2]["itemIndex"], 301);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "数据错误"));
}

}  // namespace
