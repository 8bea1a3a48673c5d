/*
 * Checks how Resources turns a slash-separated resource path into a file below the assets root,
 * and what it does when there is none or the path leads outside. The lookup tests first create a
 * ScopedAssetsRoot, which points the root at the test data until the end of its block. A failed
 * lookup shows up twice, as an empty optional and as an error in the log, so the tests read both
 * the returned value and the captured records. The last test covers the releasers, callbacks that
 * UnloadUnusedAssets runs and whose results it adds up.
 */
#include "platform/assets/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AssetsTestData.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Turns the log's echo off for the length of a test, because many of these tests cause errors on
// purpose; log_ still captures the records they check.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }
  LogCapture log_;
};

TEST_F(ResourcesTest, RootDefaultsToTheBuiltInAssetsFolder) {
  EXPECT_EQ(Resources::Root(), fs::path(RAIDLINE_ASSETS_DIR));
  {
    ScopedAssetsRoot root;
    EXPECT_EQ(Resources::Root(), AssetsTestData());
  }
  // The block above has ended, so its ScopedAssetsRoot is gone and the built-in folder must be
  // back.
  EXPECT_EQ(Resources::Root(), fs::path(RAIDLINE_ASSETS_DIR));
}

TEST_F(ResourcesTest, LoadTextFindsTheExtensionAndDropsTheByteOrderMark) {
  ScopedAssetsRoot root;
  const auto table = Resources::LoadText("Data/ItemDataDic");
  ASSERT_TRUE(table.has_value());
  // The whole text is compared, so a byte order mark left at the front or a changed line end would
  // fail here.
  EXPECT_EQ(*table, "1:AK47:突击步枪\n2:M4:突击步枪\n");
  const auto json = Resources::LoadText("Data/Settings");
  ASSERT_TRUE(json.has_value()) << "a .json text resource is found too";
  EXPECT_EQ(*json, "{\"key\":\"值\"}");
  // Chinese folder and file names; .txt wins over .json when both exist.
  const auto lang = Resources::LoadText("My/语言");
  ASSERT_TRUE(lang.has_value());
  EXPECT_EQ(*lang, "开始游戏=Start\n");
  // Trying one extension and then finding the file under another must not count as a missing
  // resource.
  EXPECT_TRUE(log_.Records().empty());
}

// One lookup and its outcome. A null expectedFile selects the branch that expects an empty result
// and an error naming the path.
struct FindCase {
  const char* path;
  bool sprite;               // FindSprite, else FindAudio
  const char* expectedFile;  // relative to Resources/, nullptr when missing
};

class ResourcesFindTest : public ResourcesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ResourcesFindTest, FindsTheFirstKnownExtension) {
  ScopedAssetsRoot root;
  const FindCase& c = GetParam();
  const auto file = c.sprite ? Resources::FindSprite(c.path) : Resources::FindAudio(c.path);
  if (c.expectedFile) {
    ASSERT_TRUE(file.has_value()) << c.path;
    EXPECT_EQ(*file, AssetsTestData() / "Resources" / fs::path(c.expectedFile));
    EXPECT_TRUE(log_.Records().empty());
  } else {
    EXPECT_FALSE(file.has_value());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, c.path));
  }
}

// Some paths appear twice to show that a finder tries only the extensions of its own kind: "音效/开火"
// is found as audio through its .wav, but the same path asked for as a sprite is missing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourcesFindTest,
    ::testing::Values(FindCase{"物品Icon/突击步枪/AK47", true, "物品Icon/突击步枪/AK47.png"},
                      FindCase{"Icons/VectorOnly", true, "Icons/VectorOnly.svg"},
                      FindCase{"Sounds/Shot", false, "Sounds/Shot.ogg"},
                      FindCase{"Sounds/Click", false, "Sounds/Click.wav"},
                      FindCase{"音效/开火", false, "音效/开火.wav"},
                      FindCase{"音效/开火", true, nullptr},
                      FindCase{"Sounds/Click", true, nullptr},  // a .wav is not a sprite
                      FindCase{"物品Icon/突击步枪/不存在", true, nullptr},
                      FindCase{"Sounds/Nothing", false, nullptr}));

TEST_F(ResourcesTest, MissingResourceLogsItsPathOnce) {
  ScopedAssetsRoot root;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Resources::LoadText("My/缺少的表").has_value());
  // Five failed loads of one path leave one record, so code that asks again in a loop does not
  // flood the log. With the second path below, the total is 2.
  EXPECT_EQ(log_.Count(LogLevel::Error, "My/缺少的表"), 1);
  // Another missing path is reported on its own.
  EXPECT_FALSE(Resources::FindSprite("PlayerSkin/无").has_value());
  EXPECT_EQ(log_.Count(LogLevel::Error, "PlayerSkin/无"), 1);
  EXPECT_EQ(log_.Records().size(), 2u);
}

