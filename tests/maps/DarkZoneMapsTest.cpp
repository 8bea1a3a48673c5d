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
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

std::filesystem::path ScenesDir() {
  return std::filesystem::path(RAIDLINE_ASSETS_DIR) / "Scenes";
}

// How far a character's wall sensors reach from its centre: its body radius plus the sensors'
// reach, read from the player's tuning, so a point is "clear" when the player fits there.
float PlayerClearance() {
  std::ifstream in(std::filesystem::path(RAIDLINE_ASSETS_DIR) / "config" / "player.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return 0.5f;
  return j.value("bodyRadius", 0.35f) + j.value("wallReach", 0.12f);
}

// The main camera shows 10.8 units from top to bottom at its default zoom; on a 16:9 phone that
// is 19.2 units across. An enemy point closer to the start than this would be seen at once.
constexpr float kScreenWidth = platform::Camera::kDefaultViewHeight * 16.0f / 9.0f;

struct Rect {
  Vec2 min, max;
  bool Contains(Vec2 p, float grow = 0) const {
    return p.x > min.x - grow && p.x < max.x + grow && p.y > min.y - grow && p.y < max.y + grow;
  }
};

std::vector<Rect> WallsOf(const MapScene& map) {
  std::vector<Rect> walls;
  for (const Ref<Node>& n : map.Points()) {
    if (n->Tag() != "Wall") continue;
    const auto* box = n->GetComponent<platform::BoxCollider>();
    if (!box) continue;
    const Vec2 c = n->Position().xy(), half = box->Size() * 0.5f;
    walls.push_back({c - half, c + half});
  }
  return walls;
}

bool InWall(const std::vector<Rect>& walls, Vec2 p, float grow) {
  return std::any_of(walls.begin(), walls.end(),
                     [&](const Rect& r) { return r.Contains(p, grow); });
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The points a level places things at, by name: the start, the extra box, the leave point and
// every enemy and container point.
std::vector<std::pair<std::string, Vec2>> LevelPoints(const MapScene& map) {
  std::vector<std::pair<std::string, Vec2>> out;
  for (const char* name : {"originalPointer", "enterBoxT", "LeavePoint"})
    if (Ref<Node> n = map.FindPoint(name)) out.emplace_back(name, n->Position().xy());
  for (const char* type : {"EnemyPoint", "BoxPoint"})
    for (const Ref<Node>& n : map.PointsOfType(type))
      out.emplace_back(n->Name(), n->Position().xy());
  return out;
}

// Every level point that is outside the border (looking from it in one of the four directions,
// the map's edge comes before any wall) or where a body of `clearance` would touch a wall.
std::vector<std::string> PlacementProblems(const MapScene& map, const std::vector<Rect>& walls,
                                           float clearance) {
  const Vec2 size = map.GetMap().WorldSize();
  auto enclosed = [&](Vec2 p) {
    for (const Vec2 step : {Vec2{0.25f, 0}, Vec2{-0.25f, 0}, Vec2{0, 0.25f}, Vec2{0, -0.25f}}) {
      for (Vec2 q = p; !InWall(walls, q, 0); q = q + step)
        if (q.x < 0 || q.y < 0 || q.x > size.x || q.y > size.y) return false;
    }
    return true;
  };
  std::vector<std::string> problems;
  for (const auto& [name, p] : LevelPoints(map)) {
    const std::string at = name + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
    if (!enclosed(p)) problems.push_back(at + " is outside the border");
    if (InWall(walls, p, clearance)) problems.push_back(at + " is in a wall or too close to one");
  }
  return problems;
}

struct Walk {
  bool startOpen = false;
  bool leaked = false;                     // the fill reached the map's rim: the border has a gap
  std::size_t reached = 0, openCells = 0;  // cells walked to; open cells around them
  std::vector<std::string> unreachable;    // level points not walked to
};

// A flood fill from originalPointer on a grid of quarter units over the walls, each grown by a
// body's clearance: a cell is open when a body standing at its centre touches no wall. Cells are
// centred on multiples of a quarter unit, so a point in the middle of a tile is a cell's centre.
Walk WalkFromStart(const MapScene& map, const std::vector<Rect>& walls, float clearance) {
  constexpr float kCell = 0.25f;
  const Vec2 size = map.GetMap().WorldSize();
  const int cols = static_cast<int>(std::ceil(size.x / kCell)) + 1;
  const int rows = static_cast<int>(std::ceil(size.y / kCell)) + 1;
  auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * cols + x; };
  std::vector<char> open(static_cast<std::size_t>(cols) * rows, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      open[index(x, y)] = InWall(walls, Vec2{x * kCell, y * kCell}, clearance) ? 0 : 1;
  auto cellOf = [&](Vec2 p) {
    return std::pair{std::clamp(static_cast<int>(std::lround(p.x / kCell)), 0, cols - 1),
                     std::clamp(static_cast<int>(std::lround(p.y / kCell)), 0, rows - 1)};
  };

  Walk walk;
  Ref<Node> start = map.FindPoint("originalPointer");
  if (!start) return walk;
  const auto [sx, sy] = cellOf(start->Position().xy());
  walk.startOpen = open[index(sx, sy)] != 0;
  if (!walk.startOpen) return walk;
  std::vector<char> seen(open.size(), 0);
  std::deque<std::pair<int, int>> todo{{sx, sy}};
  seen[index(sx, sy)] = 1;
  int minX = sx, maxX = sx, minY = sy, maxY = sy;
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    ++walk.reached;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (x == 0 || y == 0 || x == cols - 1 || y == rows - 1) {
      walk.leaked = true;
      continue;
    }
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const std::size_t i = index(x + dx, y + dy);
      if (open[i] && !seen[i]) {
        seen[i] = 1;
        todo.emplace_back(x + dx, y + dy);
      }
    }
  }
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) walk.openCells += open[index(x, y)];
  for (const auto& [name, p] : LevelPoints(map)) {
    const auto [x, y] = cellOf(p);
    if (!seen[index(x, y)]) walk.unreachable.push_back(name);
  }
  return walk;
}

