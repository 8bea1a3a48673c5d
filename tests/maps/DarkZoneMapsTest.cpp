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

class ShippedMapTest : public testing::TestWithParam<ShippedMap> {
 protected:
  void SetUp() override {
    platform::Log::SetEcho(false);
    build_ = std::make_unique<MapBuild>(MapBuild::FromScene(GetParam().scene));
    map_ = build_->Instantiate(world_.FirstScene());
    ASSERT_NE(map_, nullptr) << build_->Error();
    for (const Ref<Node>& n : map_->Points()) {
      if (n->Tag() != "Wall") continue;
      const auto* box = n->GetComponent<platform::BoxCollider>();
      ASSERT_NE(box, nullptr) << "wall " << n->Name() << " has no box collider";
      const Vec2 c = n->Position().xy(), half = box->Size() * 0.5f;
      walls_.push_back({c - half, c + half});
    }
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
  bool InWall(Vec2 p, float grow) const {
    return std::any_of(walls_.begin(), walls_.end(),
                       [&](const Rect& r) { return r.Contains(p, grow); });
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

TEST_P(ShippedMapTest, BorderIsClosedAndEveryPointStandsClearInsideIt) {
  const Vec2 size = map_->GetMap().WorldSize();
  // Every unit along the four edges is wall, so nobody walks or shoots out of the map.
  for (int x = 0; x < static_cast<int>(size.x); ++x) {
    const float cx = static_cast<float>(x) + 0.5f;
    EXPECT_TRUE(InWall({cx, 0.5f}, 0)) << "no wall at the bottom edge, x " << cx;
    EXPECT_TRUE(InWall({cx, size.y - 0.5f}, 0)) << "no wall at the top edge, x " << cx;
  }
  for (int y = 0; y < static_cast<int>(size.y); ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    EXPECT_TRUE(InWall({0.5f, cy}, 0)) << "no wall at the left edge, y " << cy;
    EXPECT_TRUE(InWall({size.x - 0.5f, cy}, 0)) << "no wall at the right edge, y " << cy;
  }

  const float clear = PlayerClearance();
  std::vector<std::pair<std::string, Vec2>> points = {{"originalPointer", At("originalPointer")},
                                                      {"enterBoxT", At("enterBoxT")},
                                                      {"LeavePoint", At("LeavePoint")}};
  for (const char* type : {"EnemyPoint", "BoxPoint"}) {
    int i = 0;
    for (Vec2 p : AllOfType(type)) points.emplace_back(type + std::to_string(++i), p);
  }
  for (const auto& [what, p] : points) {
    EXPECT_TRUE(p.x > 1 && p.y > 1 && p.x < size.x - 1 && p.y < size.y - 1)
        << what << " at " << p.x << ", " << p.y << " is not inside the border";
    EXPECT_FALSE(InWall(p, clear))
        << what << " at " << p.x << ", " << p.y << " is inside a wall or too close for a body";
  }

  // Enemies start out of sight, the extra box waits beside the start, the way out is far away.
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

// A flood fill on a grid of quarter units over the built walls, each grown by the player's
// clearance: a cell is open when a player standing at its centre touches no wall. Cells are
// centred on multiples of a quarter unit, so a point in the middle of a tile is a cell's centre.
TEST_P(ShippedMapTest, StartReachesTheLeavePointAndEveryPointByWalking) {
  constexpr float kCell = 0.25f;
  const Vec2 size = map_->GetMap().WorldSize();
  const int cols = static_cast<int>(std::ceil(size.x / kCell)) + 1;
  const int rows = static_cast<int>(std::ceil(size.y / kCell)) + 1;
  const float clear = PlayerClearance();
  auto centre = [&](int cx, int cy) {
    return Vec2{static_cast<float>(cx) * kCell, static_cast<float>(cy) * kCell};
  };
  std::vector<char> open(static_cast<std::size_t>(cols) * rows, 0);
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < cols; ++cx)
      open[static_cast<std::size_t>(cy) * cols + cx] = InWall(centre(cx, cy), clear) ? 0 : 1;
  auto cellOf = [&](Vec2 p) {
    return std::pair{std::clamp(static_cast<int>(std::lround(p.x / kCell)), 0, cols - 1),
                     std::clamp(static_cast<int>(std::lround(p.y / kCell)), 0, rows - 1)};
  };

  std::vector<char> seen(open.size(), 0);
  const auto [sx, sy] = cellOf(At("originalPointer"));
  ASSERT_TRUE(open[static_cast<std::size_t>(sy) * cols + sx]) << "the start is in a wall";
  std::deque<std::pair<int, int>> todo{{sx, sy}};
  seen[static_cast<std::size_t>(sy) * cols + sx] = 1;
  std::size_t reached = 0;
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    ++reached;
    // A cell on the map's rim would mean the fill leaked out through a hole in the border.
    ASSERT_TRUE(x > 0 && y > 0 && x < cols - 1 && y < rows - 1) << "walked off the map";
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      const std::size_t i = static_cast<std::size_t>(ny) * cols + nx;
      if (open[i] && !seen[i]) {
        seen[i] = 1;
        todo.emplace_back(nx, ny);
      }
    }
  }
  auto reachable = [&](Vec2 p) {
    const auto [x, y] = cellOf(p);
    return seen[static_cast<std::size_t>(y) * cols + x] != 0;
  };
  EXPECT_TRUE(reachable(At("LeavePoint"))) << "the way out cannot be walked to";
  EXPECT_TRUE(reachable(At("enterBoxT")));
  for (const char* type : {"BoxPoint", "EnemyPoint"})
    for (Vec2 p : AllOfType(type))
      EXPECT_TRUE(reachable(p)) << type << " at " << p.x << ", " << p.y << " cannot be reached";
  // Most of the floor is one walkable area, not a maze of sealed pockets.
  const auto openCells = static_cast<std::size_t>(std::count(open.begin(), open.end(), 1));
  EXPECT_GT(reached * 10, openCells * 8) << reached << " of " << openCells << " open cells";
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

INSTANTIATE_TEST_SUITE_P(DarkZone, ShippedMapTest, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<ShippedMap>& param) {
                           return std::string(param.param.scene);
                         });

}  // namespace
