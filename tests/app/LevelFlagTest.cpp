// The direct start: `raidline --level MAP` skips the menu and starts a raid on that map, and with
// --timing prints the level's own work once the map is ready.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/GameProcess.h"

namespace {

class LevelFlagTest : public GameProcessTest<> {};

TEST_F(LevelFlagTest, StartsTheRaidAndPrintsTheLevelsWork) {
  // An extraction map and the two rogue maps (a rogue map starts the first wave of a run).
  for (const std::string map : {"Arena", "RougeMap1", "RougeMap2"}) {
    SCOPED_TRACE(map);
    // 2.2 s of loading and 0.2 s to the HUD at 60 frames a second, with room to spare.
    const GameRun run = Game({"--timing", "--frames", "200", "--seed", "7", "--level", map,
                              "--data-dir", (data_ / map).string()});
    const std::string printed = run.out + run.err;
    EXPECT_EQ(run.exitCode, 0) << printed;
    EXPECT_TRUE(
        std::regex_search(printed, std::regex("level_load_ms: [0-9]+\\.[0-9] \\(" + map + "\\)")))
        << printed;
    EXPECT_EQ(printed.find("地图无法加载"), std::string::npos) << printed;
  }
}

TEST_F(LevelFlagTest, AnUnknownMapIsRefusedWithTheMapsItKnows) {
  const GameRun run = Game({"--level", "Atlantis", "--data-dir", data_.string()});
  const std::string printed = run.out + run.err;
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(printed.find("--level needs a map: Frontier, Arena, ForbiddenZone, ChickenZone, "
                         "RougeMap1 or RougeMap2"),
            std::string::npos)
      << printed;
}

}  // namespace
