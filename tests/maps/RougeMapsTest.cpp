// The two rogue maps as shipped: each is read and built by the real map → scene builder, holds
// what the rogue level needs (the video pick-ups' points and the parents of the pick-ups and the
// teammates, a leave point, no extra ammunition box), keeps the enemies out of sight of the start,
// lets the squad walk from the start to the leave point, to every video point and to every other
// point, leaves the squad room round the start and the video points, and opens in Tiled itself.
// The two maps look unlike each other and unlike every other shipped map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <queue>
#include <string>
#include <utility>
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

struct RougeMap {
  const char* scene;
  const char* shownName;
};

const RougeMap kRougeMaps[] = {{"RougeMap1", "废墟小镇"}, {"RougeMap2", "林间空地"}};

// A teammate is placed 1.5 to 5 units from the player on each axis: at a run's start, after a
// map change (both at the start point) and when a video pick-up is taken.
constexpr float kTeammateReach = 5.0f;
// A video pick-up this far from the straight way between the start and the leave point is a
// detour the player chooses, not something walked over on the way out.
constexpr float kDetour = 6.0f;
// The least extra walk a pick-up costs: the shortest way out passes it by, and taking it is a
// step aside.
constexpr float kDetourWalk = 2.0f;

// The farthest an enemy notices anyone (a sniper's hostility radius), from the enemy's tuning.
float FarthestEnemySight() {
  std::ifstream in(std::filesystem::path(RAIDLINE_ASSETS_DIR) / "config" / "enemy.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return 11.0f;
  return std::max(j.value("hateCheckDis", 7.0f), j.value("snipeHateCheckDis", 11.0f));
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  const float t =
      len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p, a + ab * t);
}

// The tile name used most on a tile layer of the map file `scene`.
std::string MostUsedTile(const std::string& scene, const char* layerName) {
  const platform::MapResult read = platform::MapReader::ReadScene(scene);
  if (!read) return "unreadable: " + read.error();
  const platform::Map& map = read.value();
  const std::map<std::uint32_t, std::string> names = TileNames(map);
  const platform::MapLayer* layer = map.FindLayer(layerName);
  if (!layer) return "no layer";
  std::map<std::string, int> count;
  for (int y = 0; y < layer->rows; ++y)
    for (int x = 0; x < layer->columns; ++x) {
      const auto it = names.find(layer->TileAt(x, y) & platform::kTileGidMask);
      if (it != names.end()) ++count[it->second];
    }
  auto most = std::max_element(count.begin(), count.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == count.end() ? "empty" : most->first;
}

// Walking distances in units from `from` to every cell of a quarter-unit grid (the grid of
// WalkFromStart: a cell is open when a body of `clearance` at its centre touches no wall), in
// the grid's eight directions (a diagonal step only between two open cells, so no corner is cut);
// -1 where nobody walks to.
struct Distances {
  int cols = 0, rows = 0;
  std::vector<float> units;
  float At(Vec2 p) const {
    const int x = std::clamp(static_cast<int>(std::lround(p.x / 0.25f)), 0, cols - 1);
    const int y = std::clamp(static_cast<int>(std::lround(p.y / 0.25f)), 0, rows - 1);
    return units[static_cast<std::size_t>(y) * cols + x];
  }
};

Distances WalkingDistances(const MapScene& map, const std::vector<Rect>& walls, float clearance,
                           Vec2 from) {
  constexpr float kCell = 0.25f;
  const Vec2 size = map.GetMap().WorldSize();
  Distances d;
  d.cols = static_cast<int>(std::ceil(size.x / kCell)) + 1;
  d.rows = static_cast<int>(std::ceil(size.y / kCell)) + 1;
  d.units.assign(static_cast<std::size_t>(d.cols) * d.rows, -1);
  auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * d.cols + x; };
  std::vector<char> open(d.units.size());
  for (int y = 0; y < d.rows; ++y)
    for (int x = 0; x < d.cols; ++x)
      open[index(x, y)] = !InWall(walls, Vec2{x * kCell, y * kCell}, clearance);
  auto isOpen = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < d.cols && y < d.rows && open[index(x, y)];
  };
  const int sx = std::clamp(static_cast<int>(std::lround(from.x / kCell)), 0, d.cols - 1);
  const int sy = std::clamp(static_cast<int>(std::lround(from.y / kCell)), 0, d.rows - 1);
  if (!open[index(sx, sy)]) return d;
  using Entry = std::pair<float, std::pair<int, int>>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> todo;
  d.units[index(sx, sy)] = 0;
  todo.push({0.0f, {sx, sy}});
  const float diagonal = kCell * std::sqrt(2.0f);
  while (!todo.empty()) {
    const auto [at, cell] = todo.top();
    todo.pop();
    const auto [x, y] = cell;
    if (at > d.units[index(x, y)]) continue;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || !isOpen(x + dx, y + dy)) continue;
        if (dx != 0 && dy != 0 && (!isOpen(x + dx, y) || !isOpen(x, y + dy))) continue;
        const float next = at + (dx != 0 && dy != 0 ? diagonal : kCell);
        float& best = d.units[index(x + dx, y + dy)];
        if (best < 0 || next < best) {
          best = next;
          todo.push({next, {x + dx, y + dy}});
        }
      }
  }
  return d;
}

