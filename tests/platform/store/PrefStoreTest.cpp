/*
 * Checks the preference store against real files: each test opens a `PrefStore` on a scratch
 * folder, changes values, flushes, then opens a second store or reads the raw bytes to see what
 * reached the disk. Damaged input, unreadable files and failed write steps are tables of cases run
 * through parameterized tests, with `FaultyFileSystem` standing between the store and the disk
 * where an error has to be provoked. The last group forks real processes that write at once or are
 * killed in the middle of a write, and then looks for a file that is torn or older than a finished
 * flush. A `LogCapture` has to exist before the call whose messages are checked, so it is often
 * made just before the store.
 */
#include "platform/store/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PrefsText.h"
#include "support/FaultyFileSystem.h"
#include "support/ScratchFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that comparisons are byte for byte. A file that does not exist gives an
// empty string, not an error.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content. The stream closes on return, so a store opened on the next line sees
// the full text.
void Spit(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own `scratch_` and no
// `prefs.json` from a neighbour.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in `SetUp` makes GoogleTest skip the test body, so no test runs with an
    // unset `dir_`.
    ASSERT_TRUE(scratch_.Made());
    dir_ = scratch_.Path();
    Log::SetEcho(false);
  }
  // The echo switch is a static setting that outlives the fixture, so it is turned on again for
  // the tests that follow.
  void TearDown() override { Log::SetEcho(true); }
  ScratchFolder scratch_{"store"};
  fs::path dir_;
};

TEST_F(PrefStoreTest, RoundTripKeepsBothKindsAcrossReopen) {
  // Holds characters JSON must escape (quote, backslash, newline, tab), text that itself looks
  // like JSON, and multi-byte UTF-8.
  const std::string tricky = "引号\"反斜杠\\换行\n制表\t{\"json\":[1]} 金钱不足！";
  {
    PrefStore store(dir_);
    store.SetInt("coinNum", 123456);
    store.SetInt("negative", -42);
    store.SetInt("max", INT_MAX);
    store.SetInt("min", INT_MIN);
    store.SetInt("zero", 0);
    store.SetString("BPData", tricky);
    store.SetString("empty", "");
    store.SetString("语言", "中文");
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.Dirty());
  }
  PrefStore reopened(dir_);
  EXPECT_FALSE(reopened.MovedAside().has_value());
  EXPECT_EQ(reopened.GetInt("coinNum"), 123456);
  EXPECT_EQ(reopened.GetInt("negative"), -42);
  EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
  EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
  // The default of 7 tells a stored 0 apart from a missing key, which would answer 7.
  EXPECT_EQ(reopened.GetInt("zero", 7), 0);
  EXPECT_EQ(reopened.GetString("BPData"), tricky);
  EXPECT_TRUE(reopened.HasKey("empty"));
  // An empty string that was stored counts as a value, so the default must not replace it.
  EXPECT_EQ(reopened.GetString("empty", "default"), "");
  EXPECT_EQ(reopened.GetString("语言"), "中文");

  // The file is a plain JSON object a person can read and edit.
  const nlohmann::json doc = nlohmann::json::parse(Slurp(dir_ / "prefs.json"));
  ASSERT_TRUE(doc.is_object());
  // Five integers and three strings were set, and nothing else may be written beside them.
  EXPECT_EQ(doc.size(), 8u);
  EXPECT_EQ(doc.at("coinNum").get<int>(), 123456);
  EXPECT_EQ(doc.at("BPData").get<std::string>(), tricky);
  // JSON escapes the newline inside `tricky`, so a raw newline can only come from the layout of
  // the file.
  EXPECT_NE(Slurp(dir_ / "prefs.json").find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

// A getter answers its default in two cases: the key is missing, or it holds a value of the other
// kind. `HasKey` tells them apart.
TEST_F(PrefStoreTest, DefaultsForMissingKeysAndForTheOtherKind) {
  PrefStore store(dir_);
  EXPECT_FALSE(store.HasKey("voiceSwtich"));
  EXPECT_EQ(store.GetInt("voiceSwtich", 1), 1);
  EXPECT_EQ(store.GetInt("voiceSwtich"), 0);
  EXPECT_EQ(store.GetString("lang", "zh"), "zh");
  EXPECT_EQ(store.GetString("lang"), "");

  store.SetInt("number", 5);
  store.SetString("text", "五");
  EXPECT_TRUE(store.HasKey("number"));
  EXPECT_TRUE(store.HasKey("text"));
  EXPECT_EQ(store.GetString("number", "fallback"), "fallback");
  EXPECT_EQ(store.GetInt("text", -3), -3);

  // A key changes kind when set with the other kind.
  store.SetString("number", "now text");
  EXPECT_EQ(store.GetString("number"), "now text");
  EXPECT_EQ(store.GetInt("number", 9), 9);

  // The delete comes after the key's last change and before the flush, so the reopened store shows
  // that the removal reaches the disk and that the other key stays.
  store.DeleteKey("number");
  EXPECT_FALSE(store.HasKey("number"));
  ASSERT_TRUE(store.Flush());
  PrefStore reopened(dir_);
  EXPECT_FALSE(reopened.HasKey("number"));
  EXPECT_EQ(reopened.GetString("text"), "五");
}

TEST_F(PrefStoreTest, WritesAreBufferedUntilFlush) {
  PrefStore store(dir_);
  store.SetInt("a", 1);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
  ASSERT_TRUE(store.Flush());
  ASSERT_TRUE(fs::exists(dir_ / "prefs.json"));
  // Taken after the first flush and compared at the end with "not earlier", because two quick
  // writes can carry the same time stamp.
  const auto firstWrite = fs::last_write_time(dir_ / "prefs.json");

  // Setting the same value again changes nothing and writes nothing.
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Dirty());
  store.SetInt("a", 2);
  EXPECT_TRUE(store.Dirty());
  // A second store on the same folder reads only what is on disk, so it answers 1 while the first
  // store already holds 2.
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 1) << "nothing reaches the disk before Flush";
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 2);
  EXPECT_GE(fs::last_write_time(dir_ / "prefs.json"), firstWrite);
}