TEST_F(ResourcesTest, LoadConfigReadsTheConfigFolder) {
  ScopedAssetsRoot root;
  const auto config = Resources::LoadConfig("player");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(*config, "{\"speed\": 5}");
  EXPECT_FALSE(Resources::LoadConfig("enemy").has_value());
  EXPECT_FALSE(Resources::LoadConfig("enemy").has_value());
  EXPECT_EQ(log_.Count(LogLevel::Error, "enemy"), 1);
  // The error gives the full path that was tried, which shows that the bare name "enemy" gains the
  // config folder and the .json extension.
  EXPECT_TRUE(
      log_.Contains(LogLevel::Error, (AssetsTestData() / "config" / "enemy.json").string()));
}

TEST_F(ResourcesTest, FindMapLooksInScenes) {
  ScopedAssetsRoot root;
  const auto map = Resources::FindMap("Good");
  ASSERT_TRUE(map.has_value());
  // FindMap takes a bare scene name and adds both the folder and the extension: "Good" becomes
  // Scenes/Good.tmj.
  EXPECT_EQ(*map, AssetsTestData() / "Scenes" / "Good.tmj");
  EXPECT_FALSE(Resources::FindMap("Nowhere").has_value());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Nowhere"));
}

// Each of these would reach data/secret.txt (which exists) or a system file if it were followed.
class ResourcesRefuseTest : public ResourcesTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ResourcesRefuseTest, PathsLeavingTheRootAreRefused) {
  ScopedAssetsRoot root;
  const std::string path = GetParam();
  EXPECT_FALSE(Resources::IsSafePath(path));
  EXPECT_FALSE(Resources::LoadText(path).has_value());
  EXPECT_FALSE(Resources::FindSprite(path).has_value());
  EXPECT_FALSE(Resources::LoadConfig(path).has_value());
  EXPECT_FALSE(Resources::FindMap(path).has_value());
  // The word tells a refusal apart from an ordinary missing file, which would also give empty
  // results.
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "refused"));
  // The text searched for is the beginning of secret.txt, so no log message may quote that file's
  // content.
  for (const LogRecord& r : log_.Records()) {
    EXPECT_EQ(r.message.find("secret outside"), std::string::npos);
  }
}

// "Data/../../secret" goes down one folder and up two, ending above its start. "Data/.." only
// returns to where it began and is refused as well. The backslash and drive forms are refused
// whatever platform the test runs on.
INSTANTIATE_TEST_SUITE_P(Escapes, ResourcesRefuseTest,
                         ::testing::Values("../secret", "Data/../../secret", "..", "Data/..",
                                           "..\\secret", "/etc/hostname", "\\etc\\hostname",
                                           "C:/secret", ""));

// Two dots count only when they make up a whole path segment. "a..b/c" and "..." contain them
// inside a longer name, so a plain search for ".." would wrongly refuse both.
TEST_F(ResourcesTest, SafePathsWithDotsInNamesAreAccepted) {
  for (const char* path :
       {"Data/ItemDataDic", "物品Icon/突击步枪/AK47", "a..b/c", "v1.2/x", "...", "./Data/x"}) {
    EXPECT_TRUE(Resources::IsSafePath(path)) << path;
  }
  ScopedAssetsRoot root;
  EXPECT_TRUE(Resources::LoadText("./Data/ItemDataDic").has_value());
}

// ReadFile takes a file path as it is, without the checks made on resource paths: secret.txt, out
// of reach for the lookups, is read here.
TEST_F(ResourcesTest, ReadFileNamesAFileItCannotRead) {
  const fs::path missing = AssetsTestData() / "no-such-file.txt";
  EXPECT_FALSE(Resources::ReadFile(missing).has_value());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, missing.string()));
  // Empties the capture so that the next check can only match the error from reading a folder.
  log_.Clear();
  EXPECT_FALSE(Resources::ReadFile(AssetsTestData() / "Scenes").has_value());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "folder"));
  const auto secret = Resources::ReadFile(AssetsTestData() / "secret.txt");
  ASSERT_TRUE(secret.has_value());
  EXPECT_EQ(*secret, "secret outside the resources folder\n");
}

TEST_F(ResourcesTest, UnloadUnusedAssetsRunsEveryReleaserAndSumsThem) {
  // Releasers registered elsewhere in the program may have something to give back; running them
  // once first lets the sums below start from 0.
  const int before = Resources::UnloadUnusedAssets();  // whatever else is registered, drained
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "nothing left to release";
  (void)before;

  // The releasers below hold references to these locals, so they have to be unregistered before
  // the test returns.
  std::vector<int> calls(3, 0);
  const int a = Resources::AddReleaser([&] {
    ++calls[0];
    return 2;
  });
  const int b = Resources::AddReleaser([&] {
    ++calls[1];
    return 3;
  });
  // Declared before the call because the lambda captures it by reference; by the time the releaser
  // runs, it holds the returned handle.
  int selfHandle = 0;
  selfHandle = Resources::AddReleaser([&] {
    ++calls[2];
    Resources::RemoveReleaser(selfHandle);  // a releaser may remove itself while they run
    return 1;
  });
  EXPECT_NE(a, b);
  // 2 + 3 + 1 = 6: the releaser that removes itself during the run still counts, and the others
  // still get their turn.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 6);
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 1}));

  Resources::RemoveReleaser(a);
  // The third releaser removed itself and a has just been removed, so only b runs and returns 3.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
  Resources::RemoveReleaser(b);
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace platform