class RougeMapTest : public BuiltMapTest<testing::TestWithParam<RougeMap>> {
 protected:
  void SetUp() override { Build(GetParam().scene); }
};

TEST_P(RougeMapTest, HoldsWhatTheRogueLevelNeeds) {
  const platform::Map& map = map_->GetMap();
  platform::MapRequirements need(map);
  const auto [enemyPoints, name, type, enemies] =
      RequireLevelMap(need, {"LeavePoint", "vedioT", "teammateInsT"}, 1);
  const auto vedioPoints = need.RequireObjectsOfType("Points", "VedioPoint", 2);
  ASSERT_TRUE(need.Ok()) << need.Message();

  EXPECT_EQ(*name, GetParam().scene) << "the scene is loaded by this name";
  EXPECT_EQ(*type, 2) << "a rogue map";
  EXPECT_EQ(map.properties.String("displayName").value_or(""), GetParam().shownName);
  // One wave: a handful of enemies, each on a point of its own with some left over, so the
  // places they hold differ from wave to wave.
  EXPECT_GE(*enemies, 3);
  EXPECT_LE(*enemies, 10);
  EXPECT_GE(static_cast<std::int64_t>(enemyPoints.size()), *enemies + 4);
  EXPECT_LE(vedioPoints.size(), 3u) << "each pick-up is two more teammates";
  for (const char* parent : {"enemyInsT", "boxInsT", "propInsT", "vedioT", "teammateInsT"})
    EXPECT_EQ(map_->FindPoint(parent)->GetComponent<platform::MapPoint>()->Type(), "Parent")
        << parent;

  // The rogue level places no extra ammunition box at the start.
  EXPECT_FALSE(map_->FindPoint("enterBoxT"));
  ExpectLeavePointToStandIn(*map_);
  // Only the walls and the leave point collide (the video points are points, not triggers).
  EXPECT_EQ(map_->ColliderCount(), walls_.size() + 1);

  // A wave is fought in a minute or two: no bigger than the smallest extraction map (Arena,
  // 92 x 76 with its land outside the border), far smaller than Frontier.
  EXPECT_LE(map.width * map.height, 92 * 76);
  EXPECT_GT(map_->FindPoint("mapCameraT")
                ->GetComponent<platform::MapPoint>()
                ->Properties()
                .Float("viewHeight")
                .value_or(0),
            20.0);
}

TEST_P(RougeMapTest, EnemiesStartOutOfSightAndTheWayOutIsFar) {
  std::vector<std::string> problems = PlacementProblems(*map_, walls_, PlayerClearance());
  for (const Ref<Node>& n : map_->PointsOfType("VedioPoint"))
    if (InWall(walls_, n->Position().xy(), PlayerClearance()))
      problems.push_back(n->Name() + " is in a wall or too close to one");
  EXPECT_TRUE(problems.empty()) << Lines(problems);

  // Past half a screen's width, the squad does not see them at the start, and past a sniper's
  // sight, they do not see the squad: a wave begins when the player goes to it.
  const float gap = std::max(kScreenWidth / 2, FarthestEnemySight()) + 1;
  const Vec2 start = PointAt(*map_, "originalPointer");
  for (Vec2 p : AllOfType("EnemyPoint"))
    EXPECT_GE(Vec2::Distance(p, start), gap) << "enemy point at " << p.x << ", " << p.y;
  const Vec2 size = map_->GetMap().WorldSize();
  EXPECT_GE(Vec2::Distance(PointAt(*map_, "LeavePoint"), start), 0.5f * std::max(size.x, size.y));
  ExpectApart(AllOfType("BoxPoint"), 3.0f, "container points");
}