TEST_F(PrefStoreTest, LargeIntegersInTheFileAreKeptAndSaturated) {
  // Both large numbers fit in 64 bits but not in an `int`, so `GetInt` has to clamp them to
  // `INT_MAX` and `INT_MIN`.
  Spit(dir_ / "prefs.json", R"({"big": 5000000000, "small": -5000000000, "ok": 3})");
  PrefStore store(dir_);
  ASSERT_FALSE(store.MovedAside().has_value());
  EXPECT_EQ(store.GetInt("big"), INT_MAX);
  EXPECT_EQ(store.GetInt("small"), INT_MIN);
  // Changing another key forces a rewrite of the whole file. If the clamped value were what is
  // stored, "big" would come back as 2147483647.
  store.SetInt("ok", 4);
  ASSERT_TRUE(store.Flush());
  const nlohmann::json doc = nlohmann::json::parse(Slurp(dir_ / "prefs.json"));
  EXPECT_EQ(doc.at("big").get<long long>(), 5000000000LL) << "untouched keys keep their value";
}

// What a damaged file gives back: every key whose value can be read keeps it.
struct DamagedCase {
  const char* label;
  // A `std::string` rather than a C string, because one case has a NUL byte in the middle.
  std::string content;
  std::map<std::string, std::string> kept;  // key -> its value as JSON text afterwards
  // `lost` names keys whose value could not be read at all, `repaired` those whose text was kept
  // with changes. Both are compared as lists, so their order counts.
  std::vector<std::string> lost;
  std::vector<std::string> repaired;
  // Most rows describe damage and rely on this default. A row whose file must open without
  // complaint names `Sound` itself.
  PrefStore::OpenState state = PrefStore::OpenState::Recovered;
};

// `Nested(2)` gives `[[]]`. The table uses a depth of 100000, at which a reader that calls itself
// for each level could run out of stack.
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

