// The direct start: `raidline --level MAP` skips the menu and starts a raid on that map, and with
// --timing prints the level's own work once the map is ready.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameOutput {
  int exitCode = -1;
  std::string out;  // stdout and stderr
};

GameOutput RunGame(const std::string& args) {
  const std::string command = std::string(RAIDLINE_EXE) + " " + args + " 2>&1";
  GameOutput run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.out += buffer.data();
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

class LevelFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "raidline-level-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(LevelFlagTest, StartsTheRaidAndPrintsTheLevelsWork) {
  // 2.2 s of loading and 0.2 s to the HUD at 60 frames a second, with room to spare.
  const GameOutput run =
      RunGame("--headless --timing --frames 200 --seed 7 --level Arena --data-dir " +
              (root_ / "data").string());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(level_load_ms: [0-9]+\.[0-9] \(Arena\))")))
      << run.out;
  EXPECT_EQ(run.out.find("地图无法加载"), std::string::npos) << run.out;
}

TEST_F(LevelFlagTest, AnUnknownMapIsRefusedWithTheMapsItKnows) {
  const GameOutput run =
      RunGame("--headless --level Atlantis --data-dir " + (root_ / "data").string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("--level needs a map: Frontier, Arena, ForbiddenZone or ChickenZone"),
            std::string::npos)
      << run.out;
}

}  // namespace
