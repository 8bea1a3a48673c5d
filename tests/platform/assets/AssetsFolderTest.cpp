/*
 * Checks how an assets folder is chosen from up to three candidates: one given by name, one
 * relative to the executable and one fixed at build time. The fixture lays out empty folders under
 * a scratch root, Search() describes the two automatic candidates, and ChooseAssetsFolder returns
 * the winner together with the places it looked at. Tests compare that list as well as the winner,
 * because the order and the point where the search stops are part of the contract. The
 * parameterized suite feeds single folders to AssetsFolderProblem, whose texts reappear in
 * Describe().
 */
#include "platform/assets/AssetsFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Origin = AssetsPlace::Origin;

// A fresh folder laid out like an installed prefix (bin/, share/game/) next to a source tree
// (src/assets/); which of them hold usable assets is up to each test.
class AssetsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    root_ = scratch_.Path();
    // Neither candidate exists after this, so a test states its whole starting point through its
    // own MakeAssets calls.
    fs::create_directories(root_ / "prefix" / "bin");
  }
  // Makes the smallest folder that counts as usable. create_directories also makes missing parents
  // and accepts folders that already exist, so calling it again after a removal is fine.
  static void MakeAssets(const fs::path& folder) {
    for (const char* inside : {"Resources", "config", "Scenes"})
      fs::create_directories(folder / inside);
  }
  fs::path Installed() const { return root_ / "prefix" / "share" / "game"; }
  fs::path Source() const { return root_ / "src" / "assets"; }
  // The named folder stays unset here, which leaves the two automatic candidates in play. Tests
  // change single fields of the returned copy.
  AssetsSearch Search() const {
    AssetsSearch search;
    search.executableFolder = root_ / "prefix" / "bin";
    search.besideExecutable = "../share/game";
    search.builtIn = Source();
    return search;
  }
  // Reduces the places looked at to their origins, in search order, so one comparison covers both
  // which places were tried and in what order.
  static std::vector<Origin> Looked(const AssetsChoice& choice) {
    std::vector<Origin> origins;
    for (const AssetsPlace& place : choice.looked) origins.push_back(place.origin);
    return origins;
  }
  ScratchFolder scratch_{"assets"};
  fs::path root_;
};

TEST_F(AssetsFolderTest, TheInstalledCopyComesBeforeTheBuildsFolder) {
  MakeAssets(Installed());
  MakeAssets(Source());
  const AssetsChoice choice = ChooseAssetsFolder(Search());
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->origin, Origin::BesideExecutable);
  // The ".." is resolved, so the log names the folder itself.
  EXPECT_EQ(choice.chosen->folder, Installed());
  // Source() is usable too, yet it is missing from the list: the search stops at the first usable
  // place.
  EXPECT_EQ(Looked(choice), std::vector<Origin>{Origin::BesideExecutable});
  EXPECT_EQ(choice.Describe(),
            "assets folder " + Installed().string() + " (beside the executable)");
}

TEST_F(AssetsFolderTest, WithoutAnInstalledCopyTheBuildsFolderIsUsed) {
  MakeAssets(Source());
  const AssetsChoice choice = ChooseAssetsFolder(Search());
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->origin, Origin::BuiltIn);
  EXPECT_EQ(choice.chosen->folder, Source());
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(Looked(choice), (std::vector<Origin>{Origin::BesideExecutable, Origin::BuiltIn}));
  EXPECT_EQ(choice.looked.front().problem, "does not exist");
}

TEST_F(AssetsFolderTest, AnIncompleteInstalledCopyIsPassedOver) {
  MakeAssets(Installed());
  // fs::remove deletes a folder only when it is empty, which holds here because MakeAssets puts
  // nothing inside.
  fs::remove(Installed() / "Scenes");
  MakeAssets(Source());
  const AssetsChoice choice = ChooseAssetsFolder(Search());
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->origin, Origin::BuiltIn);
  EXPECT_EQ(choice.looked.front().problem, "has no Scenes/ folder");
}

TEST_F(AssetsFolderTest, ANamedFolderIsTheOnlyOneTried) {
  MakeAssets(Installed());
  MakeAssets(Source());
  const fs::path named = root_ / "mine";
  MakeAssets(named);
  AssetsSearch search = Search();
  search.named = named;
  AssetsChoice choice = ChooseAssetsFolder(search);
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->origin, Origin::Named);
  EXPECT_EQ(choice.chosen->folder, named);

  // A wrong name is an error, not a quiet fall back on other assets.
  search.named = root_ / "typo";
  choice = ChooseAssetsFolder(search);
  EXPECT_FALSE(choice.chosen.has_value());
  EXPECT_EQ(Looked(choice), std::vector<Origin>{Origin::Named});
  EXPECT_EQ(choice.Describe(), "no usable assets folder: " + (root_ / "typo").string() +
                                   " (the folder named) does not exist");
}

