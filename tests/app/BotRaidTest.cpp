#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameProcess.h"

// The bot plays a raid on each dark-zone map from the main menu, through the player's own
// input, with a fixed seed, and must extract; and the recorded raids replay to the state stored
// beside them (tests/app/golden; scripts/update-golden records them again when the game changes
// on purpose).

namespace {

namespace fs = std::filesystem;

class BotRaid : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "raidline-bot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  GameRun Game(std::vector<std::string> args) { return RunGame(root_, args); }
  fs::path root_;
};

TEST_P(BotRaid, ExtractsFromTheMainMenuOn) {
  const std::string map = GetParam();
  const GameRun run =
      Game({"--bot", "raid", "--map", map, "--seed", "1", "--data-dir", (root_ / "data").string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("raid " + map + ": extracted after "), std::string::npos) << run.out;
}

TEST_P(BotRaid, TheRecordedRaidReplaysToItsStoredStateOn) {
  const std::string map = GetParam();
  const fs::path golden = fs::path(RAIDLINE_GOLDEN_DIR) / (map + ".rpl");
  const std::string expected = ReadAll(fs::path(RAIDLINE_GOLDEN_DIR) / (map + ".hash"));
  ASSERT_GE(expected.size(), 16u) << "no stored hash beside " << golden;
  const GameRun run = Game({"--replay", golden.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.StateHash(), expected.substr(0, 16))
      << golden << " no longer replays to its stored state: " << run.err
      << "\nIf the game was changed on purpose, record the raids again with scripts/update-golden "
         "(and look at what changed in the dumps it prints).";
}

INSTANTIATE_TEST_SUITE_P(Maps, BotRaid, ::testing::Values("Frontier", "Arena", "ForbiddenZone"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
