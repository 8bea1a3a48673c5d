#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/GameProcess.h"

// The bot plays a rogue run from the main menu's entry through the player's own input, with a
// fixed seed: it fights, stands the countdown at each leave point, takes the buff cards (the free
// one, then the two masked ones through their videos) and comes through each map change, until
// it has cleared three maps and the fourth has loaded.

namespace {

class BotRogue : public GameProcessTest<> {};

TEST_F(BotRogue, ClearsThreeMapsOfARunFromTheMainMenu) {
  const GameRun run =
      Game({"--bot", "rogue", "--maps", "3", "--seed", "1", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("rogue run: reached 3 maps, maps cleared 3, "), std::string::npos)
      << run.out;
  // Three cards after each map: the free one and two through videos.
  EXPECT_NE(run.out.find(", cards 9 (6 by video), "), std::string::npos) << run.out;
  // The squad came along: at least the two teammates a run starts with, on the fourth map.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(, teammates alive (\d+) )"))) << run.out;
  EXPECT_GE(std::stoi(m[1]), 2) << run.out;
  // A fresh save: the run's first map taught the controls, and the bot went on past them.
  EXPECT_NE(ReadAll(data_ / "prefs.json").find("\"RougeZoneTeach\": 1"), std::string::npos);
}

// With videos that show a screen of their own (a countdown, then a claim button) the bot watches
// each to its end and claims it: the two masked cards come with their videos and the run goes on.
TEST_F(BotRogue, WatchesEachVideoToItsEndAndClaimsIt) {
  const GameRun run = Game({"--bot", "rogue", "--maps", "1", "--seed", "1", "--demo-videos",
                            "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("rogue run: reached 1 maps, maps cleared 1, "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(", cards 3 (2 by video), "), std::string::npos) << run.out;
}

// A recorded rogue run through its first map change (the bot clearing RougeMap1 with seed 1, the
// cards, the change, the next map's HUD) replays to the state stored beside it: the map, the
// player, the enemies, the squad and the run values (scripts/update-golden records it again when
// the game changes on purpose).
TEST_F(BotRogue, TheRecordedMapChangeReplaysToItsStoredState) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(RAIDLINE_GOLDEN_DIR) / "RogueRun.rpl";
  const std::string expected = ReadAll(fs::path(RAIDLINE_GOLDEN_DIR) / "RogueRun.hash");
  ASSERT_GE(expected.size(), 16u) << "no stored hash beside " << golden;
  const GameRun run =
      Game({"--replay", golden.string(), "--dump-state", (root_ / "end.json").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.StateHash(), expected.substr(0, 16))
      << golden << " no longer replays to its stored state: " << run.err
      << "\nIf the game was changed on purpose, record it again with scripts/update-golden.";
  // It ends where it should: on the other rogue map, one map counted, the squad along.
  const std::string end = ReadAll(root_ / "end.json");
  EXPECT_NE(end.find(R"("map":"RougeMap2")"), std::string::npos) << end.substr(0, 400);
  EXPECT_NE(end.find(R"("mapLevel":1)"), std::string::npos);
  EXPECT_NE(end.find(R"("teammates":[{)"), std::string::npos);
}

// The soak goes into the rogue mode too, takes the cards through its map changes, and its rules
// hold there (seed 17 comes through two changes within two minutes of play).
TEST_F(BotRogue, TheSoakPlaysThroughARogueMapChangeWithEveryRuleHeld) {
  const GameRun run =
      Game({"--bot", "soak", "--minutes", "2", "--seed", "17", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("every rule held"), std::string::npos) << run.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(, (\d+) rogue map changes, )")))
      << run.out;
  EXPECT_GE(std::stoi(m[1]), 1) << run.out;
}

TEST_F(BotRogue, ARunThatDoesNotReachItsCountFails) {
  // Stopped after ten seconds, on the first map: not a cleared run.
  const GameRun run = Game({"--bot", "rogue", "--maps", "3", "--seed", "1", "--frames", "600",
                            "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("rogue run: still playing on map 1, maps cleared 0, "), std::string::npos)
      << run.out;
}

TEST_F(BotRogue, AMapCountThatIsNotAPositiveNumberIsRefused) {
  for (const char* bad : {"0", "-2", "three"}) {
    const GameRun run = Game({"--bot", "rogue", "--maps", bad, "--data-dir", data_.string()});
    EXPECT_EQ(run.exitCode, 2) << bad << ": " << run.err;
    EXPECT_NE(run.err.find("--maps"), std::string::npos) << bad << ": " << run.err;
  }
}

}  // namespace