TEST_P(RougeMapTest, StartReachesTheLeavePointTheVideosAndEveryPointByWalking) {
  ExpectWalkableFromStart(*map_, walls_);

  // The fill was asked about every video point too.
  std::size_t asked = 0;
  for (const auto& [name, p] : LevelPoints(*map_)) asked += name.rfind("VedioPoint", 0) == 0;
  EXPECT_EQ(asked, map_->PointsOfType("VedioPoint").size());
}

// Taking a video pick-up is a choice: each stands off the straight way from the start to the
// leave point, and the two are apart, in different parts of the map.
TEST_P(RougeMapTest, VideoPointsAreDetoursOffTheWayOut) {
  const Vec2 start = PointAt(*map_, "originalPointer"), leave = PointAt(*map_, "LeavePoint");
  const std::vector<Vec2> videos = AllOfType("VedioPoint");
  ASSERT_GE(videos.size(), 2u);
  for (Vec2 v : videos) {
    EXPECT_GE(DistanceToSegment(v, start, leave), kDetour)
        << "video point at " << v.x << ", " << v.y;
    EXPECT_GE(Vec2::Distance(v, start), kScreenWidth / 2) << "seen from the start";
  }
  for (std::size_t i = 0; i < videos.size(); ++i)
    for (std::size_t j = i + 1; j < videos.size(); ++j)
      EXPECT_GE(Vec2::Distance(videos[i], videos[j]), 15.0f) << "video points " << i << ", " << j;

  // And by walking: the shortest walk from the start to the leave point that touches a pick-up
  // (the player within the pick-up's reach of its centre) is longer than the shortest walk out.
  const float clearance = PlayerClearance();
  const Distances fromStart = WalkingDistances(*map_, walls_, clearance, start);
  const Distances fromLeave = WalkingDistances(*map_, walls_, clearance, leave);
  const float shortest = fromStart.At(leave);
  ASSERT_GT(shortest, 0.0f) << "the leave point cannot be walked to";
  constexpr float kTouch = 0.9f + 0.35f;  // the pick-up's trigger and the player's body
  for (Vec2 v : videos) {
    float via = -1;
    for (float dy = -kTouch; dy <= kTouch; dy += 0.25f)
      for (float dx = -kTouch; dx <= kTouch; dx += 0.25f) {
        if (dx * dx + dy * dy > kTouch * kTouch) continue;
        const Vec2 q = v + Vec2{dx, dy};
        const float a = fromStart.At(q), b = fromLeave.At(q);
        if (a >= 0 && b >= 0 && (via < 0 || a + b < via)) via = a + b;
      }
    ASSERT_GE(via, 0.0f) << "the video point at " << v.x << ", " << v.y << " cannot be touched";
    EXPECT_GE(via - shortest, kDetourWalk)
        << "the video point at " << v.x << ", " << v.y << " is on the way out";
  }
}

