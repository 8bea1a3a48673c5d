/*
 * Checks how the language table is parsed, how the manager picks, stores and switches the
 * language, and how labels, pictures and item names follow it. The parsing tests hand text
 * straight to ParseTable. The others use a fixture that gives them an asset folder, a publisher
 * channel and a fresh manager, and they write the table before the manager is first used, because
 * it reads the file once. Labels and pictures take up a new language on a frame, so those tests
 * call Step between a change and its check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/items/GunItemData.h"
#include "core/items/ItemDisplayName.h"
#include "core/localization/LocalizationImage.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "platform/assets/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using platform::LogLevel;

namespace {

// There is no line break after the last row, so a test that appends rows must begin with one. The
// blanks at the start of both hint.ammo texts belong to the texts and have to survive parsing.
constexpr const char* kTable =
    "menu.start=开始游戏=Start\n"
    "menu.shop=武器商店=Weapon Shop\n"
    "hint.ammo=   弹药不足！=   Out of ammo!";

// ---------------------------------------------------------------- parsing, no scene at all

struct GoodCase {
  // This also becomes the last part of the test's name, where GoogleTest allows only letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::vector<std::tuple<std::string, std::string, std::string>> rows;  // key, zh, en
};

void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ParseGood, ReadsEveryRow) {
  const GoodCase& c = GetParam();
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(c.text);
  ASSERT_TRUE(r.usable) << r.error;
  // Rows are counted from 1, so 0 means that no row was bad.
  EXPECT_EQ(r.badRow, 0);
  // The loop below looks only for the expected keys, so it is the two sizes that catch a row too
  // many.
  EXPECT_EQ(r.dic1.size(), c.rows.size());
  EXPECT_EQ(r.dic2.size(), c.rows.size());
  for (const auto& [key, zh, en] : c.rows) {
    ASSERT_TRUE(r.dic1.contains(key)) << key;
    EXPECT_EQ(r.dic1.at(key), zh) << key;
    EXPECT_EQ(r.dic2.at(key), en) << key;
  }
}

// Fields are what lies between the equals signs, even when that is nothing: "a==A" has three
// fields with an empty Chinese text. "a=甲=A=extra=more" has five, and the last two are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseGood,
    ::testing::Values(
        GoodCase{"ThreeFields", "a=甲=A\nb=乙=B", {{"a", "甲", "A"}, {"b", "乙", "B"}}},
        GoodCase{"FourthFieldIgnored", "a=甲=A=extra=more", {{"a", "甲", "A"}}},
        GoodCase{"CrLfLeavesNoCarriageReturn",
                 "a=甲=A\r\nb=乙=B\r\n",
                 {{"a", "甲", "A"}, {"b", "乙", "B"}}},
        GoodCase{"TrailingLineBreak", "a=甲=A\n", {{"a", "甲", "A"}}},
        GoodCase{"BlankLinesSkipped", "a=甲=A\n\n\nb=乙=B", {{"a", "甲", "A"}, {"b", "乙", "B"}}},
        GoodCase{"EmptyTextsAllowed", "a==A\nb=乙=", {{"a", "", "A"}, {"b", "乙", ""}}},
        GoodCase{"BlanksAndFullWidthVerbatim",
                 "h=   弹匣子弹不足!= Magazine empty! ",
                 {{"h", "   弹匣子弹不足!", " Magazine empty! "}}},
        GoodCase{
            "KeysAreCaseSensitive", "Key=甲=A\nkey=乙=B", {{"Key", "甲", "A"}, {"key", "乙", "B"}}},
        GoodCase{"EmptyTable", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadCase {
  const char* name;
  const char* text;
  // Counted from 1 over the lines of the text, blank ones included: a good row, a blank line and
  // then a repeated key give 3.
  int badRow;
  const char* errorPart;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseBad, WholeTableUnusable) {
  const BadCase& c = GetParam();
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(c.text);
  EXPECT_FALSE(r.usable);
  EXPECT_EQ(r.badRow, c.badRow);
  EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  // The message has to carry the same row number as badRow, so that the log alone is enough to
  // find the row.
  EXPECT_NE(r.error.find("row " + std::to_string(c.badRow)), std::string::npos) << r.error;
  // Nothing of the table is kept, not even the good rows before the bad one.
  EXPECT_TRUE(r.dic1.empty());
  EXPECT_TRUE(r.dic2.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseBad,
    ::testing::Values(BadCase{"TwoFields", "a=甲=A\nb=乙\nc=丙=C", 2, "has 2 fields"},
                      BadCase{"OneField", "justakey", 1, "has 1 field"},
                      BadCase{"RepeatedKey", "a=甲=A\nb=乙=B\na=丙=C", 3, "repeats the key \"a\""},
                      BadCase{"RepeatedKeyAfterBlankLine", "a=甲=A\n\na=丙=C", 3, "repeats"},
                      BadCase{"BadLastRowAfterCrLf", "a=甲=A\r\nb\r\n", 2, "has 1 field"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParseTable, ErrorQuotesTheRowCutAtACharacter) {
  // The row is 200 letters and 40 characters of three bytes, 320 bytes in all, with no equals sign
  // and so only one field. An error under 200 bytes can therefore hold only part of it.
  std::string longRow(200, 'x');
  for (int i = 0; i < 40; ++i) longRow += "中";
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable("a=甲=A\n" + longRow);
  ASSERT_FALSE(r.usable);
  EXPECT_LT(r.error.size(), 200u);
  EXPECT_NE(r.error.find("xxxx"), std::string::npos);
}

// ---------------------------------------------------------------- the manager in a game world

class LocalizationTest : public TestWorld {
 protected:
  // The manager, the publisher and the resource root are shared by the whole process, so each test
  // sets them up anew and keeps the old root to put back. The "none" channel makes Chinese the
  // language when nothing is stored.
  LocalizationTest() : savedRoot_(platform::Resources::Root()) {
    LocalizationManager::ResetInstance();
    platform::Publisher::Install(std::make_unique<platform::NullPublisher>("none"));
    assets_ = dataFolder() / "assets";
    fs::create_directories(assets_ / "Resources" / "My");
    platform::Resources::SetRoot(assets_);
  }
  ~LocalizationTest() override {
    // The world goes first, so the labels and pictures are gone before the manager they read from
    // is reset.
    DestroyWorld();
    LocalizationManager::ResetInstance();
    platform::Publisher::Install(nullptr);
    platform::Resources::SetRoot(savedRoot_);
  }

  // Binary mode keeps "\n" and "\r\n" as given. The stream is a temporary, so the file is closed
  // by the end of the statement and can be read right after. The manager must not have been used
  // yet, or it keeps the earlier table.
  void WriteTable(const std::string& text) {
    std::ofstream(assets_ / "Resources" / "My" / "lang.txt", std::ios::binary) << text;
  }
  // Has to come before the first use of the manager, since the channel counts only while it looks
  // for its starting language.
  void Channel(const std::string& name) {
    platform::Publisher::Install(std::make_unique<platform::NullPublisher>(name));
  }
  // The Text is added before the LocalizationText that writes to it, and the key is set before the
  // first frame, so the default key is not looked up.
  platform::ui::Text& LabelNode(const std::string& key) {
    platform::Node& n = scene().CreateNode("Label " + key);
    auto* text = n.AddComponent<platform::ui::Text>();
    n.AddComponent<LocalizationText>()->key = key;
    return *text;
  }
  // The first call after a reset makes the manager, so the table, the channel and the stored
  // language must be in place by then.
  static LocalizationManager& Lm() { return LocalizationManager::GetInstance(); }

 private:
  fs::path savedRoot_;
  fs::path assets_;
};

struct ChannelCase {
  const char* channel;
  const char* expectedLang;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << c.channel;
}

class FirstStart : public LocalizationTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(FirstStart, LanguageFollowsTheChannel) {
  WriteTable(kTable);
  Channel(GetParam().channel);
  EXPECT_FALSE(prefs().HasKey("lang"));
  EXPECT_EQ(Lm().language, GetParam().expectedLang);
  // The language picked from the channel is written to the store at once, so a later start finds
  // it there and no longer asks the channel.
  EXPECT_EQ(prefs().GetString("lang"), GetParam().expectedLang);
  const bool zh = std::string(GetParam().expectedLang) == "zh";
  EXPECT_EQ(Lm().GetValue("menu.start"), zh ? "开始游戏" : "Start");
}

// The channel name is compared exactly: "overseas" gives English, while "Overseas" gives Chinese
// just as "none" and "huawei" do.
INSTANTIATE_TEST_SUITE_P(Channels, FirstStart,
                         ::testing::Values(ChannelCase{"overseas", "en"}, ChannelCase{"none", "zh"},
                                           ChannelCase{"huawei", "zh"},
                                           ChannelCase{"Overseas", "zh"}),
                         [](const auto& p) { return std::string(p.param.channel); });

// Each half stores the opposite of what its channel would pick, Chinese with "overseas" and
// English with "none", so neither result can come from the channel.
TEST_F(LocalizationTest, StoredLanguageWinsOverTheChannel) {
  WriteTable(kTable);
  prefs().SetString("lang", "zh");
  Channel("overseas");
  EXPECT_EQ(Lm().language, "zh");
  EXPECT_EQ(Lm().GetValue("menu.shop"), "武器商店");

  // Stands for a new start of the game: the store stays, and the next use of the manager reads it
  // again.
  LocalizationManager::ResetInstance();
  prefs().SetString("lang", "en");
  Channel("none");
  EXPECT_EQ(Lm().GetValue("menu.shop"), "Weapon Shop");
}

TEST_F(LocalizationTest, SetLangIsStoredAndSurvivesARestart) {
  WriteTable(kTable);
  Lm().setLang("en");
  EXPECT_EQ(prefs().GetString("lang"), "en");
  // The store is reopened as well as the manager reset, so "en" has to come from what was saved
  // and not from an object still in memory.
  ReopenStore();
  LocalizationManager::ResetInstance();
  EXPECT_EQ(Lm().language, "en");
  EXPECT_EQ(Lm().GetValue("hint.ammo"), "   Out of ammo!");
}

TEST_F(LocalizationTest, EveryCodeButChineseReadsEnglish) {
  WriteTable(kTable);
  // Only the exact code "zh" reads the Chinese column, so "ZH", "zh-CN" and even the empty code
  // give English.
  for (const char* code : {"en", "fr", "", "ZH", "zh-CN"}) {
    Lm().setLang(code);
    EXPECT_EQ(Lm().GetValue("menu.start"), "Start") << code;
  }
  Lm().setLang("zh");
  EXPECT_EQ(Lm().GetValue("menu.start"), "开始游戏");
}

TEST_F(LocalizationTest, ToggleSwitchesBetweenTheTwo) {
  WriteTable(kTable);
  Lm().setLang("zh");
  Lm().ToggleLang();
  EXPECT_EQ(Lm().language, "en");
  Lm().ToggleLang();
  EXPECT_EQ(Lm().language, "zh");
  // A code that is neither of the two counts as not Chinese, so toggling from "fr" gives "zh" and
  // not "en".
  Lm().setLang("fr");
  Lm().ToggleLang();
  EXPECT_EQ(Lm().language, "zh");
}

TEST_F(LocalizationTest, MissingKeyGivesNothingAndAnEmptyLabel) {
  WriteTable(kTable);
  platform::ui::Text& label = LabelNode("no.such.key");
  // The old text shows that the label is really cleared, and not merely left as it was.
  label.SetText("placeholder");
  for (const char* code : {"zh", "en"}) {
    Lm().setLang(code);
    // With a usable table an unknown key gives no value. With a broken table the key itself comes
    // back, as the BrokenTable tests show, so callers have to expect both.
    EXPECT_FALSE(Lm().GetValue("no.such.key").has_value()) << code;
    Step();
    EXPECT_EQ(label.GetText(), "") << code;
  }
  // An unknown key is no fault of the table: it stays usable and nothing is logged as an error.
  EXPECT_TRUE(Lm().TableUsable());
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(LocalizationTest, LabelsFollowALanguageSwitchOnTheNextFrame) {
  WriteTable(kTable);
  prefs().SetString("lang", "zh");
  platform::ui::Text& start = LabelNode("menu.start");
  platform::ui::Text& shop = LabelNode("menu.shop");
  platform::ui::Text& hint = LabelNode("hint.ammo");
  EXPECT_EQ(start.GetText(), "");  // nothing before it starts
  Step();
  EXPECT_EQ(start.GetText(), "开始游戏");
  EXPECT_EQ(shop.GetText(), "武器商店");
  EXPECT_EQ(hint.GetText(), "   弹药不足！");

  Lm().setLang("en");
  EXPECT_EQ(start.GetText(), "开始游戏");  // not before the next frame
  Step();
  EXPECT_EQ(start.GetText(), "Start");
  EXPECT_EQ(shop.GetText(), "Weapon Shop");
  EXPECT_EQ(hint.GetText(), "   Out of ammo!");

  // The way back is checked too, so a label that followed only its first change would fail here.
  Lm().setLang("zh");
  Step();
  EXPECT_EQ(start.GetText(), "开始游戏");
  EXPECT_EQ(shop.GetText(), "武器商店");
}

TEST_F(LocalizationTest, LabelWinsBackAnOverwrittenText) {
  WriteTable(kTable);
  prefs().SetString("lang", "en");
  platform::ui::Text& start = LabelNode("menu.start");
  Step();
  // The language does not change here, so the label has to check its text on later frames as well.
  // Code that wants another text in such a label must change the key, as the next test does.
  start.SetText("something else");
  Step();
  EXPECT_EQ(start.GetText(), "Start");
}

TEST_F(LocalizationTest, KeyChangedByTheAuthoringDataIsFollowed) {
  WriteTable(kTable);
  prefs().SetString("lang", "zh");
  platform::Node& n = scene().CreateNode("Label");
  auto* text = n.AddComponent<platform::ui::Text>();
  auto* loc = n.AddComponent<LocalizationText>();
  EXPECT_EQ(loc->key, " ");
  Step();
  EXPECT_EQ(text->GetText(), "");  // the default key " " is in no table
  // A new key is taken up on the next frame without any change of language.
  loc->key = "menu.shop";
  Step();
  EXPECT_EQ(text->GetText(), "武器商店");
}

struct BrokenCase {
  const char* name;
  const char* table;  // nullptr: no table file at all
  const char* logPart;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenTable : public LocalizationTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTable, LabelsShowTheirKeys) {
  if (GetParam().table) WriteTable(GetParam().table);
  platform::ui::Text& start = LabelNode("menu.start");
  platform::ui::Text& other = LabelNode("menu.other");
  Step();
  EXPECT_FALSE(Lm().TableUsable());
  // The first row for menu.start is well formed in both broken files, yet the label shows the key,
  // because one bad row makes the whole table unusable.
  EXPECT_EQ(start.GetText(), "menu.start");
  EXPECT_EQ(other.GetText(), "menu.other");
  // Gives the manager one more occasion to read the file: two labels, two frames, a switch of
  // language and a direct lookup must still leave a single error in the log.
  Lm().setLang("en");
  Step();
  EXPECT_EQ(start.GetText(), "menu.start");
  // Any key comes back as itself here, even one that no table ever held.
  EXPECT_EQ(Lm().GetValue("anything"), "anything");
  EXPECT_TRUE(Lm().dic1.empty());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "数据错误"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, GetParam().logPart));
  EXPECT_EQ(log().Count(LogLevel::Error, "数据错误"), 1) << "the table is read once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTable,
    ::testing::Values(BrokenCase{"ShortRow", "menu.start=开始=Start\nmenu.bad=坏",
                                 "row 2 has 2 fields"},
                      BrokenCase{"RepeatedKey", "menu.start=开始=Start\nmenu.start=再来=Again",
                                 "row 2 repeats the key \"menu.start\""},
                      BrokenCase{"NoFile", nullptr, "missing"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocalizationTest, TableIsReadOnce) {
  WriteTable(kTable);
  EXPECT_EQ(Lm().GetValue("menu.start"), "开始游戏");
  // Changes the file behind a manager that has already read it. A second read would give "改了", and
  // only a reset makes the manager take a new file.
  WriteTable("menu.start=改了=Changed");
  EXPECT_EQ(Lm().GetValue("menu.start"), "开始游戏");
  EXPECT_EQ(&Lm(), &LocalizationManager::GetInstance());
}

// ---------------------------------------------------------------- item names

// A record as the item table makes it, without the table: index and own name.
GunItemData Gun(int index, const char* name) {
  GunItemData gun;
  gun.itemIndex = index;
  gun.itemName = name;
  gun.itemType = ItemType::突击步枪;
  return gun;
}

TEST_F(LocalizationTest, AnItemShowsItsEnglishRowInEnglishAndItsOwnNameInChinese) {
  // The Chinese column is not what Chinese shows: the record's own name is.
  WriteTable(std::string(kTable) + "\nitem.107=表里的名字=Blaze AK\nitem.item.107=错=Wrong");
  // The row "item.item.107" catches a prefix put on twice: looking up an already prefixed key
  // would show "Wrong".
  const GunItemData blaze = Gun(107, "赤焰AK");
  const GunItemData plain = Gun(115, "加利尔");  // no row
  GunItemData placeholder;                       // index -1, "无武器"
  Lm().setLang("zh");
  EXPECT_EQ(ItemDisplayName(blaze), "赤焰AK");
  EXPECT_EQ(ItemDisplayName(plain), "加利尔");
  Lm().setLang("en");
  EXPECT_EQ(ItemDisplayName(blaze), "Blaze AK");
  EXPECT_EQ(ItemDisplayName(plain), "加利尔") << "a missing row falls back to the own name";
  // The placeholder's index of -1 has no row either, so it falls back to its own name like the
  // item above.
  EXPECT_EQ(ItemDisplayName(placeholder), "无武器");
  EXPECT_EQ(blaze.itemName, "赤焰AK") << "the record keeps its own name for icons and saves";
  EXPECT_EQ(ItemNameKey(107), "item.107");
  // The key is the prefix and the number as it stands, with no special case for a negative index.
  EXPECT_EQ(ItemNameKey(-1), "item.-1");
  // Every code but "zh" reads English, as the panels do.
  Lm().setLang("fr");
  EXPECT_EQ(ItemDisplayName(blaze), "Blaze AK");
}

// Runs on the same three broken tables as the labels. The manager answers with the key when the
// table is unusable, so the item name has to check for that, or item 101 would show as "item.101"
// instead of "AKM".
TEST_P(BrokenTable, ItemsShowTheirOwnNamesNotKeys) {
  if (GetParam().table) WriteTable(GetParam().table);
  Lm().setLang("en");
  EXPECT_EQ(ItemDisplayName(Gun(101, "AKM")), "AKM");
  EXPECT_EQ(ItemDisplayName(Gun(302, "格洛克17")), "格洛克17");
}

// ---------------------------------------------------------------- pictures

class LocalizationImageTest : public LocalizationTest {
 protected:
  // The tests compare the pointers, so the three sprites have to be separate objects, while their
  // contents do not matter.
  platform::SpritePtr zh_ = std::make_shared<platform::Sprite>("pic/zh", nullptr, 4, 2);
  platform::SpritePtr en_ = std::make_shared<platform::Sprite>("pic/en", nullptr, 4, 2);
  platform::SpritePtr authored_ = std::make_shared<platform::Sprite>("pic/authored", nullptr, 4, 2);

  // The Image starts with a third sprite, so a test can tell a picture left alone from one that
  // was replaced. Both language sprites are set before the first frame.
  platform::ui::Image& Picture() {
    platform::Node& n = scene().CreateNode("Picture");
    auto* image = n.AddComponent<platform::ui::Image>();
    image->SetSprite(authored_);
    auto* loc = n.AddComponent<LocalizationImage>();
    loc->zh = zh_;
    loc->en = en_;
    return *image;
  }
};

TEST_F(LocalizationImageTest, PictureFollowsTheLanguage) {
  WriteTable(kTable);
  prefs().SetString("lang", "en");
  platform::ui::Image& a = Picture();
  platform::ui::Image& b = Picture();
  Step();
  EXPECT_EQ(a.GetSprite(), en_);
  EXPECT_EQ(b.GetSprite(), en_);
  Lm().setLang("zh");
  Step();
  EXPECT_EQ(a.GetSprite(), zh_);
  EXPECT_EQ(b.GetSprite(), zh_);
  Lm().setLang("en");
  Step();
  EXPECT_EQ(a.GetSprite(), en_);
}

// Pictures differ from texts here: a text reads English for every code but "zh", while a picture
// changes only for "zh" and "en". With "fr" the authored sprite stays, and going from "zh" to "de"
// keeps the Chinese one.
TEST_F(LocalizationImageTest, OtherCodesLeaveThePicture) {
  WriteTable(kTable);
  prefs().SetString("lang", "fr");
  platform::ui::Image& a = Picture();
  Step();
  EXPECT_EQ(a.GetSprite(), authored_);
  Lm().setLang("zh");
  Step();
  EXPECT_EQ(a.GetSprite(), zh_);
  Lm().setLang("de");
  Step();
  EXPECT_EQ(a.GetSprite(), zh_);
}

TEST_F(LocalizationImageTest, KeyRemembersTheLanguageApplied) {
  WriteTable(kTable);
  prefs().SetString("lang", "zh");
  platform::Node& n = scene().CreateNode("Picture");
  n.AddComponent<platform::ui::Image>();
  auto* loc = n.AddComponent<LocalizationImage>();
  // In this component the key is no table key: it starts empty and then holds the code of the
  // language last applied.
  EXPECT_EQ(loc->key, "");
  Step();
  EXPECT_EQ(loc->key, "zh");
  Lm().setLang("en");
  Step();
  EXPECT_EQ(loc->key, "en");
}

}  // namespace
