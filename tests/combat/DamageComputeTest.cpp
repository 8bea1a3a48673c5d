/*
 * Pins the damage formula to worked numbers: raw damage against defence for each side, the bonus
 * of a rogue run, and results at the ends of the int range. Most cases pass the map and run values
 * in, so they need no world. The live cases use the three-argument form, which takes both from
 * global state, so their fixture clears the current run values when it ends.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/RougeRunValues.h"
#include "platform/scene/Node.h"
#include "support/TestWorld.h"

namespace {

constexpr CharacterType kPlayer = CharacterType::Player;
constexpr CharacterType kEnemy = CharacterType::Enemy;
constexpr CharacterType kTeammate = CharacterType::Teammate;

// One row of the table, filled in this order. The player and a teammate share one expected value.
struct Worked {
  int damage, defense, fromPlayerSide, fromEnemy;
};

class DamageTable : public ::testing::TestWithParam<Worked> {};

TEST_P(DamageTable, GivesTheWorkedValueForEachSide) {
  const Worked w = GetParam();
  const RougeRunValues none;
  EXPECT_EQ(GameManager::DamageCompute(w.damage, w.defense, kPlayer, MapType::DarkZone, none),
            w.fromPlayerSide);
  EXPECT_EQ(GameManager::DamageCompute(w.damage, w.defense, kTeammate, MapType::DarkZone, none),
            w.fromPlayerSide);
  EXPECT_EQ(GameManager::DamageCompute(w.damage, w.defense, kEnemy, MapType::DarkZone, none),
            w.fromEnemy);
}

// The player-side numbers fit 16 * (damage + 3) * 15 / (15 + defence). For 30 and 5 that is 528 *
// 0.75 = 396; for 100 and 10 it is 988.8, listed as 988. An enemy's 810 * 0.75 = 607.5 is listed
// as 608. Zero raw damage still hurts, by 48 or 50.
INSTANTIATE_TEST_SUITE_P(WorkedValues, DamageTable,
                         ::testing::Values(Worked{30, 0, 528, 810}, Worked{30, 5, 396, 608},
                                           Worked{100, 10, 988, 1550}, Worked{12, 3, 200, 295},
                                           Worked{0, 0, 48, 50}));

TEST(DamageCompute, AnUnknownSideDoesNothingEvenOnARogueMap) {
  RougeRunValues rouge;
  rouge.mapLevel = 3;
  rouge.playerFinalDamageUp = 7;
  EXPECT_EQ(
      GameManager::DamageCompute(30, 0, static_cast<CharacterType>(7), MapType::DarkZone, rouge),
      0);
  EXPECT_EQ(
      GameManager::DamageCompute(30, 0, static_cast<CharacterType>(7), MapType::RougeZone, rouge),
      0);
}

TEST(DamageCompute, TheRogueBonusIsAddedOnlyOnARogueMapAndPerSide) {
  RougeRunValues rouge;
  rouge.mapLevel = 3;
  // The two bonuses differ so that one given to the wrong side would show. The enemy's extra 30 at
  // map level 3 comes without a bonus field being set.
  rouge.playerFinalDamageUp = 11;
  rouge.teammateFinalDamageUp = 22;
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kEnemy, MapType::RougeZone, rouge), 840);
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kPlayer, MapType::RougeZone, rouge), 528 + 11);
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kTeammate, MapType::RougeZone, rouge), 528 + 22);
  for (MapType other : {MapType::DarkZone, MapType::ChickenZone}) {
    EXPECT_EQ(GameManager::DamageCompute(30, 0, kEnemy, other, rouge), 810);
    EXPECT_EQ(GameManager::DamageCompute(30, 0, kPlayer, other, rouge), 528);
  }
}

TEST(DamageCompute, TheKnifesThirtyRawDamageOnBareAndArmouredEnemies) {
  const RougeRunValues none;
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kPlayer, MapType::DarkZone, none), 528);
  EXPECT_EQ(GameManager::DamageCompute(30, 5, kPlayer, MapType::DarkZone, none), 396);
}

TEST(DamageCompute, BrokenArmourDataNeverOverflows) {
  const RougeRunValues none;
  // A defence of -15 divides by zero: the hit is as large as an int goes, not undefined.
  EXPECT_EQ(GameManager::DamageCompute(30, -15, kPlayer, MapType::DarkZone, none),
            std::numeric_limits<int>::max());
  // Raw damage of -3 makes the top of the fraction 0 as well, since 3 is added to it.
  EXPECT_EQ(GameManager::DamageCompute(-3, -15, kPlayer, MapType::DarkZone, none), 0)
      << "0 / 0 counts as no damage";
  EXPECT_EQ(GameManager::DamageCompute(std::numeric_limits<int>::max(), 0, kEnemy,
                                       MapType::DarkZone, none),
            std::numeric_limits<int>::max());
}

// The three-argument form reads the live level's map and the current run values.
class LiveLevel final : public LevelBase {
 public:
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
};

class DamageComputeLive : public TestWorld {
 protected:
  // The current run values are a pointer to a local of the test body. Clearing it here keeps it
  // from outliving that object even when a test ends early.
  ~DamageComputeLive() override { RougeRunValues::SetCurrent(nullptr); }
};

TEST_F(DamageComputeLive, ReadsTheLiveLevelsMapAndTheCurrentRunValues) {
  RougeRunValues run;
  run.mapLevel = 3;
  RougeRunValues::SetCurrent(&run);
  // The run values are already set, yet without a GameManager there is no live level to make the
  // map a rogue one, so the plain 810 comes back.
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kEnemy), 810) << "no game state, no rogue map";

  GameManager* game = scene().CreateNode("GameManager").AddComponent<GameManager>();
  auto* level = scene().CreateNode("Level").AddComponent<LiveLevel>();
  level->thisMapType = MapType::RougeZone;
  game->nowPlayLevel = level;
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kEnemy), 840);
  RougeRunValues::SetCurrent(nullptr);
  EXPECT_EQ(GameManager::DamageCompute(30, 0, kEnemy), 810) << "the defaults carry no bonus";
}

}  // namespace