// Teammates are placed up to 5 units from the player on each axis, wherever that is: no wall may
// stand in that square round the start or round a video point, or a teammate lands in it.
TEST_P(RougeMapTest, TheSquadHasRoomAtTheStartAndAtEveryVideoPoint) {
  std::vector<std::pair<std::string, Vec2>> places = {
      {"originalPointer", PointAt(*map_, "originalPointer")}};
  for (const Ref<Node>& n : map_->PointsOfType("VedioPoint"))
    places.emplace_back(n->Name(), n->Position().xy());
  const float reach = kTeammateReach + PlayerClearance();
  std::vector<std::string> problems;
  for (const auto& [name, p] : places) {
    const Rect square{p - Vec2{reach, reach}, p + Vec2{reach, reach}};
    for (const Rect& w : walls_)
      if (w.max.x > square.min.x && w.min.x < square.max.x && w.max.y > square.min.y &&
          w.min.y < square.max.y)
        problems.push_back("a wall at " + std::to_string(w.min.x) + ", " + std::to_string(w.min.y) +
                           " beside " + name);
  }
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Each video point stands on a signal pad, which marks nothing else.
TEST_P(RougeMapTest, EveryVideoPointStandsOnASignalPad) {
  const platform::Map& map = map_->GetMap();
  std::uint32_t pad = 0;
  for (const auto& [gid, name] : TileNames(map))
    if (name == "beacon_pad") pad = gid;
  ASSERT_NE(pad, 0u) << "the tileset's signal pad";
  const platform::MapLayer* decor = map.FindLayer("Decor");
  ASSERT_NE(decor, nullptr);
  int pads = 0;
  for (int y = 0; y < decor->rows; ++y)
    for (int x = 0; x < decor->columns; ++x)
      pads += (decor->TileAt(x, y) & platform::kTileGidMask) == pad;
  const std::vector<Vec2> videos = AllOfType("VedioPoint");
  EXPECT_EQ(pads, static_cast<int>(videos.size()));
  for (Vec2 v : videos) {
    const int x = static_cast<int>(std::floor(v.x)), y = static_cast<int>(std::floor(v.y));
    // world y grows upwards, the layer's rows downwards
    const int row = map.height - 1 - y;
    EXPECT_EQ(decor->TileAt(x, row) & platform::kTileGidMask, pad)
        << "no pad under the video point at " << v.x << ", " << v.y;
  }
}

TEST_P(RougeMapTest, TheWayOutIsMarkedOnTheFloorAndNowhereElse) {
  ExpectTheWayOutMarkedAlone(world_, map_, walls_, GetParam().scene);
}

TEST_P(RougeMapTest, WallsAreWhatIsDrawn) {
  const std::vector<std::string> problems = WallsVersusDrawing(map_->GetMap());
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST_P(RougeMapTest, TiledDrawsItAndOurDrawingAgrees) {
  ExpectTiledDrawsItAlike(world_, map_, GetParam().scene);
}

TEST_P(RougeMapTest, TheStartViewIsDrawnWhole) {
  ExpectStartViewDrawnWhole(world_, map_, GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Rogue, RougeMapTest, testing::ValuesIn(kRougeMaps),
                         [](const testing::TestParamInfo<RougeMap>& param) {
                           return std::string(param.param.scene);
                         });

// A run alternates between the two maps: they must not look like one another, nor like any
// other map the game ships. Each has a ground and a cover of its own (the tiles used most).
TEST(RougeMapsLook, UnlikeEachOtherAndEveryOtherMap) {
  platform::Log::SetEcho(false);
  const std::vector<std::string> others = {"Frontier", "Arena", "ForbiddenZone", "ChickenZone"};
  std::map<std::string, std::string> ground, cover;
  for (const std::string& scene : {std::string("RougeMap1"), std::string("RougeMap2")}) {
    ground[scene] = MostUsedTile(scene, "Ground");
    cover[scene] = MostUsedTile(scene, "Cover");
  }
  EXPECT_NE(ground["RougeMap1"], ground["RougeMap2"]);
  EXPECT_NE(cover["RougeMap1"], cover["RougeMap2"]);
  for (const std::string& other : others) {
    const std::string g = MostUsedTile(other, "Ground"), c = MostUsedTile(other, "Cover");
    for (const char* rogue : {"RougeMap1", "RougeMap2"}) {
      EXPECT_NE(ground[rogue], g) << rogue << " and " << other;
      EXPECT_NE(cover[rogue], c) << rogue << " and " << other;
    }
  }
  // and they are laid out differently: not the same size
  const platform::MapResult one = platform::MapReader::ReadScene("RougeMap1");
  const platform::MapResult two = platform::MapReader::ReadScene("RougeMap2");
  ASSERT_TRUE(one && two);
  EXPECT_NE(std::pair(one.value().width, one.value().height),
            std::pair(two.value().width, two.value().height));
}

}  // namespace
