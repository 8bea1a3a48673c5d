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
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "raidline-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    Log::SetEcho(false);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    Log::SetEcho(true);
  }
  fs::path dir_;
};

TEST_F(PrefStoreTest, RoundTripKeepsBothKindsAcrossReopen) {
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
  EXPECT_EQ(reopened.GetInt("zero", 7), 0);
  EXPECT_EQ(reopened.GetString("BPData"), tricky);
  EXPECT_TRUE(reopened.HasKey("empty"));
  EXPECT_EQ(reopened.GetString("empty", "default"), "");
  EXPECT_EQ(reopened.GetString("语言"), "中文");

  // The file is a plain JSON object a person can read and edit.
  const nlohmann::json doc = nlohmann::json::parse(Slurp(dir_ / "prefs.json"));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc.size(), 8u);
  EXPECT_EQ(doc.at("coinNum").get<int>(), 123456);
  EXPECT_EQ(doc.at("BPData").get<std::string>(), tricky);
  EXPECT_NE(Slurp(dir_ / "prefs.json").find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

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
  const auto firstWrite = fs::last_write_time(dir_ / "prefs.json");

  // Setting the same value again changes nothing and writes nothing.
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Dirty());
  store.SetInt("a", 2);
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 1) << "nothing reaches the disk before Flush";
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 2);
  EXPECT_GE(fs::last_write_time(dir_ / "prefs.json"), firstWrite);
}

TEST_F(PrefStoreTest, LargeIntegersInTheFileAreKeptAndSaturated) {
  Spit(dir_ / "prefs.json", R"({"big": 5000000000, "small": -5000000000, "ok": 3})");
  PrefStore store(dir_);
  ASSERT_FALSE(store.MovedAside().has_value());
  EXPECT_EQ(store.GetInt("big"), INT_MAX);
  EXPECT_EQ(store.GetInt("small"), INT_MIN);
  store.SetInt("ok", 4);
  ASSERT_TRUE(store.Flush());
  const nlohmann::json doc = nlohmann::json::parse(Slurp(dir_ / "prefs.json"));
  EXPECT_EQ(doc.at("big").get<long long>(), 5000000000LL) << "untouched keys keep their value";
}

struct DamagedCase {
  const char* label;
  const char* content;
  const char* problem;  // part of the log line
};

class DamagedFileTest : public PrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  const DamagedCase& c = GetParam();
  Spit(dir_ / "prefs.json", c.content);
  LogCapture log;
  PrefStore store(dir_);

  ASSERT_TRUE(store.MovedAside().has_value());
  EXPECT_EQ(*store.MovedAside(), dir_ / "prefs.json.damaged-1");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-1"), c.content) << "moved, not rewritten";
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "prefs.json").string()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem)) << log.Records().back().message;

  // The store works afterwards and its new file reads back.
  store.SetInt("a", 11);
  ASSERT_TRUE(store.Flush());
  PrefStore reopened(dir_);
  EXPECT_FALSE(reopened.MovedAside().has_value());
  EXPECT_EQ(reopened.GetInt("a"), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(DamagedCase{"truncated", R"({"a": 1, "b": )", "line 1, column"},
                      DamagedCase{"garbage", "\x01\x02not json", "not valid JSON"},
                      DamagedCase{"empty", "", "not valid JSON"},
                      DamagedCase{"array", "[1, 2, 3]", "not a JSON object"},
                      DamagedCase{"number", "42", "not a JSON object"},
                      DamagedCase{"fraction", R"({"a": 1.5})", "\"a\" holds a fractional number"},
                      DamagedCase{"boolean", R"({"ok": 1, "a": true})", "\"a\" holds a boolean"},
                      DamagedCase{"null", R"({"a": null})", "\"a\" holds null"},
                      DamagedCase{"nested", R"({"a": {"b": 1}})", "\"a\" holds an object"},
                      DamagedCase{"list", R"({"a": [1]})", "\"a\" holds an array"},
                      DamagedCase{"huge", R"({"a": 18446744073709551615})", "too large"}),
    [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.label); });

TEST_F(PrefStoreTest, EachDamagedFileGetsItsOwnName) {
  Spit(dir_ / "prefs.json", "first damage");
  { PrefStore store(dir_); }
  Spit(dir_ / "prefs.json", "second damage");
  LogCapture log;
  PrefStore store(dir_);
  ASSERT_TRUE(store.MovedAside().has_value());
  EXPECT_EQ(*store.MovedAside(), dir_ / "prefs.json.damaged-2");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-1"), "first damage");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.damaged-2"), "second damage");
}

TEST_F(PrefStoreTest, ADirectoryInPlaceOfTheFileIsMovedAside) {
  fs::create_directory(dir_ / "prefs.json");
  LogCapture log;
  PrefStore store(dir_);
  ASSERT_TRUE(store.MovedAside().has_value());
  EXPECT_TRUE(fs::is_directory(*store.MovedAside()));
  store.SetString("k", "v");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetString("k"), "v");
}

TEST_F(PrefStoreTest, LeftoverTemporaryFileDoesNotMatter) {
  {
    PrefStore store(dir_);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
  }
  Spit(dir_ / "prefs.json.tmp", "{\"a\": 2, torn");
  PrefStore store(dir_);
  EXPECT_FALSE(store.MovedAside().has_value());
  EXPECT_EQ(store.GetInt("a"), 1);
  store.SetInt("a", 3);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 3);
}