class ShippedMapTest : public testing::TestWithParam<ShippedMap> {
 protected:
  void SetUp() override {
    platform::Log::SetEcho(false);
    build_ = std::make_unique<MapBuild>(MapBuild::FromScene(GetParam().scene));
    map_ = build_->Instantiate(world_.FirstScene());
    ASSERT_NE(map_, nullptr) << build_->Error();
    for (const Ref<Node>& n : map_->Points()) {
      if (n->Tag() == "Wall") {
        ASSERT_NE(n->GetComponent<platform::BoxCollider>(), nullptr) << "wall " << n->Name();
      }
    }
    walls_ = WallsOf(*map_);
  }

  Vec2 At(std::string_view name) const {
    Ref<Node> n = map_->FindPoint(name);
    return n ? n->Position().xy() : Vec2{-1, -1};
  }
  std::vector<Vec2> AllOfType(std::string_view type) const {
    std::vector<Vec2> out;
    for (const Ref<Node>& n : map_->PointsOfType(type)) out.push_back(n->Position().xy());
    return out;
  }

  platform::World world_;
  std::unique_ptr<MapBuild> build_;
  MapScene* map_ = nullptr;
  std::vector<Rect> walls_;
};

TEST_P(ShippedMapTest, HoldsWhatADarkZoneLevelNeeds) {
  const platform::Map& map = map_->GetMap();
  platform::MapRequirements need(map);
  for (const char* point : {"originalPointer", "enterBoxT", "LeavePoint", "enemyInsT", "boxInsT",
                            "propInsT", "mapCameraT"})
    need.RequireObject("Points", point);
  const auto enemyPoints = need.RequireObjectsOfType("Points", "EnemyPoint", 8);
  need.RequireObjectsOfType("Points", "BoxPoint", 10);
  need.RequireLayer("Walls");
  const auto name = need.RequireString("thisMapName");
  const auto type = need.RequireInt("thisMapType");
  const auto enemies = need.RequireInt("enemyInsNum");
  ASSERT_TRUE(need.Ok()) << need.Message();

  EXPECT_EQ(*name, GetParam().scene) << "the scene is loaded by this name";
  EXPECT_EQ(*type, 0) << "a dark-zone map";
  EXPECT_EQ(map.properties.String("displayName").value_or(""), GetParam().shownName);
  EXPECT_GE(*enemies, 8);
  EXPECT_LE(*enemies, 16);
  // Every enemy needs a free point, and a dead one's replacement should not always take the same.
  EXPECT_GT(static_cast<std::int64_t>(enemyPoints.size()), *enemies);

  // The leave point is a trigger tagged "LeavePoint" with some room to stand in.
  Ref<Node> leave = map_->FindPoint("LeavePoint");
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->Tag(), "LeavePoint");
  const auto* box = leave->GetComponent<platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_GE(std::min(box->Size().x, box->Size().y), 3.0f);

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
  const std::vector<Vec2> boxes = AllOfType("BoxPoint");
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_GE(Vec2::Distance(boxes[i], boxes[j]), 3.0f) << "container points " << i << ", " << j;
}