std::vector<DamagedCase> DamagedCases() {
  using S = PrefStore::OpenState;
  // JSON text including its outer quotes, so the same string serves as the input and as the
  // expected `JsonText`.
  const std::string bp = R"("[{\"itemIndex\":101,\"itemType\":1,\"durability\":80}]")";
  // A text cut short keeps what came before the cut and counts as repaired, but a number cut short
  // is lost: `12` at the end of the file may be the start of a longer number. Each invalid UTF-8
  // byte becomes one U+FFFD, so `\xff\xfe` turns into two. With a duplicate key the last value
  // wins, and the state is `Recovered` although both lists stay empty. The row with the NUL passes
  // an explicit length, since construction from a plain literal would stop at that byte.
  return {
      {"cut_inside_a_string",
       "{\n  \"coinNum\": 40000,\n  \"BPData\": \"[{\\\"itemIndex\\\":101,",
       {{"coinNum", "40000"}, {"BPData", R"("[{\"itemIndex\":101,")"}},
       {},
       {"BPData"}},
      {"cut_after_a_key", "{\n  \"coinNum\": 7,\n  \"lang\": ", {{"coinNum", "7"}}, {"lang"}, {}},
      {"cut_inside_a_number", "{\n  \"a\": 1,\n  \"coinNum\": 12", {{"a", "1"}}, {"coinNum"}, {}},
      {"nul_inside_a_string",
       std::string("{\"lang\": \"z\0h\", \"coinNum\": 5}",
                   sizeof("{\"lang\": \"z\0h\", \"coinNum\": 5}") - 1),
       {{"lang", "\"z\\u0000h\""}, {"coinNum", "5"}},
       {},
       {"lang"}},
      {"bad_utf8",
       "{\"name\": \"ok\xff\xfe\", \"coinNum\": 9}",
       {{"name", "\"ok\xEF\xBF\xBD\xEF\xBF\xBD\""}, {"coinNum", "9"}},
       {},
       {"name"}},
      {"bad_escape", R"({"s": "a\qb", "n": 1})", {{"s", R"("a\\qb")"}, {"n", "1"}}, {}, {"s"}},
      {"lone_surrogate", R"({"s": "\ud800x"})", {{"s", "\"\xEF\xBF\xBDx\""}}, {}, {"s"}},
      {"bom", "\xEF\xBB\xBF{\"coinNum\": 3}", {{"coinNum", "3"}}, {}, {}, S::Sound},
      {"past_64_bits",
       R"({"coinNum": 99999999999999999999999, "a": -99999999999999999999, "b": 2})",
       {{"coinNum", "99999999999999999999999"}, {"a", "-99999999999999999999"}, {"b", "2"}},
       {},
       {},
       S::Sound},
      {"deep_nesting_under_an_unknown_key",
       "{\"junk\": " + Nested(100000) + ", \"coinNum\": 4}",
       {{"junk", Nested(100000)}, {"coinNum", "4"}},
       {},
       {},
       S::Sound},
      {"other_kinds_are_kept_as_written",
       R"({"f": 1.5, "t": true, "z": null, "o": {"b": [1, "}"]}, "l": [1]})",
       {{"f", "1.5"}, {"t", "true"}, {"z", "null"}, {"o", R"({"b": [1, "}"]})"}, {"l", "[1]"}},
       {},
       {},
       S::Sound},
      {"duplicate_key", R"({"coinNum": 1, "coinNum": 2})", {{"coinNum", "2"}}, {}, {}},
      {"garbage_value_between_members",
       "{\n  \"a\": 1,\n  \"b\": x!,\n  \"c\": \"three\"\n}",
       {{"a", "1"}, {"c", "\"three\""}},
       {"b"},
       {}},
      {"unclosed_array", "{\n  \"a\": 1,\n  \"l\": [1, 2,\n  \"c\": 3\n}", {{"a", "1"}}, {"l"}, {}},
      {"stray_bytes_after_the_object", "{\"a\": 1} trailing", {{"a", "1"}}, {}, {}},
      {"garbage_in_a_file_on_one_line",
       R"({"a": 1, "b": 2x, "c": "three", "d" 4, "e": 5})",
       {{"a", "1"}, {"c", "\"three\""}, {"e", "5"}},
       {"b", "d"},
       {}},
      {"garbage", "\x01\x02not json", {}, {}, {}},
      {"empty", "", {}, {}, {}},
      {"array", "[1, 2, 3]", {}, {}, {}},
      {"number", "42", {}, {}, {}},
      {"sound_save_lists", "{\"BPData\": " + bp + "}", {{"BPData", bp}}, {}, {}, S::Sound},
  };
}

// Joins the fixture's scratch folder with a `DamagedCase` parameter, so each row of the table
// becomes a test of its own.
class DamagedFileTest : public PrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, KeepsEveryValueItCanAndTheFileAsItWas) {
  const DamagedCase& c = GetParam();
  Spit(dir_ / "prefs.json", c.content);
  // Made before the store, because the messages about damage are written while the store opens.
  LogCapture log;
  PrefStore store(dir_);

  EXPECT_EQ(store.Opened().state, c.state);
  for (const auto& [key, json] : c.kept) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.JsonText(key), json) << key;
  }
  EXPECT_EQ(store.Opened().lostKeys, c.lost);
  EXPECT_EQ(store.Opened().repairedKeys, c.repaired);
  // Damage alone does not block writing: the damaged bytes have been copied aside, so the next
  // flush may replace the file.
  EXPECT_FALSE(store.WritesRefused());
  if (c.state == PrefStore::OpenState::Sound) {
    EXPECT_FALSE(store.MovedAside().has_value());
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  } else {
    // A copy of the file as it was lies beside it before anything can overwrite it.
    ASSERT_TRUE(store.MovedAside().has_value());
    // The number is 1 because the folder holds no earlier damaged copy.
    EXPECT_EQ(*store.MovedAside(), dir_ / "prefs.json.damaged-1");
    EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-1"), c.content);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "prefs.json").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged-1"));
    EXPECT_TRUE(store.Dirty()) << "the repaired file replaces the damaged one at the next flush";
  }

  // What was kept survives a write and a reopen, exactly (also what is neither int nor text).
  store.SetInt("added", 11);
  ASSERT_TRUE(store.Flush());
  PrefStore reopened(dir_);
  EXPECT_EQ(reopened.Opened().state, PrefStore::OpenState::Sound) << reopened.Opened().problem;
  EXPECT_EQ(reopened.GetInt("added"), 11);
  for (const auto& [key, json] : c.kept) EXPECT_EQ(reopened.JsonText(key), json) << key;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(DamagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& p) {
                           // GoogleTest needs case names that are unique and made of letters,
                           // digits and underscores, so the labels keep to that.
                           return std::string(p.param.label);
                         });

