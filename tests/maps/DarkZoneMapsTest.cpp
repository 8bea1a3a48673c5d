// The three dark-zone maps as shipped: each is read and built by the real map → scene builder,
// holds what its level needs with the right values, keeps every point inside its border and out
// of the walls, lets the player walk from the start to the leave point and to every container and
// enemy point, and opens in Tiled itself (tmxrasterizer draws it, and our renderer's picture of the
// built map agrees with Tiled's tile by tile).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "maps/MapChecks.h"
#include "platform/assets/MapBuilder.h"
#include "platform/assets/MapReader.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Snapshot.h"

namespace {

using namespace map_checks;

using platform::MapBuild;
using platform::MapReader;
using platform::MapScene;
using platform::Node;
using platform::Ref;
using platform::Vec2;

struct ShippedMap {
  const char* scene;
  const char* shownName;
};

// Every dark-zone map the map choice offers.
const ShippedMap kMaps[] = {
    {"Frontier", "对峙前线"}, {"Arena", "死斗竞技场"}, {"ForbiddenZone", "冰河禁区"}};

class ShippedMapTest : public BuiltMapTest<testing::TestWithParam<ShippedMap>> {
 protected:
  void SetUp() override {
    Build(GetParam().scene);
    if (HasFatalFailure()) return;
    for (const Ref<Node>& n : map_->Points()) {
      if (n->Tag() == "Wall") {
        ASSERT_NE(n->GetComponent<platform::BoxCollider>(), nullptr) << "wall " << n->Name();
      }
    }
  }
};

TEST_P(ShippedMapTest, HoldsWhatADarkZoneLevelNeeds) {
  const platform::Map& map = map_->GetMap();
  platform::MapRequirements need(map);
  const auto [enemyPoints, name, type, enemies] =
      RequireLevelMap(need, {"enterBoxT", "LeavePoint"}, 8);
  ASSERT_TRUE(need.Ok()) << need.Message();

  EXPECT_EQ(*name, GetParam().scene) << "the scene is loaded by this name";
  EXPECT_EQ(*type, 0) << "a dark-zone map";
  EXPECT_EQ(map.properties.String("displayName").value_or(""), GetParam().shownName);
  EXPECT_GE(*enemies, 8);
  EXPECT_LE(*enemies, 16);
  // Every enemy needs a free point, and a dead one's replacement should not always take the same.
  EXPECT_GT(static_cast<std::int64_t>(enemyPoints.size()), *enemies);

  ExpectLeavePointToStandIn(*map_);

  // Only the walls and the leave point collide; every wall is tagged and has an area.
  EXPECT_EQ(map_->ColliderCount(), walls_.size() + 1);
  ASSERT_GE(walls_.size(), 4u);
  for (const Rect& r : walls_) EXPECT_GT((r.max - r.min).x * (r.max - r.min).y, 0.0f);
  // The small map's camera says how much of the map it shows.
  EXPECT_GT(map_->FindPoint("mapCameraT")
                ->GetComponent<platform::MapPoint>()
                ->Properties()
                .Float("viewHeight")
                .value_or(0),
            20.0);
}

TEST_P(ShippedMapTest, EveryPointStandsClearInsideTheBorder) {
  const std::vector<std::string> problems = PlacementProblems(*map_, walls_, PlayerClearance());
  EXPECT_TRUE(problems.empty()) << Lines(problems);

  // Enemies start out of sight, the extra box waits beside the start, the way out is far away.
  const Vec2 size = map_->GetMap().WorldSize();
  const Vec2 start = At("originalPointer");
  for (Vec2 p : AllOfType("EnemyPoint"))
    EXPECT_GE(Vec2::Distance(p, start), kScreenWidth) << "enemy point at " << p.x << ", " << p.y;
  EXPECT_LE(Vec2::Distance(At("enterBoxT"), start), 5.0f);
  EXPECT_GE(Vec2::Distance(At("LeavePoint"), start), 0.5f * std::max(size.x, size.y));
  // Containers stand apart, so ten of them are spread over the map.
  ExpectApart(AllOfType("BoxPoint"), 3.0f, "container points");
}

TEST_P(ShippedMapTest, StartReachesTheLeavePointAndEveryPointByWalking) {
  ExpectWalkableFromStart(*map_, walls_);
}

// The checks above on a small map made to fail them: a wall across the middle seals off the leave
// point, a container point and a video pick-up's point, one enemy point stands in that wall, and
// (in the second build) the left border has a gap.
std::string SealedMap(bool gapInBorder) {
  auto rect = [](int x, int y, int w, int h) {
    return "{\"id\": 1, \"type\": \"Wall\", \"x\": " + std::to_string(x * 32) +
           ", \"y\": " + std::to_string(y * 32) + ", \"width\": " + std::to_string(w * 32) +
           ", \"height\": " + std::to_string(h * 32) + "}";
  };
  auto point = [](const char* name, const char* type, double x, double y) {
    return std::string("{\"id\": 2, \"name\": \"") + name + "\", \"type\": \"" + type +
           "\", \"point\": true, \"x\": " + std::to_string(x * 32) +
           ", \"y\": " + std::to_string(y * 32) + "}";
  };
  std::string walls = rect(0, 0, 16, 1) + "," + rect(0, 9, 16, 1) + "," + rect(15, 0, 1, 10) + "," +
                      rect(10, 1, 1, 8) + ",";
  walls += gapInBorder ? rect(0, 0, 1, 4) + "," + rect(0, 6, 1, 4) : rect(0, 0, 1, 10);
  const std::string points =
      point("originalPointer", "StartPoint", 2.5, 5.5) + "," +
      point("enterBoxT", "EnterBoxPoint", 3.5, 5.5) + "," +
      point("EnemyPoint 1", "EnemyPoint", 10.5, 3.5) + "," +
      point("EnemyPoint 2", "EnemyPoint", 6.5, 2.5) + "," +
      point("BoxPoint 1", "BoxPoint", 7.5, 7.5) + "," + point("BoxPoint 2", "BoxPoint", 13.5, 7.5) +
      "," + point("VedioPoint 1", "VedioPoint", 4.5, 2.5) + "," +
      point("VedioPoint 2", "VedioPoint", 12.5, 2.5) +
      ",{\"id\": 3, \"name\": \"LeavePoint\", \"type\": \"LeavePoint\", \"x\": 384, \"y\": 128, "
      "\"width\": 64, \"height\": 64, \"properties\": [{\"name\": \"collider\", \"type\": "
      "\"bool\", \"value\": true}, {\"name\": \"trigger\", \"type\": \"bool\", \"value\": true}]}";
  return R"({"width": 16, "height": 10, "tilewidth": 32, "tileheight": 32, "tilesets": [],
      "layers": [{"type": "objectgroup", "name": "Walls", "objects": [)" +
         walls + R"(]}, {"type": "objectgroup", "name": "Points", "objects": [)" + points + "]}]}";
}

TEST(MapChecksTest, FindASealedLeavePointAPointInAWallAndAGapInTheBorder) {
  platform::Log::SetEcho(false);
  for (const bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "gap in the border" : "closed border");
    const platform::MapResult read = MapReader::Parse(SealedMap(gap), "Sealed.tmj");
    ASSERT_TRUE(read.ok()) << read.error();
    platform::World world;
    MapBuild build(std::make_shared<const platform::Map>(read.value()));
    MapScene* map = build.Instantiate(world.FirstScene());
    ASSERT_NE(map, nullptr) << build.Error();
    const std::vector<Rect> walls = WallsOf(*map);
    ASSERT_EQ(walls.size(), gap ? 6u : 5u);

    const std::vector<std::string> placed = PlacementProblems(*map, walls, 0.47f);
    // Through the gap, the start and the extra box look out of the map.
    ASSERT_EQ(placed.size(), gap ? 3u : 1u) << Lines(placed);
    if (gap) {
      EXPECT_EQ(placed[0], "originalPointer at 2.500000, 4.500000 is outside the border");
      EXPECT_EQ(placed[1], "enterBoxT at 3.500000, 4.500000 is outside the border");
    }
    EXPECT_EQ(placed.back(),
              "EnemyPoint 1 at 10.500000, 6.500000 is in a wall or too close to one");

    const Walk walk = WalkFromStart(*map, walls, 0.47f);
    EXPECT_TRUE(walk.startOpen);
    EXPECT_EQ(walk.leaked, gap);
    EXPECT_EQ(walk.unreachable, (std::vector<std::string>{"LeavePoint", "EnemyPoint 1",
                                                          "BoxPoint 2", "VedioPoint 2"}));
  }
}
TEST_P(ShippedMapTest, TiledDrawsItAndOurDrawingAgrees) {
  map_checks::ExpectTiledDrawsItAlike(world_, map_, GetParam().scene);
}

// What a player sees when the raid begins: the default view around the start, every pixel drawn.
TEST_P(ShippedMapTest, TheStartViewIsDrawnWhole) {
  map_checks::ExpectStartViewDrawnWhole(world_, map_, GetParam().scene);
}

// The way out reads at a glance: the exit pad lies under the whole leave point and nowhere else
// on the map (no decoy), and in the game's own view it stands out from the ground around it.
TEST_P(ShippedMapTest, TheWayOutIsMarkedOnTheFloorAndNowhereElse) {
  ExpectTheWayOutMarkedAlone(world_, map_, walls_, GetParam().scene);
}

// What blocks is what is drawn: every wall lies on drawn cover, every cover tile is walled, and a
// fence's wall is the band between its rails, not its whole tile.
TEST_P(ShippedMapTest, WallsAreWhatIsDrawn) {
  const std::vector<std::string> problems = WallsVersusDrawing(map_->GetMap());
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

INSTANTIATE_TEST_SUITE_P(DarkZone, ShippedMapTest, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<ShippedMap>& param) {
                           return std::string(param.param.scene);
                         });

}  // namespace
