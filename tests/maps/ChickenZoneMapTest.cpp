// The deathmatch map ChickenZone as shipped: read and built by the real map → scene builder, it
// holds what the deathmatch level needs (and no leave point), keeps every point clear inside its
// border, puts every enemy spawn point more than a screen away from the start, where the player
// also respawns, lets the player walk from the start to every point, and opens in Tiled itself.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "maps/MapChecks.h"
#include "platform/assets/MapBuilder.h"
#include "platform/assets/MapReader.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace {

using namespace map_checks;

class ChickenZoneMapTest : public BuiltMapTest<testing::Test> {
 protected:
  void SetUp() override { Build("ChickenZone"); }
};

TEST_F(ChickenZoneMapTest, HoldsWhatTheDeathmatchLevelNeedsAndNoLeavePoint) {
  const platform::Map& map = map_->GetMap();
  platform::MapRequirements need(map);
  const auto [enemyPoints, name, type, enemies] = RequireLevelMap(need, {}, 1);
  ASSERT_TRUE(need.Ok()) << need.Message();

  EXPECT_EQ(*name, "ChickenZone") << "the scene is loaded by this name";
  EXPECT_EQ(*type, 1) << "the deathmatch";
  EXPECT_GE(*enemies, 4);
  EXPECT_LE(*enemies, 10);
  // A dead enemy's replacement is drawn from the free points: with twice as many points as
  // enemies it seldom comes back where the last one fell.
  EXPECT_GE(static_cast<std::int64_t>(enemyPoints.size()), 2 * *enemies);

  // The match ends on the score: nothing to leave by, no extra box at the entry.
  EXPECT_FALSE(map_->FindPoint("LeavePoint"));
  EXPECT_FALSE(map_->FindPoint("enterBoxT"));
  EXPECT_TRUE(map_->PointsOfType("LeavePoint").empty());
  for (const Ref<Node>& n : map_->Points()) EXPECT_NE(n->Tag(), "LeavePoint") << n->Name();
  // Only the walls collide.
  ASSERT_GE(walls_.size(), 4u);
  EXPECT_EQ(map_->ColliderCount(), walls_.size());

  // A compact yard: smaller than the smallest extraction map (Arena, 72 x 56 inside its border,
  // with ten tiles of land all round).
  EXPECT_LE(map.width * map.height, 92 * 76);
}

TEST_F(ChickenZoneMapTest, EnemiesSpawnMoreThanAScreenFromTheRespawnPoint) {
  const std::vector<std::string> problems = PlacementProblems(*map_, walls_, PlayerClearance());
  EXPECT_TRUE(problems.empty()) << Lines(problems);

  const Vec2 start = PointAt(*map_, "originalPointer");
  const std::vector<Vec2> enemies = AllOfType("EnemyPoint");
  for (Vec2 p : enemies)
    EXPECT_GE(Vec2::Distance(p, start), kScreenWidth) << "enemy point at " << p.x << ", " << p.y;
  // Spread out, so enemies come from more than one side.
  ExpectApart(enemies, 4.0f, "enemy points");
  ExpectApart(AllOfType("BoxPoint"), 3.0f, "container points");
}

TEST_F(ChickenZoneMapTest, StartReachesEveryPointByWalking) {
  ExpectWalkableFromStart(*map_, walls_);
}

TEST_F(ChickenZoneMapTest, TiledDrawsItAndOurDrawingAgrees) {
  ExpectTiledDrawsItAlike(world_, map_, "ChickenZone");
}

TEST_F(ChickenZoneMapTest, TheStartViewIsDrawnWhole) {
  ExpectStartViewDrawnWhole(world_, map_, "ChickenZone");
}

}  // namespace