TEST_P(ShippedMapTest, StartReachesTheLeavePointAndEveryPointByWalking) {
  const Walk walk = WalkFromStart(*map_, walls_, PlayerClearance());
  ASSERT_TRUE(walk.startOpen) << "the start is in a wall";
  EXPECT_FALSE(walk.leaked) << "walked off the map through a gap in the border";
  EXPECT_TRUE(walk.unreachable.empty()) << "cannot be walked to:\n" << Lines(walk.unreachable);
  // Most of the floor inside the border is one walkable area, not a maze of sealed pockets (the
  // land outside the border is only there to be seen).
  EXPECT_GT(walk.reached * 10, walk.openCells * 8)
      << walk.reached << " of " << walk.openCells << " open cells";
}

// The checks above on a small map made to fail them: a wall across the middle seals off the leave
// point and a container point, one enemy point stands in that wall, and (in the second build) the
// left border has a gap.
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
    EXPECT_EQ(walk.unreachable,
              (std::vector<std::string>{"LeavePoint", "EnemyPoint 1", "BoxPoint 2"}));
  }
}

// Reads a binary PPM (P6), as Qt writes it: width, height and RGB bytes.
struct Ppm {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};
bool ReadPpm(const std::filesystem::path& file, Ppm& out) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> out.width >> out.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || out.width <= 0 || out.height <= 0) return false;
  in.get();
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
  return static_cast<bool>(in);
}

