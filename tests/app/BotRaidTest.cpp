#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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

class BotRun : public GameProcessTest<> {};
class BotRaid : public GameProcessTest<::testing::TestWithParam<const char*>> {};

TEST_P(BotRaid, ExtractsFromTheMainMenuOn) {
  const std::string map = GetParam();
  const GameRun run =
      Game({"--bot", "raid", "--map", map, "--seed", "1", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("raid " + map + ": extracted after "), std::string::npos) << run.out;
  // On the way it opened containers and took from them through the item window.
  EXPECT_EQ(run.out.find("items: taken 0,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("items: taken "), std::string::npos) << run.out;
  // A fresh save: the first raid taught the controls, and the bot went on past them.
  EXPECT_NE(ReadAll(data_ / "prefs.json").find("\"DarkZoneTeach\": 1"), std::string::npos);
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

// The deathmatch from the main menu's entry, to the tenth kill (seeds 1 to 10 all won when this
// was written).
TEST_F(BotRun, WinsTheDeathmatchToTen) {
  const GameRun run =
      Game({"--bot", "raid", "--map", "ChickenZone", "--seed", "1", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("deathmatch ChickenZone: won 10:"), std::string::npos) << run.out;
  EXPECT_NE(ReadAll(data_ / "prefs.json").find("\"ChickenZoneTeach\": 1"), std::string::npos);
}

// Two turns of raid and home: the first raid's valuables are sold and its coins buy armour and
// ammunition, and each turn says so with the coins before and after.
TEST_F(BotRun, ACareerSellsAtHomeAndBuysForTheNextRaid) {
  const GameRun run = Game({"--bot", "career", "--raids", "2", "--map", "Frontier", "--seed", "1",
                            "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const auto first = run.out.find("career turn 1/2: raid Frontier: extracted");
  const auto second = run.out.find("career turn 2/2: raid Frontier: ");
  ASSERT_NE(first, std::string::npos) << run.out;
  ASSERT_NE(second, std::string::npos) << run.out;
  const std::string turn1 = run.out.substr(first, second - first);
  EXPECT_EQ(turn1.find("at home sold 0,"), std::string::npos) << turn1;
  EXPECT_EQ(turn1.find("bought nothing"), std::string::npos) << turn1;
  EXPECT_NE(turn1.find("coins 0 -> "), std::string::npos) << turn1;
  EXPECT_NE(run.out.find("career: 2 of 2 raids played"), std::string::npos) << run.out;
}

// A bot's run cut short by --frames is looked at through --screenshot: the raid bot and the
// career bot write their last frame as the rogue bot does, whatever the exit status.
TEST_F(BotRun, TheRaidAndCareerBotsDrawTheirLastFrameWithScreenshot) {
  const std::vector<std::vector<std::string>> bots = {
      {"--bot", "raid", "--map", "Arena"},
      {"--bot", "career", "--raids", "1", "--map", "Frontier"},
  };
  int n = 0;
  for (std::vector<std::string> args : bots) {
    const fs::path shot = root_ / ("bot-" + std::to_string(n++) + ".png");
    const fs::path data = root_ / ("data-" + std::to_string(n));
    for (const char* a : {"--seed", "1", "--frames", "200", "--screenshot"}) args.push_back(a);
    args.push_back(shot.string());
    args.push_back("--data-dir");
    args.push_back(data.string());
    const GameRun run = Game(args);
    SCOPED_TRACE(args[1]);
    EXPECT_EQ(run.err.find("was not written"), std::string::npos) << run.err;
    ASSERT_TRUE(fs::exists(shot)) << run.out << run.err;
    EXPECT_TRUE(ReadAll(shot).starts_with("\x89PNG"));
  }
}

// Two minutes of soak with a seed that moves items through the item window, sells and buys: the
// ledger of every list held throughout.
TEST_F(BotRun, AShortSoakMovesSellsAndBuysAndEveryRuleHolds) {
  const GameRun run =
      Game({"--bot", "soak", "--minutes", "2", "--seed", "4", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("every rule held"), std::string::npos) << run.out;
  const auto count = [&](const std::string& what) {
    const auto at = run.out.rfind(", ", run.out.find(" " + what));
    return at == std::string::npos ? -1 : std::atoi(run.out.c_str() + at + 2);
  };
  EXPECT_GT(count("item moves"), 0) << run.out;
  EXPECT_GT(count("sales"), 0) << run.out;
  EXPECT_GT(count("purchases"), 0) << run.out;
}

// Soaks that once stopped at a broken rule, each with what broke; every rule holds in them now.
TEST_F(BotRun, SoaksThatOnceStoppedHoldEveryRule) {
  const struct {
    const char* seed;
    const char* minutes;
    const char* what;
    bool demoVideos = false;  // rewarded videos as a screen that must be watched and claimed
  } runs[] = {
      // Long in a container's loot view: the backpack panel did not answer Escape, so the soak's
      // presses never took it out and it called the panel stuck.
      {"16", "5", "Escape out of the backpack"},
      // In the market during a turn of raiding, taps kept opening the purchase window and every
      // Escape went to it, closing it only: the soak counted those presses as the market's.
      {"87", "2", "Escape taken by a window over the panel"},
      // With videos to watch: the soak tapped on under the coin video, so its purchase never
      // went through; then it tapped the claim twice, the second tap landing on the market under
      // the closing video and buying what it had not chosen.
      {"5", "1", "a purchase under a video", true},
      {"11", "6", "a second tap on a closing video", true},
  };
  for (const auto& r : runs) {
    std::filesystem::remove_all(data_);
    std::vector<std::string> args = {"--bot",  "soak", "--minutes",  r.minutes,
                                     "--seed", r.seed, "--data-dir", data_.string()};
    if (r.demoVideos) args.push_back("--demo-videos");
    const GameRun run = Game(args);
    EXPECT_EQ(run.exitCode, 0) << "seed " << r.seed << " (" << r.what << "): " << run.out
                               << run.err;
    EXPECT_NE(run.out.find("every rule held"), std::string::npos)
        << "seed " << r.seed << " (" << r.what << "): " << run.out;
  }
}

// The game's log is watched too, and the error a reload's end logs when the reloader died
// meanwhile is one of ordinary play: with this seed the player dies in the middle of a reload and
// is brought back, the line is logged, and the soak goes on to its end.
TEST_F(BotRun, ASoakGoesOnPastTheErrorOfAReloadCutShortByDeath) {
  const GameRun run =
      Game({"--bot", "soak", "--minutes", "3", "--seed", "35", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.err.find("[error] 状态错误"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("soak: 3.0 minutes of play"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("every rule held"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Maps, BotRaid, ::testing::Values("Frontier", "Arena", "ForbiddenZone"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