TEST_F(AssetsFolderTest, ARelativeNamedFolderIsTakenFromTheWorkingFolder) {
  MakeAssets(root_ / "here" / "assets");
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. It is put back before the first ASSERT, since
  // a failing ASSERT returns from the test at once and would leave later tests in the wrong
  // folder.
  fs::current_path(root_ / "here");
  AssetsSearch search;
  search.named = "assets";
  const AssetsChoice choice = ChooseAssetsFolder(search);
  fs::current_path(before);
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->folder, root_ / "here" / "assets");
}

TEST_F(AssetsFolderTest, NoUsableFolderNamesEveryPlaceLookedAt) {
  MakeAssets(Source());
  fs::remove(Source() / "config");
  const AssetsChoice choice = ChooseAssetsFolder(Search());
  EXPECT_FALSE(choice.chosen.has_value());
  EXPECT_EQ(choice.Describe(), "no usable assets folder: " + Installed().string() +
                                   " (beside the executable) does not exist; " + Source().string() +
                                   " (the build's folder) has no config/ folder");
}

TEST_F(AssetsFolderTest, PlacesLeftEmptyAreNotLookedAt) {
  MakeAssets(Installed());
  AssetsSearch search = Search();
  // With the built-in place cleared and the installed copy deleted below, one candidate remains
  // and it fails, so the list holds that origin alone.
  search.builtIn.clear();
  fs::remove_all(Installed());
  AssetsChoice choice = ChooseAssetsFolder(search);
  EXPECT_FALSE(choice.chosen.has_value());
  EXPECT_EQ(Looked(choice), std::vector<Origin>{Origin::BesideExecutable});

  // Without the executable's folder the relative place means nothing.
  MakeAssets(Source());
  search = Search();
  // The installed copy is made again on the next line, so it is skipped for want of a base folder
  // and not because it is missing.
  search.executableFolder.clear();
  MakeAssets(Installed());
  choice = ChooseAssetsFolder(search);
  ASSERT_TRUE(choice.chosen.has_value());
  EXPECT_EQ(choice.chosen->origin, Origin::BuiltIn);
  EXPECT_EQ(Looked(choice), std::vector<Origin>{Origin::BuiltIn});
}

// The name becomes the suffix of the generated test, so it must be unique in the list and made of
// letters and digits.
struct ProblemCase {
  const char* name;
  const char* made;  // "none", "file", or the folders made inside it (comma-separated)
  const char* problem;
};

class AssetsFolderProblemTest : public AssetsFolderTest,
                                public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(AssetsFolderProblemTest, SaysWhatIsWrongWithAFolder) {
  const ProblemCase& c = GetParam();
  const fs::path folder = root_ / "assets";
  const std::string made = c.made;
  if (made == "file") {
    std::ofstream(folder) << "not a folder";
  } else if (made != "none") {
    fs::create_directories(folder);
    std::size_t start = 0;
    // For "Resources,Scenes" the first pass cuts 0 to 9 and moves start to 10; the second finds no
    // comma, takes end as 16 and leaves start at 17, which ends the loop. An empty string skips
    // the loop and leaves an empty folder.
    while (start < made.size()) {
      std::size_t end = made.find(',', start);
      if (end == std::string::npos) end = made.size();
      fs::create_directories(folder / made.substr(start, end - start));
      start = end + 1;
    }
  }
  // An empty folder lacks all three parts but the expected text names Resources/ alone: the first
  // missing part is reported.
  EXPECT_EQ(AssetsFolderProblem(folder), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AssetsFolderProblemTest,
    ::testing::Values(ProblemCase{"Missing", "none", "does not exist"},
                      ProblemCase{"AFile", "file", "is not a folder"},
                      ProblemCase{"Empty", "", "has no Resources/ folder"},
                      ProblemCase{"NoConfig", "Resources,Scenes", "has no config/ folder"},
                      ProblemCase{"NoScenes", "Resources,config", "has no Scenes/ folder"},
                      ProblemCase{"Complete", "Resources,config,Scenes", ""},
                      ProblemCase{"MoreIsFine", "Resources,config,Scenes,fonts,anim", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ExecutableFolderTest, IsTheFolderOfThisTestProgram) {
  const fs::path folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.is_absolute());
  // canonical resolves symbolic links on both sides, so two spellings of the same folder compare
  // equal.
  EXPECT_EQ(fs::canonical(folder), fs::canonical(RAIDLINE_TEST_BINARY_DIR));
}

}  // namespace
}  // namespace platform
