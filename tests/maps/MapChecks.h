#pragma once
// Checks of a shipped level map, shared by the map tests: where its walls are, whether its points
// stand clear inside the border, whether the player can walk from the start to every point, and
// whether Tiled's own drawing of the map and ours agree.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/MapBuilder.h"
#include "platform/assets/MapReader.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Snapshot.h"

#ifndef RAIDLINE_MAPS_PICTURE_DIR
#error "the build gives the folder the map pictures are written to"
#endif

namespace map_checks {

using platform::MapBuild;
using platform::MapReader;
using platform::MapScene;
using platform::Node;
using platform::Ref;
using platform::Vec2;

inline std::filesystem::path ScenesDir() {
  return std::filesystem::path(RAIDLINE_ASSETS_DIR) / "Scenes";
}

// How far a character's wall sensors reach from its centre: its body radius plus the sensors'
// reach, read from the player's tuning, so a point is "clear" when the player fits there.
inline float PlayerClearance() {
  std::ifstream in(std::filesystem::path(RAIDLINE_ASSETS_DIR) / "config" / "player.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return 0.5f;
  return j.value("bodyRadius", 0.35f) + j.value("wallReach", 0.12f);
}

// The main camera shows 10.8 units from top to bottom at its default zoom; on a 16:9 phone that
// is 19.2 units across. An enemy point closer to the start than this would be seen at once.
inline constexpr float kScreenWidth = platform::Camera::kDefaultViewHeight * 16.0f / 9.0f;

struct Rect {
  Vec2 min, max;
  bool Contains(Vec2 p, float grow = 0) const {
    return p.x > min.x - grow && p.x < max.x + grow && p.y > min.y - grow && p.y < max.y + grow;
  }
};

inline std::vector<Rect> WallsOf(const MapScene& map) {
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

inline bool InWall(const std::vector<Rect>& walls, Vec2 p, float grow) {
  return std::any_of(walls.begin(), walls.end(),
                     [&](const Rect& r) { return r.Contains(p, grow); });
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The points a level places things at, by name: the start, the extra box, the leave point and
// every enemy, container and video pick-up point.
inline std::vector<std::pair<std::string, Vec2>> LevelPoints(const MapScene& map) {
  std::vector<std::pair<std::string, Vec2>> out;
  for (const char* name : {"originalPointer", "enterBoxT", "LeavePoint"})
    if (Ref<Node> n = map.FindPoint(name)) out.emplace_back(name, n->Position().xy());
  for (const char* type : {"EnemyPoint", "BoxPoint", "VedioPoint"})
    for (const Ref<Node>& n : map.PointsOfType(type))
      out.emplace_back(n->Name(), n->Position().xy());
  return out;
}

// Every level point that is outside the border (looking from it in one of the four directions,
// the map's edge comes before any wall) or where a body of `clearance` would touch a wall.
inline std::vector<std::string> PlacementProblems(const MapScene& map,
                                                  const std::vector<Rect>& walls, float clearance) {
  const Vec2 size = map.GetMap().WorldSize();
  auto enclosed = [&](Vec2 p) {
    for (const Vec2 step : {Vec2{0.25f, 0}, Vec2{-0.25f, 0}, Vec2{0, 0.25f}, Vec2{0, -0.25f}}) {
      // (a hair's growth: a look along the seam of two walls that touch is not a way out)
      for (Vec2 q = p; !InWall(walls, q, 0.01f); q = q + step)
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
inline Walk WalkFromStart(const MapScene& map, const std::vector<Rect>& walls, float clearance) {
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

// The position of the point `name`, or (-1, -1) when the map has none.
inline Vec2 PointAt(const MapScene& map, std::string_view name) {
  Ref<Node> n = map.FindPoint(name);
  return n ? n->Position().xy() : Vec2{-1, -1};
}

// What every level map is asked for, together in `need`: the points each level places things at
// (originalPointer, the parents enemyInsT, boxInsT and propInsT, and mapCameraT) and the
// mode's own `modePoints`, at least `minEnemyPoints` enemy points and ten container points, the
// walls, and the three properties a level reads. The values are for the test's own checks, once
// need.Ok() holds.
struct LevelMapNeeds {
  std::vector<const platform::MapObject*> enemyPoints;
  std::optional<std::string> name;
  std::optional<std::int64_t> type, enemies;
};
inline LevelMapNeeds RequireLevelMap(platform::MapRequirements& need,
                                     std::initializer_list<std::string_view> modePoints,
                                     std::size_t minEnemyPoints) {
  for (std::string_view point :
       {"originalPointer", "enemyInsT", "boxInsT", "propInsT", "mapCameraT"})
    need.RequireObject("Points", point);
  for (std::string_view point : modePoints) need.RequireObject("Points", point);
  LevelMapNeeds got;
  got.enemyPoints = need.RequireObjectsOfType("Points", "EnemyPoint", minEnemyPoints);
  need.RequireObjectsOfType("Points", "BoxPoint", 10);
  need.RequireLayer("Walls");
  got.name = need.RequireString("thisMapName");
  got.type = need.RequireInt("thisMapType");
  got.enemies = need.RequireInt("enemyInsNum");
  return got;
}

// Every two of `points` at least `gap` apart (`what` names them in a failure).
inline void ExpectApart(const std::vector<Vec2>& points, float gap, std::string_view what) {
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      EXPECT_GE(Vec2::Distance(points[i], points[j]), gap) << what << " " << i << ", " << j;
}

// The leave point is a trigger tagged "LeavePoint" with some room to stand in.
inline void ExpectLeavePointToStandIn(const MapScene& map) {
  Ref<Node> leave = map.FindPoint("LeavePoint");
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->Tag(), "LeavePoint");
  const auto* box = leave->GetComponent<platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_GE(std::min(box->Size().x, box->Size().y), 3.0f);
}

// A body walks from the start to every level point without leaving through the border, and most
// of the floor inside the border is one walkable area, not a maze of sealed pockets (land outside
// the border is only there to be seen). Returns the walk for checks of a map's own.
inline Walk ExpectWalkableFromStart(const MapScene& map, const std::vector<Rect>& walls) {
  const Walk walk = WalkFromStart(map, walls, PlayerClearance());
  EXPECT_TRUE(walk.startOpen) << "the start is in a wall";
  if (!walk.startOpen) return walk;
  EXPECT_FALSE(walk.leaked) << "walked off the map through a gap in the border";
  EXPECT_TRUE(walk.unreachable.empty()) << "cannot be walked to:\n" << Lines(walk.unreachable);
  EXPECT_GT(walk.reached * 10, walk.openCells * 8)
      << walk.reached << " of " << walk.openCells << " open cells";
  return walk;
}

// A shipped map built into a world of its own for a test: `map_` (null when the build failed),
// its walls and the positions of its points. Base is testing::Test or a testing::TestWithParam;
// SetUp calls Build with the scene's name.
template <class Base>
class BuiltMapTest : public Base {
 protected:
  void Build(std::string_view scene) {
    platform::Log::SetEcho(false);
    build_ = std::make_unique<MapBuild>(MapBuild::FromScene(std::string(scene)));
    map_ = build_->Instantiate(world_.FirstScene());
    ASSERT_NE(map_, nullptr) << build_->Error();
    walls_ = WallsOf(*map_);
  }
  Vec2 At(std::string_view name) const { return PointAt(*map_, name); }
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

// Reads a binary PPM (P6), as Qt writes it: width, height and RGB bytes.
struct Ppm {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};
inline bool ReadPpm(const std::filesystem::path& file, Ppm& out) {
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

inline bool HasRasterizer() {
  return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

// Tiled (tmxrasterizer) draws the map file of `scene`, and our renderer's picture of the built map
// `map_` in `world_` agrees with it tile by tile; both pictures are left for people to look at.
inline void ExpectTiledDrawsItAlike(platform::World& world_, const MapScene* map_,
                                    const std::string& scene) {
  if (!HasRasterizer()) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
  constexpr int kPixelsPerTile = 8;
  const platform::Map& map = map_->GetMap();
  const int width = map.width * kPixelsPerTile, height = map.height * kPixelsPerTile;
  const std::filesystem::path dir = RAIDLINE_MAPS_PICTURE_DIR;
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
inline void ExpectStartViewDrawnWhole(platform::World& world_, const MapScene* map_,
                                      const std::string& scene) {
  constexpr int kWidth = 960, kHeight = 540;
  Node& eye = world_.FirstScene().CreateNode("Camera");
  const Vec2 start = PointAt(*map_, "originalPointer");
  eye.SetLocalPosition({start.x, start.y, platform::Camera::kDefaultZ});
  auto* camera = eye.AddComponent<platform::Camera>();
  camera->SetBackground({1, 0, 1, 1});
  world_.Frame(1.0f / 60.0f);
  platform::ui::Snapshot shot(kWidth, kHeight);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world_);
  shot.SavePng(std::filesystem::path(RAIDLINE_MAPS_PICTURE_DIR) /
               (std::string(scene) + "-start.png"));
  int magenta = 0;
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3)
      if (shot.Pixel(x, y) == 0xffff00ffu) ++magenta;
  EXPECT_EQ(magenta, 0) << "pixels of the start view with nothing drawn";
}

// The tileset's tile names by gid (the maps' one tileset), from its "name" properties.
inline std::map<std::uint32_t, std::string> TileNames(const platform::Map& map) {
  std::map<std::uint32_t, std::string> names;
  std::ifstream in(ScenesDir() / "RaidTiles.tsj");
  const nlohmann::json tileset = nlohmann::json::parse(in, nullptr, false);
  if (tileset.is_discarded() || map.tilesets.empty()) return names;
  for (const auto& tile : tileset.value("tiles", nlohmann::json::array()))
    for (const auto& prop : tile.value("properties", nlohmann::json::array()))
      if (prop.value("name", "") == "name" && prop.contains("value") && prop["value"].is_string())
        names[static_cast<std::uint32_t>(map.tilesets[0].firstGid + tile.value("id", 0))] =
            prop["value"].get<std::string>();
  return names;
}

// The way out reads at a glance: the exit pad lies under the whole leave point and nowhere else
// on the map (no decoy), and in the game's own view it stands out from the ground around it.
inline void ExpectTheWayOutMarkedAlone(platform::World& world_, const MapScene* map_,
                                       const std::vector<Rect>& walls, const std::string& scene) {
  const platform::Map& map = map_->GetMap();
  std::uint32_t pad = 0;
  for (const auto& [gid, name] : TileNames(map))
    if (name == "exit_pad") pad = gid;
  ASSERT_NE(pad, 0u) << "the tileset's exit pad";

  const platform::MapLayer* points = map.FindLayer("Points");
  const platform::MapLayer* decor = map.FindLayer("Decor");
  ASSERT_NE(points, nullptr);
  ASSERT_NE(decor, nullptr);
  const platform::MapObject* leave = points->FindObject("LeavePoint");
  ASSERT_NE(leave, nullptr);
  const int x0 = static_cast<int>(leave->x) / map.tileWidth;
  const int y0 = static_cast<int>(leave->y) / map.tileHeight;
  const int x1 = static_cast<int>(leave->x + leave->width) / map.tileWidth;
  const int y1 = static_cast<int>(leave->y + leave->height) / map.tileHeight;
  int inside = 0, outside = 0;
  for (int y = 0; y < decor->rows; ++y) {
    for (int x = 0; x < decor->columns; ++x) {
      const bool isPad = (decor->TileAt(x, y) & platform::kTileGidMask) == pad;
      const bool under = x >= x0 && x < x1 && y >= y0 && y < y1;
      inside += isPad && under;
      outside += isPad && !under;
    }
  }
  EXPECT_EQ(inside, (x1 - x0) * (y1 - y0)) << "the pad covers the whole leave point";
  EXPECT_EQ(outside, 0) << "exit pads away from the leave point";

  // The game's view of the way out: the pad against the ground a few steps around it.
  constexpr int kWidth = 960, kHeight = 540;
  Node& eye = world_.FirstScene().CreateNode("Camera");
  const Vec2 c = PointAt(*map_, "LeavePoint");
  eye.SetLocalPosition({c.x, c.y, platform::Camera::kDefaultZ});
  auto* camera = eye.AddComponent<platform::Camera>();
  world_.Frame(1.0f / 60.0f);
  platform::ui::Snapshot shot(kWidth, kHeight);
  ASSERT_TRUE(shot.Valid());
  shot.Render(world_);
  shot.SavePng(std::filesystem::path(RAIDLINE_MAPS_PICTURE_DIR) / (scene + "-leave.png"));
  const Vec2 half{static_cast<float>(leave->width / map.tileWidth * 0.5),
                  static_cast<float>(leave->height / map.tileHeight * 0.5)};
  double pad3[3] = {0, 0, 0}, around[3] = {0, 0, 0};
  int nIn = 0, nAround = 0;
  for (int py = 0; py < kHeight; py += 2) {
    for (int px = 0; px < kWidth; px += 2) {
      const Vec2 w = camera->ScreenToWorld({px + 0.5f, py + 0.5f}, {kWidth, kHeight});
      const Vec2 d{std::abs(w.x - c.x) - half.x, std::abs(w.y - c.y) - half.y};
      const float outsideBy = std::max(d.x, d.y);  // < 0 inside the leave point
      const platform::Color col = shot.PixelColor(px, py);
      const double rgb[3] = {col.r, col.g, col.b};
      if (outsideBy < -0.3f) {
        for (int k = 0; k < 3; ++k) pad3[k] += rgb[k];
        ++nIn;
      } else if (outsideBy > 2.0f && outsideBy < 4.0f && !InWall(walls, w, 0.2f)) {
        for (int k = 0; k < 3; ++k) around[k] += rgb[k];
        ++nAround;
      }
    }
  }
  ASSERT_GT(nIn, 0);
  ASSERT_GT(nAround, 0);
  double difference = 0;
  for (int k = 0; k < 3; ++k) difference += std::abs(pad3[k] / nIn - around[k] / nAround);
  EXPECT_GT(difference, 0.35) << "the pad hardly stands out from the ground around it";
}

// What blocks is what is drawn: every wall lies on drawn cover, every cover tile is walled, and a
// fence's wall is the band between its rails, not its whole tile. One line per fault.
inline std::vector<std::string> WallsVersusDrawing(const platform::Map& map) {
  const std::map<std::uint32_t, std::string> names = TileNames(map);
  const platform::MapLayer* cover = map.FindLayer("Cover");
  const platform::MapLayer* wallLayer = map.FindLayer("Walls");
  if (names.empty()) return {"the tileset's tile names cannot be read"};
  if (!cover || !wallLayer) return {"no Cover or no Walls layer"};
  const int tw = map.tileWidth, th = map.tileHeight;
  std::vector<char> walled(static_cast<std::size_t>(cover->columns) * cover->rows, 0);
  std::vector<std::string> problems;
  for (const platform::MapObject& wall : wallLayer->objects) {
    const int x0 = static_cast<int>(std::floor(wall.x / tw));
    const int y0 = static_cast<int>(std::floor(wall.y / th));
    const int x1 = static_cast<int>(std::ceil((wall.x + wall.width) / tw));
    const int y1 = static_cast<int>(std::ceil((wall.y + wall.height) / th));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t gid = cover->TileAt(x, y) & platform::kTileGidMask;
        const auto name = names.find(gid);
        const std::string at = std::to_string(x) + ", " + std::to_string(y);
        if (gid == 0 || name == names.end()) {
          problems.push_back("wall " + std::to_string(wall.id) + " over bare floor at " + at);
          continue;
        }
        walled[static_cast<std::size_t>(y) * cover->columns + x] = 1;
        const bool fenceH = name->second == "fence_h", fenceV = name->second == "fence_v";
        if ((fenceH && wall.height > th * 0.5) || (fenceV && wall.width > tw * 0.5))
          problems.push_back("the fence at " + at + " is walled over its whole tile");
      }
    }
  }
  for (int y = 0; y < cover->rows; ++y)
    for (int x = 0; x < cover->columns; ++x)
      if ((cover->TileAt(x, y) & platform::kTileGidMask) != 0 &&
          !walled[static_cast<std::size_t>(y) * cover->columns + x])
        problems.push_back("cover without a wall at " + std::to_string(x) + ", " +
                           std::to_string(y));
  return problems;
}

}  // namespace map_checks