bool HasRasterizer() {
  return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

TEST_P(ShippedMapTest, TiledDrawsItAndOurDrawingAgrees) {
  if (!HasRasterizer()) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
  constexpr int kPixelsPerTile = 8;
  const platform::Map& map = map_->GetMap();
  const int width = map.width * kPixelsPerTile, height = map.height * kPixelsPerTile;
  const std::filesystem::path dir = RAIDLINE_MAPS_PICTURE_DIR;
  const std::string scene = GetParam().scene;
  const std::filesystem::path ppm =
      std::filesystem::temp_directory_path() /
      ("raidline-map-" + scene + "-" + std::to_string(::getpid()) + ".ppm");
  const std::filesystem::path file = ScenesDir() / (scene + ".tmj");
  // The object layers are Tiled's own outlines and markers; the game does not draw them.
  const std::string hide = " --hide-layer Walls --hide-layer Points ";
  const std::string tiled = "QT_QPA_PLATFORM=offscreen tmxrasterizer --tilesize " +
                            std::to_string(kPixelsPerTile) + hide + "'" + file.string() + "' ";
  ASSERT_EQ(std::system((tiled + "'" + ppm.string() + "' >/dev/null 2>&1").c_str()), 0)
      << "Tiled could not open " << file;
  // A picture of the whole map with its markers, for people to look at.
  std::system(("QT_QPA_PLATFORM=offscreen tmxrasterizer --tilesize 16 --hide-layer Walls '" +
               file.string() + "' '" + (dir / (scene + "-tiled.png")).string() +
               "' >/dev/null 2>&1")
                  .c_str());
  Ppm theirs;
  const bool read = ReadPpm(ppm, theirs);
  std::filesystem::remove(ppm);
  ASSERT_TRUE(read) << "Tiled's picture of " << scene << " is unreadable";
  ASSERT_EQ(theirs.width, width);
  ASSERT_EQ(theirs.height, height);

  Node& eye = world_.FirstScene().CreateNode("Camera");
  const Vec2 size = map.WorldSize();
  eye.SetLocalPosition({size.x / 2, size.y / 2, platform::Camera::kDefaultZ});
  auto* camera = eye.AddComponent<platform::Camera>();
  camera->SetViewHeight(size.y);
  camera->SetBackground({1, 0, 1, 1});  // magenta shows through wherever a tile is missing
  world_.Frame(1.0f / 60.0f);
  platform::ui::Snapshot ours(width, height);
  ASSERT_TRUE(ours.Valid());
  ours.Render(world_);
  ours.SavePng(dir / (scene + "-ours.png"));

  // Tile by tile, the average colour of the two pictures.
  int differing = 0, magenta = 0;
  std::string first;
  for (int ty = 0; ty < map.height; ++ty) {
    for (int tx = 0; tx < map.width; ++tx) {
      double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      for (int y = 1; y < kPixelsPerTile - 1; ++y) {
        for (int x = 1; x < kPixelsPerTile - 1; ++x) {
          const int px = tx * kPixelsPerTile + x, py = ty * kPixelsPerTile + y;
          const std::uint32_t p = ours.Pixel(px, py);
          const unsigned char* q =
              &theirs
                   .rgb[(static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 3];
          for (int c = 0; c < 3; ++c) {
            a[c] += q[c];
            b[c] += static_cast<double>((p >> (16 - 8 * c)) & 0xff);
          }
        }
      }
      const double n = (kPixelsPerTile - 2) * (kPixelsPerTile - 2);
      if (b[0] / n > 240 && b[1] / n < 15 && b[2] / n > 240) ++magenta;
      const double d =
          std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) / n;
      if (d > 12 && differing++ == 0)
        first = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " differs by " +
                std::to_string(d);
    }
  }
  EXPECT_EQ(magenta, 0) << "tiles our renderer left empty";
  // Scaling filters differ a little at tile edges; the picture must be the same map.
  EXPECT_LE(differing, map.width * map.height / 100)
      << differing << " of " << map.width * map.height << " tiles; first: " << first;
}

// What a player sees when the raid begins: the default view around the start, every pixel drawn.
TEST_P(ShippedMapTest, TheStartViewIsDrawnWhole) {
  constexpr int kWidth = 960, kHeight = 540;
  Node& eye = world_.FirstScene().CreateNode("Camera");
  const Vec2 start = At("originalPointer");
  eye.SetLocalPosition({start.x, start.y, platform::Camera::kDefaultZ});
  auto* camera = eye.AddComponent<platform::Camera>();
  camera->SetBackground({1, 0, 1, 1});
  world_.Frame(1.0f / 60.0f);
  platform::ui::Snapshot shot(kWidth, kHeight);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world_);
  shot.SavePng(std::filesystem::path(RAIDLINE_MAPS_PICTURE_DIR) /
               (std::string(GetParam().scene) + "-start.png"));
  int magenta = 0;
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3)
      if (shot.Pixel(x, y) == 0xffff00ffu) ++magenta;
  EXPECT_EQ(magenta, 0) << "pixels of the start view with nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(DarkZone, ShippedMapTest, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<ShippedMap>& param) {
                           return std::string(param.param.scene);
                         });

}  // namespace