TEST_F(PrefStoreTest, ValuesOfTheOtherKindsAnswerTheDefaultAndSayTheirKind) {
  Spit(dir_ / "prefs.json", R"({"n": 5, "s": "123456", "f": 2.5, "big": 5000000000})");
  PrefStore store(dir_);
  EXPECT_EQ(store.KindOf("n"), PrefStore::Kind::Int);
  EXPECT_EQ(store.KindOf("s"), PrefStore::Kind::String);
  EXPECT_EQ(store.KindOf("f"), PrefStore::Kind::Other);
  // `None` is the answer for a missing key, while a value that is neither an int nor a string is
  // `Other` and still counts for `HasKey`.
  EXPECT_EQ(store.KindOf("missing"), PrefStore::Kind::None);
  EXPECT_EQ(store.GetInt("s", -1), -1) << "a number written as text is not read as a number";
  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetString("f", "d"), "d");
  EXPECT_EQ(store.GetInt("big"), INT_MAX);
  EXPECT_TRUE(store.HasKey("f"));
}

TEST_F(PrefStoreTest, EachDamagedFileGetsItsOwnName) {
  Spit(dir_ / "prefs.json", "first damage");
  { PrefStore store(dir_); }  // never flushed: the damaged file is still there
  // Opening a damaged file copies it and leaves the original in place. Only a flush replaces it,
  // and this store had none.
  EXPECT_EQ(Slurp(dir_ / "prefs.json"), "first damage");
  Spit(dir_ / "prefs.json", "second damage");
  LogCapture log;
  PrefStore store(dir_);
  ASSERT_TRUE(store.MovedAside().has_value());
  // `damaged-1` is taken by the first copy, so the second gets the next free number and neither
  // overwrites the other.
  EXPECT_EQ(*store.MovedAside(), dir_ / "prefs.json.damaged-2");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-1"), "first damage");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-2"), "second damage");
}

TEST_F(PrefStoreTest, ADirectoryInPlaceOfTheFileIsMovedAside) {
  fs::create_directory(dir_ / "prefs.json");
  LogCapture log;
  PrefStore store(dir_);
  EXPECT_EQ(store.Opened().state, PrefStore::OpenState::NotAFile);
  ASSERT_TRUE(store.MovedAside().has_value());
  // The directory itself now has the aside name. That frees `prefs.json`, so the flush below can
  // put a regular file there.
  EXPECT_TRUE(fs::is_directory(*store.MovedAside()));
  store.SetString("k", "v");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetString("k"), "v");
}

TEST_F(PrefStoreTest, AFileOverTheLimitIsMovedAsideUnread) {
  // Just over the limit: a key the reader could have read, then padding.
  std::string big = "{\"coinNum\": 5, \"pad\": \"";
  // The padding alone is as long as the limit, so with the 23 characters before it and the 2 after
  // it the file is 25 bytes too large.
  big += std::string(PrefStore::kMaxFileBytes, 'x');
  big += "\"}";
  Spit(dir_ / "prefs.json", big);
  LogCapture log;
  PrefStore store(dir_);
  EXPECT_EQ(store.Opened().state, PrefStore::OpenState::TooLarge);
  EXPECT_FALSE(store.HasKey("coinNum"));
  ASSERT_TRUE(store.MovedAside().has_value());
  // The full size shows that the file was set aside whole, not cut at the limit.
  EXPECT_EQ(fs::file_size(*store.MovedAside()), big.size());
  // Unlike a damaged file, which is copied, one that is too large is moved, so the original name
  // is free.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "larger than"));

  // At the limit it is read.
  std::string atLimit = "{\"coinNum\": 5, \"pad\": \"";
  // The 3 stands for the closing quote, the brace and the newline. With 23 characters before the
  // padding, the sum is 23 + (limit - 26) + 3, exactly the limit.
  atLimit += std::string(PrefStore::kMaxFileBytes - atLimit.size() - 3, 'x') + "\"}\n";
  ASSERT_EQ(atLimit.size(), PrefStore::kMaxFileBytes);
  Spit(dir_ / "prefs.json", atLimit);
  EXPECT_EQ(PrefStore(dir_).GetInt("coinNum"), 5);
}

TEST_F(PrefStoreTest, LeftoverTemporaryFilesOfDeadRunsAreRemoved) {
  {
    PrefStore store(dir_);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
  }
  // A process that has ended: a child that exits at once.
  const pid_t dead = ::fork();
  // `_exit` ends the child without running the exit handlers or flushing the buffers it inherited
  // from the test program.
  if (dead == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its process id as a zombie and could pass
  // for a living process.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const fs::path oldShared = dir_ / "prefs.json.tmp";
  const fs::path ofDead = dir_ / ("prefs.json.tmp-" + std::to_string(dead));
  // The parent is sure to be another living process. The test's own id would give the name this
  // store uses for its own writes.
  const fs::path ofLiving = dir_ / ("prefs.json.tmp-" + std::to_string(::getppid()));
  const fs::path unrelated = dir_ / "prefs.json.tmp-notapid";
  // The leftovers hold 2 for "a" and the real file holds 1, so the value read below shows that no
  // leftover was taken for data.
  for (const auto& p : {oldShared, ofDead, ofLiving, unrelated}) Spit(p, "{\"a\": 2, torn");

  LogCapture log;
  PrefStore store(dir_);
  EXPECT_EQ(store.Opened().state, PrefStore::OpenState::Sound);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_FALSE(fs::exists(oldShared));
  EXPECT_FALSE(fs::exists(ofDead));
  EXPECT_TRUE(fs::exists(ofLiving)) << "another running copy may be in the middle of its write";
  EXPECT_TRUE(fs::exists(unrelated));
  // Two removals: the file with the old shared name and the one of the dead child.
  EXPECT_EQ(log.Count(LogLevel::Info, "left by a run that was killed"), 2);
  store.SetInt("a", 3);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 3);
}

