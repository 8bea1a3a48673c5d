// The game as a person installs it: `cmake --install` of this build into a fresh prefix, then the
// installed copy started from another folder, told not to fall back on the source tree's assets.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

// What is under `folder`: every path (relative) with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(
    const fs::path& folder) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    files[fs::relative(entry.path(), folder).generic_string()] = {size, entry.last_write_time()};
  }
  return files;
}

// The only files of assets/ the game never reads: the licence goes to the documentation and the
// font's notes stay in the source tree.
const std::set<std::string> kNotRead = {"LICENSE", "fonts/README.md"};

class InstallTest : public GameProcessTest<> {
 protected:
  void SetUp() override {
    GameProcessTest::SetUp();
    prefix_ = root_ / "prefix";
    elsewhere_ = root_ / "elsewhere";
    fs::create_directories(elsewhere_);
  }
  // The game's run with the user's folders inside the test's own and the build's assets off.
  GameEnv Installed() const {
    GameEnv env;
    env.executable = prefix_ / "bin" / "raidline";
    env.workingFolder = elsewhere_;
    env.set = {{"RAIDLINE_NO_BUILD_ASSETS", "1"},
               {"HOME", (root_ / "home").string()},
               {"XDG_DATA_HOME", (root_ / "xdg").string()}};
    return env;
  }
  // Runs `command` through the shell with its output in root_/<log>; true on exit status 0.
  bool Shell(const std::string& command, const std::string& log) const {
    const std::string line = command + " > \"" + (root_ / log).string() + "\" 2>&1";
    return std::system(line.c_str()) == 0;
  }
  fs::path prefix_, elsewhere_;
};

std::string Quote(const fs::path& p) {
  return "\"" + p.string() + "\"";
}

TEST_F(InstallTest, TheInstalledGameRunsOnItsOwnAssetsAndWritesNothingUnderThePrefix) {
  ASSERT_TRUE(Shell(Quote(RAIDLINE_CMAKE) + " --install " + Quote(RAIDLINE_BUILD_DIR) +
                        " --prefix " + Quote(prefix_),
                    "install.txt"))
      << ReadAll(root_ / "install.txt");

  // The layout a desktop expects.
  for (const char* file :
       {"bin/raidline", "share/applications/raidline.desktop",
        "share/icons/hicolor/48x48/apps/raidline.png",
        "share/icons/hicolor/256x256/apps/raidline.png", "share/doc/raidline/LICENSE",
        "share/doc/raidline/LICENSE.assets", "share/doc/raidline/THIRD_PARTY.md",
        "share/doc/raidline/copyright", "share/raidline/fonts/LICENSE-Apache-2.0.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  }
  EXPECT_TRUE((fs::status(prefix_ / "bin/raidline").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  // Every asset the game reads is there, the same size as in the source tree.
  const fs::path source = RAIDLINE_ASSETS_DIR, installed = prefix_ / "share" / "raidline";
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), source).generic_string();
    const fs::path copy = installed / name;
    if (kNotRead.contains(name)) {
      EXPECT_FALSE(fs::exists(copy)) << name << " is not read at run time";
    } else {
      ASSERT_TRUE(fs::is_regular_file(copy)) << name << " is not installed";
      EXPECT_EQ(fs::file_size(copy), entry.file_size()) << name;
    }
  }

  const auto before = Snapshot(prefix_);
  const fs::path shot = root_ / "installed.png";
  const GameRun run =
      RunGame(root_, {"--seed", "1", "--frames", "5", "--screenshot", shot.string()}, Installed());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("assets folder " + installed.string() + " (beside the executable)"),
            std::string::npos)
      << run.err;

  // The same frame as the game run from its build tree draws.
  const fs::path builtShot = root_ / "built.png";
  const GameRun built = Game({"--seed", "1", "--frames", "5", "--screenshot", builtShot.string(),
                              "--data-dir", data_.string()});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_NE(built.err.find("(the build's folder)"), std::string::npos) << built.err;
  const std::string picture = ReadAll(shot);
  ASSERT_TRUE(picture.starts_with("\x89PNG")) << "no screenshot";
  EXPECT_TRUE(picture == ReadAll(builtShot)) << "the installed game drew another picture";

  // The save went to the user's data folder; the prefix and the working folder are as they were.
  EXPECT_TRUE(fs::exists(root_ / "xdg" / "Raidline")) << "no save in the user's data folder";
  EXPECT_EQ(Snapshot(prefix_), before) << "the game wrote under its install prefix";
  EXPECT_TRUE(fs::is_empty(elsewhere_)) << "the game wrote into its working folder";
}

