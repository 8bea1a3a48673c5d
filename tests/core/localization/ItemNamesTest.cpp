// The English names of the shipped item table's items in the shipped language table: every item
// has one, each is a real English name, and no row names an item the table does not have.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/items/ItemCatalog.h"
#include "core/items/ItemDisplayName.h"
#include "core/localization/LocalizationManager.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line breaks and UTF-8 bytes as stored. A file that cannot be opened gives an
// empty string, which for the item table then fails the row count in the fixture.
std::string ReadResource(const fs::path& relative) {
  std::ifstream in(fs::path(RAIDLINE_ASSETS_DIR) / "Resources" / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShippedItemNames : public ::testing::Test {
 protected:
  ShippedItemNames() {
    const ItemCatalog::ReadResult read = items_.ReadTable(ReadResource("Data/ItemDataDic.txt"));
    EXPECT_TRUE(read.complete) << read.error;
    EXPECT_GT(read.rowsRead, 80);
    lang_ = LocalizationManager::ParseTable(ReadResource("My/lang.txt"));
    EXPECT_TRUE(lang_.usable) << lang_.error;
  }

  // Every table item's record: index -> own name.
  std::map<int, std::string> Items() const {
    std::map<int, std::string> out;
    // An entry with key -1 is no row of the table and is left out. An index found in two
    // dictionaries is kept once, under the first name.
    auto add = [&out](const auto& dic) {
      for (const auto& entry : dic)
        if (entry.key != -1) out.emplace(entry.key, entry.value.itemName);
    };
    add(items_.gunItemDic);
    add(items_.armorItemDic);
    add(items_.bulletItemDic);
    add(items_.healItemDic);
    add(items_.sellItemDic);
    return out;
  }

  ItemCatalog items_;
  LocalizationManager::ParseResult lang_;
};

TEST_F(ShippedItemNames, EveryItemHasAnEnglishNameAndItsOwnNameAsTheChineseText) {
  const auto items = Items();
  // Guards the loop below: if a dictionary were not gathered in Items, its rows would otherwise go
  // unchecked without a word.
  ASSERT_EQ(items.size(), items_.itemTypeDic.Size()) << "every row of the table is an item";
  std::map<std::string, int> seen;
  for (const auto& [index, name] : items) {
    // For index 107 the key is "item.107".
    const std::string key = ItemNameKey(index);
    const auto en = lang_.dic2.find(key);
    if (en == lang_.dic2.end()) {
      // Goes on after a missing name, so one run lists them all, each with the row to add.
      ADD_FAILURE() << "the item " << index << " \"" << name << "\" has no English name: add \""
                    << key << "=" << name << "=<English>\" to the language table";
      continue;
    }
    EXPECT_EQ(lang_.dic1.at(key), name) << key << ": the Chinese text is the item's own name";
    const std::string& english = en->second;
    EXPECT_FALSE(english.empty()) << key;
    // English: printable ASCII, no blanks at the ends, starting with a letter or a digit.
    for (const char c : english)
      EXPECT_TRUE(c >= 0x20 && c < 0x7f) << key << " \"" << english << "\" is not plain English";
    // isalnum needs a value in the range of unsigned char, and a byte of a UTF-8 character can be
    // negative as a plain char.
    EXPECT_TRUE(!english.empty() && std::isalnum(static_cast<unsigned char>(english.front())))
        << key << " \"" << english << "\"";
    EXPECT_NE(english.back(), ' ') << key;
    // size() counts bytes, which equals characters here because the loop above demands ASCII.
    EXPECT_LE(english.size(), 20u) << key << " \"" << english << "\" is too long for a tile";
    // When the name is already taken, emplace leaves the first entry in place, so the message can
    // give both indexes.
    const auto [other, fresh] = seen.emplace(english, index);
    EXPECT_TRUE(fresh) << "the items " << other->second << " and " << index << " are both \""
                       << english << "\"";
  }
}

TEST_F(ShippedItemNames, NoRowNamesAnItemTheTableLacks) {
  const auto items = Items();
  for (const auto& [key, zh] : lang_.dic1) {
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    if (key.rfind("item.", 0) != 0) continue;
    const std::string rest = key.substr(5);
    // Only digits after the prefix name an item: "item.107" is looked up, while a key with letters
    // there is passed over and never reaches stoi, which would throw on it.
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) continue;
    EXPECT_TRUE(items.contains(std::stoi(rest))) << key << " \"" << zh << "\" is in no item row";
  }
}

}  // namespace