TEST_F(PrefStoreTest, TheTemporaryFileIsThisProcesssOwn) {
  PrefStore store(dir_);
  // The process id in the name keeps two programs on one folder from writing into the same
  // temporary file.
  EXPECT_EQ(store.TempPath(), dir_ / ("prefs.json.tmp-" + std::to_string(::getpid())));
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(fs::exists(store.TempPath()));
}

TEST_F(PrefStoreTest, FolderThatCannotBeCreatedFailsFlushWithOneLogLine) {
  // A regular file where a folder is needed: nothing can be created below it, whatever rights the
  // user running the test has.
  Spit(dir_ / "plainfile", "x");
  LogCapture log;
  // Opening does not fail here. The missing folder shows only at `Flush`, and the values can be
  // used in memory until then.
  PrefStore store(dir_ / "plainfile" / "data");
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.Dirty()) << "changes stay pending for a later try";
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot write"), 1) << "a run of failures logs once";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "plainfile"));
  EXPECT_NE(store.LastError().find("cannot create"), std::string::npos) << store.LastError();
}

// A file that exists but cannot be read is not damage: it stays where it is, untouched, and
// nothing is written over it during the run.
struct UnreadableCase {
  const char* label;
  store_test::Fault fault;
  // Part of the system's text for the error number, looked for in `Opened().problem`.
  const char* problem;
};

class UnreadableFileTest : public PrefStoreTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsLeftAloneAndNeverOverwritten) {
  const std::string content = R"({"coinNum": 40000, "BPData": "[]"})";
  Spit(dir_ / "prefs.json", content);
  // Declared before the store so that it outlives it: the store goes on using this object for its
  // file calls after construction.
  store_test::FaultyFileSystem faulty;
  faulty.Arm(GetParam().fault);
  LogCapture log;
  PrefStore store(dir_, faulty);
  faulty.Disarm();  // readable again later in the run: still no write over it

  EXPECT_EQ(store.Opened().state, PrefStore::OpenState::Unreadable);
  EXPECT_NE(store.Opened().problem.find(GetParam().problem), std::string::npos)
      << store.Opened().problem;
  EXPECT_FALSE(store.MovedAside().has_value());
  EXPECT_TRUE(store.WritesRefused());
  // The key is in the file, but the store could not read it and so must not claim to have it.
  EXPECT_FALSE(store.HasKey("coinNum"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "left untouched"));
  // The dangerous case: a program that saw no coins stores 0, and a flush would replace the 40000
  // still on disk.
  store.SetInt("coinNum", 0);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_EQ(Slurp(dir_ / "prefs.json"), content);
  // Exactly one entry in the folder, `prefs.json` itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no copy, no temporary file";
  // This store uses the real file system, as a later run would, and finds the old value.
  EXPECT_EQ(PrefStore(dir_).GetInt("coinNum"), 40000) << "the next run reads it";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"permission",
                                     {store_test::Call::Open, store_test::Target::Prefs, EACCES},
                                     "Permission denied"},
                      UnreadableCase{"io_error_on_read",
                                     {store_test::Call::Read, store_test::Target::Prefs, EIO},
                                     "Input/output error"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& p) { return std::string(p.param.label); });

// Each step of a write made to fail once: the old file stays whole, the temporary file goes,
// the failure is reported with its step, and the next flush succeeds.
struct FlushFaultCase {
  const char* label;
  // Which call fails, on which file, and with which error number.
  store_test::Fault fault;
  const char* step;  // in LastError()
  bool oldFileKept;  // false: the fault came after the new file was in place
};

class FlushFaultTest : public PrefStoreTest,
                       public ::testing::WithParamInterface<FlushFaultCase> {};