TEST_F(PrefStoreTest, FolderThatCannotBeCreatedFailsFlushWithOneLogLine) {
  Spit(dir_ / "plainfile", "x");
  LogCapture log;
  PrefStore store(dir_ / "plainfile" / "data");
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.Dirty()) << "changes stay pending for a later try";
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot write"), 1) << "a run of failures logs once";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "plainfile"));
}

TEST_F(PrefStoreTest, ReadOnlyFolderFailsFlushAndRecoversWhenWritableAgain) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  PrefStore store(dir_);
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Flush());
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  store.SetInt("a", 2);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "prefs.json").string()));
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 1) << "the old file is intact";
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PrefStore(dir_).GetInt("a"), 2);
}

TEST_F(PrefStoreTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Spit(dir_ / "prefs.json", "{broken");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  PrefStore store(dir_);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(store.MovedAside().has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(Slurp(dir_ / "prefs.json"), "{broken");
}

TEST_F(PrefStoreTest, NullStoreKeepsValuesInMemoryOnly) {
  PrefStore store;
  store.SetInt("a", 4);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(store.GetInt("a"), 4);
  EXPECT_TRUE(store.Folder().empty());
}

TEST_F(PrefStoreTest, SharedIsTheNullStoreUntilOneIsSet) {
  EXPECT_TRUE(PrefStore::Shared().Folder().empty());
  PrefStore mine(dir_);
  PrefStore::SetShared(&mine);
  EXPECT_EQ(&PrefStore::Shared(), &mine);
  PrefStore::Shared().SetInt("shared", 8);
  EXPECT_EQ(mine.GetInt("shared"), 8);
  PrefStore::SetShared(nullptr);
  EXPECT_NE(&PrefStore::Shared(), &mine);
  EXPECT_TRUE(PrefStore::Shared().Folder().empty());
}

TEST_F(PrefStoreTest, InvalidUtf8IsReportedAndStillLeavesAReadableFile) {
  LogCapture log;
  PrefStore store(dir_);
  store.SetString("bad", std::string("ok\xff\xfe", 4));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bad\""));
  ASSERT_TRUE(store.Flush());
  PrefStore reopened(dir_);
  EXPECT_FALSE(reopened.MovedAside().has_value());
  EXPECT_EQ(reopened.GetString("bad").substr(0, 2), "ok");
}

// A child process writes generation after generation; it is killed at a random moment. Whatever
// the moment, the file must hold one complete generation: every key of one flush agrees.
TEST_F(PrefStoreTest, KillDuringWritesLeavesOldOrNewStateNeverAMix) {
  constexpr int kKeys = 24;
  constexpr int kRuns = 30;
  auto writeGeneration = [](PrefStore& s, int gen) {
    for (int k = 0; k < kKeys; ++k) s.SetInt("k" + std::to_string(k), gen);
    // A large value makes each write long enough to be caught in the middle.
    s.SetString("blob",
                std::string(40000, static_cast<char>('a' + gen % 26)) + std::to_string(gen));
    s.SetInt("gen", gen);
  };
  {
    PrefStore initial(dir_);
    writeGeneration(initial, 0);
    ASSERT_TRUE(initial.Flush());
  }
  std::mt19937 rng(20240611);
  // The child reports each finished flush through a pipe, so the parent can let it get some
  // writes done (0 to 3) and then kill it at a random moment of the next ones, however fast or
  // slow the machine is.
  std::uniform_int_distribution<int> flushesFirst(0, 3);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int lastSeen = 0;
  int runsWithProgress = 0;
  for (int run = 0; run < kRuns; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      PrefStore store(dir_);
      const int start = store.GetInt("gen");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      for (int gen = start + 1; std::chrono::steady_clock::now() < deadline; ++gen) {
        writeGeneration(store, gen);
        if (store.Flush()) {
          const char done = 1;
          if (::write(pipeFds[1], &done, 1) != 1) break;
        }
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    const int waitFor = flushesFirst(rng);
    int seen = 0;
    char byte = 0;
    while (seen < waitFor && ::read(pipeFds[0], &byte, 1) == 1) ++seen;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_EQ(seen, waitFor) << "run " << run << ": the child stopped writing";
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    PrefStore after(dir_);
    ASSERT_FALSE(after.MovedAside().has_value()) << "run " << run << ": the file was torn";
    ASSERT_TRUE(log.Records().empty());
    const int gen = after.GetInt("gen", -1);
    ASSERT_GE(gen, lastSeen + waitFor) << "run " << run << ": a finished flush was lost";
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(after.GetInt("k" + std::to_string(k), -1), gen) << "run " << run << " key " << k;
    }
    ASSERT_EQ(after.GetString("blob"),
              std::string(40000, static_cast<char>('a' + gen % 26)) + std::to_string(gen));
    if (gen > lastSeen) ++runsWithProgress;
    lastSeen = gen;
  }
  // Some kills must have landed after the child wrote something, or nothing was tested.
  EXPECT_GT(runsWithProgress, kRuns / 3);
}

}  // namespace
}  // namespace platform
