// The language table the game ships with.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/localization/LocalizationManager.h"

namespace {

// Binary mode keeps the bytes as stored, so a carriage return in the file still reaches the test
// that looks for one. A file that cannot be opened gives an empty string here rather than an
// error, which is why the first test asserts that the text is not empty.
std::string ReadShippedTable() {
  std::ifstream in(std::filesystem::path(RAIDLINE_ASSETS_DIR) / "Resources" / "My" / "lang.txt",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the UTF-8 text holds a character of the CJK blocks (or full-width punctuation).
bool HasChinese(const std::string& s) {
  // Written as i + 2 < size, because size - 2 would wrap round to a huge unsigned number for a
  // text of fewer than two bytes. The characters looked for take three bytes, so the last two
  // positions cannot start one.
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // These lead bytes cover U+3000 to U+9FFF: 中 is E4 B8 AD, so its first byte matches. UTF-8
    // continuation bytes lie between 0x80 and 0xBF and so cannot be mistaken for a lead byte, even
    // though the loop visits each position.
    if (b >= 0xE3 && b <= 0xE9) return true;
    // EF BC begins U+FF00 to U+FF3F; the full-width comma, for example, is EF BC 8C. The second
    // byte is needed because EF also starts unrelated characters, such as the byte order mark EF
    // BB BF.
    if (b == 0xEF && static_cast<unsigned char>(s[i + 1]) == 0xBC) return true;
  }
  return false;
}

TEST(ShippedLanguageTable, IsUsableInTheStrictestReading) {
  const std::string text = ReadShippedTable();
  // Has to stop the test here, since back() further down is undefined on an empty string.
  ASSERT_FALSE(text.empty());
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(text);
  ASSERT_TRUE(r.usable) << r.error;
  // LF only, no empty row, no line break at the end: each row has its three fields as written.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  // A lower bound rather than an exact count, so rows can be added without touching this test.
  EXPECT_GE(r.dic1.size(), 100u);
}

TEST(ShippedLanguageTable, EveryKeyHasBothTexts) {
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(ReadShippedTable());
  ASSERT_TRUE(r.usable) << r.error;
  for (const auto& [key, zh] : r.dic1) {
    // at() throws when the second dictionary lacks a key of the first, so the test fails instead
    // of going on with a made-up empty text.
    const std::string& en = r.dic2.at(key);
    EXPECT_FALSE(zh.empty()) << key;
    EXPECT_FALSE(en.empty()) << key;
    // The language switch names each language in its own script, whatever the current one.
    if (key == "settings.chinese") {
      EXPECT_EQ(zh, "中文");
      EXPECT_EQ(en, "中文");
      // Skips the check for Chinese, which the English column of this one key would fail by
      // design.
      continue;
    }
    EXPECT_FALSE(HasChinese(en)) << key << " has Chinese in its English text: " << en;
    EXPECT_EQ(key.find(' '), std::string::npos) << key;
  }
}

TEST(ShippedLanguageTable, CoversEveryPanel) {
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(ReadShippedTable());
  ASSERT_TRUE(r.usable) << r.error;
  // Only the first dictionary is searched here; that its keys also have an English text is the
  // work of the test above.
  for (const char* key : {"common.return",       "menu.darkZone",
                          "menu.chickenZone",    "menu.rougeZone",
                          "menu.shop",           "menu.market",
                          "menu.warehouse",      "menu.settings",
                          "settings.music",      "settings.sound",
                          "backpack.equipment",  "item.use",
                          "item.takeOff",        "item.toWarehouse",
                          "item.toBackpack",     "item.buyAmmo",
                          "item.sell",           "item.discard",
                          "market.helmet",       "market.bodyArmor",
                          "market.assaultRifle", "market.shotgun",
                          "market.handgun",      "market.sniperRifle",
                          "market.carbine",      "market.smg",
                          "market.lmg",          "market.marksmanRifle",
                          "market.ammo",         "market.medicine",
                          "market.buy",          "shop.title",
                          "hud.backpack",        "hud.map",
                          "hud.reload",          "loading.title",
                          "clear.title",         "clear.tryAgain",
                          "over.title",          "over.revive",
                          "mapChoice.title",     "mapChoice.start",
                          "buff.title",          "buff.unlock",
                          "smallMap.back",       "hint.tapToContinue",
                          "settings.title",      "settings.on",
                          "settings.off",        "settings.chinese",
                          "settings.english",    "common.close",
                          "common.addCoin",      "market.quantity",
                          "market.total",        "shop.getByVideo",
                          "clear.backToMenu",    "clear.rougeMode",
                          "clear.chickenMode",   "clear.darkMode",
                          "over.retry",          "over.backToMenu",
                          "over.darkMode",       "buff.confirm",
                          "teach.move",          "teach.shoot",
                          "menu.title",          "item.close"}) {
    EXPECT_TRUE(r.dic1.contains(key)) << key;
  }
  EXPECT_EQ(r.dic2.at("settings.english"), "English");
  EXPECT_EQ(r.dic1.at("settings.english"), "English");
  // The three dark-zone maps carry the names the map choice writes.
  EXPECT_EQ(r.dic1.at("mapChoice.frontier"), "对峙前线");
  EXPECT_EQ(r.dic1.at("mapChoice.arena"), "死斗竞技场");
  EXPECT_EQ(r.dic1.at("mapChoice.forbiddenZone"), "冰河禁区");
}

}  // namespace