TEST_P(FlushFaultTest, OldFileIntactTemporaryGoneFailureReportedNextFlushWorks) {
  const FlushFaultCase& c = GetParam();
  store_test::FaultyFileSystem faulty;
  PrefStore store(dir_, faulty);
  store.SetInt("coinNum", 30000);
  store.SetString("blob", std::string(100000, 'a'));
  // A good first flush puts an old file in place, whose bytes are kept in `before` for the
  // comparison after the failure.
  ASSERT_TRUE(store.Flush());
  const std::string before = Slurp(dir_ / "prefs.json");

  // Armed only after the first flush, so the fault strikes the second one.
  faulty.Arm(c.fault);
  store.SetInt("coinNum", 40000);
  LogCapture log;
  EXPECT_FALSE(store.Flush());
  // Shows that the step was really reached and that the fault struck once, which is why the later
  // flush works without a `Disarm`.
  EXPECT_EQ(faulty.Fired(), 1);
  // The store stays dirty even when the new file is already in place, so the next flush repeats
  // the whole write.
  EXPECT_TRUE(store.Dirty());
  EXPECT_NE(store.LastError().find(c.step), std::string::npos) << store.LastError();
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot write"), 1);
  EXPECT_FALSE(fs::exists(store.TempPath()));
  if (c.oldFileKept) {
    // Byte for byte the old file, since these faults come before the rename puts the new one in
    // place.
    EXPECT_EQ(Slurp(dir_ / "prefs.json"), before);
  } else {
    EXPECT_EQ(PrefStore(dir_).GetInt("coinNum"), 40000);  // whole, never a mix
  }

  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.LastError().empty());
  EXPECT_FALSE(store.Dirty());
  // The end of a run of failures is logged as well, to pair with the single error line at its
  // start.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "written again"));
  PrefStore reopened(dir_);
  EXPECT_EQ(reopened.Opened().state, PrefStore::OpenState::Sound);
  EXPECT_EQ(reopened.GetInt("coinNum"), 40000);
  EXPECT_EQ(reopened.GetString("blob").size(), 100000u);
}

// Opening and flushing the folder come after the rename, so those two rows expect the new content
// on disk although `Flush` reports failure. In the other rows the fault strikes while `prefs.json`
// is still the old file.
INSTANTIATE_TEST_SUITE_P(
    Steps, FlushFaultTest,
    ::testing::Values(FlushFaultCase{"create_refused",
                                     {store_test::Call::Open, store_test::Target::Temp, EACCES},
                                     "cannot create",
                                     true},
                      FlushFaultCase{"disk_full",
                                     {store_test::Call::Write, store_test::Target::Temp, ENOSPC},
                                     "No space left",
                                     true},
                      FlushFaultCase{
                          "short_write_then_disk_full",
                          {store_test::Call::Write, store_test::Target::Temp, ENOSPC, 1, 1},
                          "writing",
                          true},
                      FlushFaultCase{"fsync_of_the_file",
                                     {store_test::Call::Fsync, store_test::Target::Temp, EIO},
                                     "flushing",
                                     true},
                      FlushFaultCase{"close_of_the_file",
                                     {store_test::Call::Close, store_test::Target::Temp, EIO},
                                     "closing",
                                     true},
                      FlushFaultCase{"rename",
                                     {store_test::Call::Rename, store_test::Target::Temp, EXDEV},
                                     "renaming",
                                     true},
                      FlushFaultCase{"fsync_of_the_folder",
                                     {store_test::Call::Fsync, store_test::Target::Folder, EIO},
                                     "flushing the folder",
                                     false},
                      FlushFaultCase{"opening_the_folder",
                                     {store_test::Call::Open, store_test::Target::Folder, EMFILE},
                                     "opening the folder",
                                     false}),
    [](const ::testing::TestParamInfo<FlushFaultCase>& p) { return std::string(p.param.label); });

TEST_F(PrefStoreTest, ADamagedFileThatCannotBeCopiedIsNeverOverwritten) {
  Spit(dir_ / "prefs.json", "{\"coinNum\": 5, broken");
  store_test::FaultyFileSystem faulty;
  // The file can be read, but writing the copy beside it runs out of space.
  faulty.Arm({store_test::Call::Write, store_test::Target::Aside, ENOSPC});
  LogCapture log;
  PrefStore store(dir_, faulty);
  EXPECT_EQ(store.Opened().state, PrefStore::OpenState::Recovered);
  EXPECT_EQ(store.GetInt("coinNum"), 5) << "what was read is still there to play with";
  EXPECT_FALSE(store.MovedAside().has_value());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.damaged-1")) << "no half copy left behind";
  // Without a copy, the damaged file is the only record of what was there, so the store gives up
  // writing for this run.
  EXPECT_TRUE(store.WritesRefused());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be kept aside"));
  store.SetInt("coinNum", 6);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(Slurp(dir_ / "prefs.json"), "{\"coinNum\": 5, broken");
}