TEST_F(InstallTest, WithoutItsAssetsTheGameSaysWhereItLookedAndStops) {
  // The executable copied alone, as an install that lost its share/ folder.
  fs::create_directories(prefix_ / "bin");
  fs::copy_file(RAIDLINE_EXE, prefix_ / "bin" / "raidline");
  const GameRun run = RunGame(root_, {"--frames", "5"}, Installed());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "raidline: no usable assets folder: " + (prefix_ / "share" / "raidline").string() +
                " (beside the executable) does not exist; pass --assets-dir DIR\n");
  EXPECT_FALSE(fs::exists(root_ / "xdg")) << "nothing is saved by a game that did not start";

  // A folder named on the command line that is not an assets folder: no fall back either.
  fs::create_directories(root_ / "empty");
  const GameRun named = Game({"--frames", "5", "--assets", (root_ / "empty").string()});
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_EQ(named.err, "raidline: no usable assets folder: " + (root_ / "empty").string() +
                           " (the folder named) has no Resources/ folder\n");
}

// The Debian package of this build, unpacked (not installed) and started from its own usr/.
TEST_F(InstallTest, ThePackageDependsOnTheLibrariesAndTheFontInsteadOfBundlingIt) {
  const fs::path out = root_ / "package";
  ASSERT_TRUE(Shell(Quote(RAIDLINE_CPACK) + " -G DEB --config " +
                        Quote(fs::path(RAIDLINE_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                        Quote(out),
                    "cpack.txt"))
      << ReadAll(root_ / "cpack.txt");
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << ReadAll(root_ / "cpack.txt");

  ASSERT_TRUE(Shell("dpkg-deb -f " + Quote(deb) + " Package Section Depends", "fields.txt"));
  const std::string fields = ReadAll(root_ / "fields.txt");
  EXPECT_NE(fields.find("Package: raidline\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Section: games\n"), std::string::npos) << fields;
  for (const char* needed : {"fonts-wqy-microhei", "libsdl2-2.0-0 ", "libsdl2-image-2.0-0 ",
                             "libsdl2-ttf-2.0-0 ", "libsdl2-mixer-2.0-0 ", "libstdc++6 "}) {
    EXPECT_NE(fields.find(needed), std::string::npos) << needed << " missing in\n" << fields;
  }

  const fs::path unpacked = root_ / "unpacked";
  ASSERT_TRUE(Shell("dpkg-deb -x " + Quote(deb) + " " + Quote(unpacked), "unpack.txt"))
      << ReadAll(root_ / "unpack.txt");
  const fs::path usr = unpacked / "usr";
  for (const char* file :
       {"bin/raidline", "share/raidline/Scenes/Frontier.tmj", "share/applications/raidline.desktop",
        "share/icons/hicolor/64x64/apps/raidline.png", "share/doc/raidline/THIRD_PARTY.md"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  }
  EXPECT_FALSE(fs::exists(usr / "share" / "raidline" / "fonts")) << "the font is bundled";

  // It starts on its own assets and the distribution's font.
  prefix_ = usr;
  const GameRun run = RunGame(root_, {"--frames", "3"}, Installed());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("assets folder " + (usr / "share" / "raidline").string()),
            std::string::npos)
      << run.err;
}

}  // namespace