TEST_F(PrefStoreTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
  fs::create_directory(dir_ / "prefs.json");
  store_test::FaultyFileSystem faulty;
  // The directory can only be set aside by a rename, so making that fail leaves the name
  // `prefs.json` taken.
  faulty.Arm({store_test::Call::Rename, store_test::Target::Any, EACCES});
  LogCapture log;
  PrefStore store(dir_, faulty);
  EXPECT_FALSE(store.MovedAside().has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json"));
}

// Two copies of a program on one folder, each writing as fast as it can, while a third reads:
// with a temporary file of each process's own, the file is always one whole write.
TEST_F(PrefStoreTest, TwoWritersOnOneFolderNeverLeaveATornFile) {
  constexpr int kFlushes = 150;
  // Runs in a forked child and leaves through `_exit` on both paths. A child that returned from
  // here would carry on with the parent's test code. Status 3 marks a failed flush.
  auto writer = [&](int id) {
    PrefStore store(dir_);
    for (int i = 1; i <= kFlushes; ++i) {
      store.SetInt("writer", id);
      store.SetInt("n", i);
      // Writer 0 fills the text with 'a' and writer 1 with 'b'. The size makes a write long enough
      // for the other processes to meet it halfway.
      store.SetString("blob", std::string(20000, static_cast<char>('a' + id)));
      if (!store.Flush()) ::_exit(3);
    }
    ::_exit(0);
  };
  pid_t children[2];
  for (int id = 0; id < 2; ++id) {
    children[id] = ::fork();
    ASSERT_GE(children[id], 0);
    if (children[id] == 0) writer(id);
  }
  int reads = 0, torn = 0;
  // Collects children that have ended without blocking, and returns true while at least one still
  // runs. `waitpid` with `WNOHANG` answers 0 for a running child, so the reads below can go on
  // meanwhile.
  auto running = [&] {
    int status = 0;
    for (pid_t& c : children) {
      if (c > 0 && ::waitpid(c, &status, WNOHANG) == c) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // A collected id is set to 0 so that it is not waited for again and no longer counts as
        // running.
        c = 0;
      }
    }
    return children[0] > 0 || children[1] > 0;
  };
  while (running()) {
    // Until one of the writers finishes its first flush there is no file to read.
    if (!fs::exists(dir_ / "prefs.json")) continue;
    const PrefsParse parsed = ParsePrefsText(Slurp(dir_ / "prefs.json"));
    ++reads;
    // Each write holds exactly three keys: "writer", "n" and "blob". Fewer would mean that part of
    // the file was missing.
    if (!parsed.sound || parsed.values.size() != 3) ++torn;
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  PrefStore after(dir_);
  EXPECT_EQ(after.Opened().state, PrefStore::OpenState::Sound);
  // Whichever writer came last, its final flush carried n = 150, so the order in which they finish
  // does not matter.
  EXPECT_EQ(after.GetInt("n"), kFlushes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PrefStoreTest, NullStoreKeepsValuesInMemoryOnly) {
  PrefStore store;
  store.SetInt("a", 4);
  // Without a folder there is nothing to write, so `Flush` succeeds and clears the dirty mark
  // while the values stay in memory.
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(store.GetInt("a"), 4);
  EXPECT_TRUE(store.Folder().empty());
}

TEST_F(PrefStoreTest, SharedIsTheNullStoreUntilOneIsSet) {
  EXPECT_TRUE(PrefStore::Shared().Folder().empty());
  PrefStore mine(dir_);
  PrefStore::SetShared(&mine);
  // `SetShared` keeps the pointer it is given, not a copy, so the caller still owns the store.
  EXPECT_EQ(&PrefStore::Shared(), &mine);
  PrefStore::Shared().SetInt("shared", 8);
  EXPECT_EQ(mine.GetInt("shared"), 8);
  // `mine` is a local, so the shared pointer has to be reset before it is destroyed. The checks
  // above are `EXPECT`s, which do not end the test early and skip this line.
  PrefStore::SetShared(nullptr);
  EXPECT_NE(&PrefStore::Shared(), &mine);
  EXPECT_TRUE(PrefStore::Shared().Folder().empty());
}

TEST_F(PrefStoreTest, InvalidUtf8IsReportedAndStillLeavesAReadableFile) {
  LogCapture log;
  PrefStore store(dir_);
  store.SetString("bad", std::string("ok\xff\xfe", 4));
  // The message names the key, so that the caller who passed the bad text can be found.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bad\""));
  ASSERT_TRUE(store.Flush());
  PrefStore reopened(dir_);
  EXPECT_FALSE(reopened.MovedAside().has_value());
  // Only the valid start is compared, which leaves open how the invalid bytes are replaced.
  EXPECT_EQ(reopened.GetString("bad").substr(0, 2), "ok");
}

// A child process writes generation after generation; it is killed at a random moment. Whatever
// the moment, the file must hold one complete generation: every key of one flush agrees, and no
// flush the child finished is lost. Half the kills aim at the write itself: they come within 3 ms
// of the child's temporary file appearing.
void KillDuringWrites(const fs::path& dir, int runs, bool aimAtTheWrite) {
  constexpr int kKeys = 24;
  // Gives each integer key the same number and builds the text from it too, so a file mixed from
  // two generations shows up as a disagreement.
  auto writeGeneration = [](PrefStore& s, int gen) {
    for (int k = 0; k < kKeys; ++k) s.SetInt("k" + std::to_string(k), gen);
    // A large value makes each write long enough to be caught in the middle.
    s.SetString("blob",
                std::string(40000, static_cast<char>('a' + gen % 26)) + std::to_string(gen));
    s.SetInt("gen", gen);
  };
  {
    // Generation 0 is on disk before the first child starts, so there is an old state to fall back
    // on even if a kill comes before the first flush ends.
    PrefStore initial(dir);
    writeGeneration(initial, 0);
    ASSERT_TRUE(initial.Flush());
  }
  // Fixed seeds repeat the same waits and delays on each run, with a different series for each
  // mode. The exact moment of a kill still depends on the scheduler.
  std::mt19937 rng(aimAtTheWrite ? 20240612 : 20240611);
  // The child reports each finished flush through a pipe, so the parent can let it get some
  // writes done (0 to 3) and then kill it at a random moment of the next ones, however fast or
  // slow the machine is.
  std::uniform_int_distribution<int> flushesFirst(0, 3);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  // The generation found after the previous kill. The next child starts from it, so the number on
  // disk may only grow.
  int lastSeen = 0;
  int runsWithProgress = 0;
  for (int run = 0; run < runs; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      PrefStore store(dir);
      // Carries on from what the previous child left, so generation numbers are not used twice by
      // finished flushes.
      const int start = store.GetInt("gen");
      // Lets the child end by itself if the parent fails before it can kill it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      for (int gen = start + 1; std::chrono::steady_clock::now() < deadline; ++gen) {
        writeGeneration(store, gen);
        // The byte is sent only after `Flush` has returned true. A kill between the two leaves the
        // disk ahead of the count, which is why the parent checks for "at least".
        if (store.Flush()) {
          const char done = 1;
          if (::write(pipeFds[1], &done, 1) != 1) break;
        }
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    const int waitFor = flushesFirst(rng);
    // The parent has closed its own write end, so if the child dies early `read` returns 0 and the
    // loop ends instead of hanging. The check of `seen` after the kill then reports it.
    int seen = 0;
    char byte = 0;
    while (seen < waitFor && ::read(pipeFds[0], &byte, 1) == 1) ++seen;
    if (aimAtTheWrite) {
      const fs::path tmp = dir / ("prefs.json.tmp-" + std::to_string(child));
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      // Polls without sleeping, because the temporary file exists only for a short time. The five
      // seconds bound the wait if the child has stopped writing.
      while (!fs::exists(tmp) && std::chrono::steady_clock::now() < giveUp) {
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // The child must be collected before the store is opened: only then is its process id free,
    // and its temporary file can be recognised as left by a dead run.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_EQ(seen, waitFor) << "run " << run << ": the child stopped writing";
    // Confirms that the signal ended the child, not its own deadline.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    PrefStore after(dir);
    ASSERT_EQ(after.Opened().state, PrefStore::OpenState::Sound)
        << "run " << run << ": the file was torn: " << after.Opened().problem;
    ASSERT_FALSE(log.Contains(LogLevel::Error, ""));
    const int gen = after.GetInt("gen", -1);
    // If the last run left generation 10 and the child reported 2 flushes, it finished 11 and 12,
    // so the disk must hold at least 12. A higher number is fine: the child may have finished more
    // before the kill.
    ASSERT_GE(gen, lastSeen + waitFor) << "run " << run << ": a finished flush was lost";
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(after.GetInt("k" + std::to_string(k), -1), gen) << "run " << run << " key " << k;
    }
    // The fill letter and the number at the end both follow from `gen`, so the large value must
    // belong to the same generation and have its full length.
    ASSERT_EQ(after.GetString("blob"),
              std::string(40000, static_cast<char>('a' + gen % 26)) + std::to_string(gen));
    // The killed child's temporary file is gone once a new run has opened the store.
    ASSERT_FALSE(fs::exists(dir / ("prefs.json.tmp-" + std::to_string(child))));
    // Counts the runs in which the child got something to disk. With 150 runs, more than 50 must
    // do so.
    if (gen > lastSeen) ++runsWithProgress;
    lastSeen = gen;
  }
  // Some kills must have landed after the child wrote something, or nothing was tested.
  EXPECT_GT(runsWithProgress, runs / 3);
}

// 150 kills each keep the suite quick; RAIDLINE_STORE_KILLS=1000 runs a larger campaign by hand.
int Kills() {
  const char* v = std::getenv("RAIDLINE_STORE_KILLS");
  // `atoi` gives 0 for text that is not a number, so such a value, like 0 or a negative one, falls
  // back to 150.
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 150;
}

// Kills after a random delay from the last awaited flush, so they can land anywhere in the cycle,
// also between two writes.
TEST_F(PrefStoreTest, KillDuringWritesLeavesOldOrNewStateNeverAMix) {
  KillDuringWrites(dir_, Kills(), false);
}

// Waits for the child's temporary file before the random delay, which moves more of the kills into
// the write, the flush to disk and the rename.
TEST_F(PrefStoreTest, KillJustAfterTheTemporaryFileAppearsLeavesOldOrNewState) {
  KillDuringWrites(dir_, Kills(), true);
}

}  // namespace
}  // namespace platform
