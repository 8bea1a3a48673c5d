#pragma once
// Reads maps saved by the Tiled editor in its JSON format (.tmj, orthogonal, not infinite): the
// map's size, its custom properties, its tilesets, tile layers, image layers and object layers.
//
// What is supported, and what is refused with a message (never read wrongly):
//   - tilesets embedded in the map, or external ones saved as JSON (.tsj / .json), each cut from
//     one picture; an external .tsx (XML) tileset and an image-collection tileset (one picture
//     per tile) are refused;
//   - tile layer data as a JSON array ("csv" in Tiled's settings) or base64, uncompressed, zlib
//     or gzip; zstd is refused. Every tile must belong to a tileset. The three flip flags of a
//     tile (horizontal, vertical, diagonal) are kept in the top bits of its gid;
//   - objects of every kind Tiled makes (rectangles, points, ellipses, polygons, polylines, tile
//     objects, texts); what may become a collider is the map → scene builder's decision (see
//     MapBuilder.h), which refuses shapes it cannot make into one.
//
// Coordinates. Tiled measures in pixels from the map's top-left corner with y pointing down. The
// reader converts to world units with y pointing up by one rule:
//   one world unit = `tilewidth` pixels (on both axes, so shapes keep their proportions);
//   world (0, 0) = the map's bottom-left corner;
//   world x = pixel x / tilewidth,  world y = (height * tileheight - pixel y) / tilewidth.
// Tiled rotates objects clockwise on screen; a world rotation is counter-clockwise, so
// world rotation = -Tiled rotation (degrees).
//
// Every error message starts with the map file's path and says what is wrong and where.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/scene/Math.h"

namespace platform {

// The kinds of custom property the reader keeps. Tiled's "color" and "file" are kept as strings,
// "object" (a reference to an object id) as an integer.
enum class MapValueKind { String, Int, Float, Bool };
// Index order matches MapValueKind.
using MapValue = std::variant<std::string, std::int64_t, double, bool>;

const char* MapValueKindName(MapValueKind kind);
inline MapValueKind KindOf(const MapValue& v) {
  return static_cast<MapValueKind>(v.index());
}

// Custom properties of a map, a layer or an object, by name.
class MapProperties final {
 public:
  const MapValue* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The value when the property exists with that kind; Float also accepts an Int property.
  std::optional<std::string> String(std::string_view name) const;
  std::optional<std::int64_t> Int(std::string_view name) const;
  std::optional<double> Float(std::string_view name) const;
  std::optional<bool> Bool(std::string_view name) const;
  void Set(std::string name, MapValue value) {
    values_.insert_or_assign(std::move(name), std::move(value));
  }
  const std::map<std::string, MapValue, std::less<>>& All() const { return values_; }

 private:
  std::map<std::string, MapValue, std::less<>> values_;
};

// The top bits of a tile's gid in a tile layer: its flips. The rest is the gid proper.
inline constexpr std::uint32_t kTileFlipHorizontal = 0x80000000u;
inline constexpr std::uint32_t kTileFlipVertical = 0x40000000u;
inline constexpr std::uint32_t kTileFlipDiagonal = 0x20000000u;     // x and y swapped, first
inline constexpr std::uint32_t kTileFlipHexRotation = 0x10000000u;  // hexagonal maps only
inline constexpr std::uint32_t kTileGidMask = 0x0fffffffu;

// A tileset: one picture cut into a grid of tiles, numbered from `firstGid` in the map.
struct MapTileset {
  int firstGid = 1;
  std::string name;
  std::string source;  // the external tileset file as the map names it; empty when embedded
  // The picture as written (relative to the file holding the tileset), and that path taken from
  // the map file's folder ("Scenes/../Resources/Tiles/Ground.png", normalised).
  std::string image;
  std::filesystem::path imageFile;
  int imageWidth = 0, imageHeight = 0;  // pixels
  int tileWidth = 0, tileHeight = 0;    // pixels
  int margin = 0, spacing = 0;          // pixels
  int columns = 0;
  int tileCount = 0;
  MapProperties properties;

  // The pixel rectangle of tile `index` (0-based) in the picture: x, y, width, height.
  std::array<int, 4> TileRect(int index) const;
  bool Holds(std::uint32_t gid) const {
    return gid >= static_cast<std::uint32_t>(firstGid) &&
           gid < static_cast<std::uint32_t>(firstGid) + static_cast<std::uint32_t>(tileCount);
  }
};

// The kind of a Tiled object, from the members it was saved with.
enum class MapShape { Rectangle, Point, Ellipse, Polygon, Polyline, Tile, Text };
const char* MapShapeName(MapShape shape);

struct MapObject {
  int id = 0;
  std::string name;
  std::string type;  // Tiled's "type" (called "class" from Tiled 1.9 on)
  // As saved by Tiled, in pixels (y down; x, y is the top-left corner of a rectangle or ellipse,
  // the bottom-left corner of a tile object, the position of a point).
  double x = 0, y = 0, width = 0, height = 0;
  double rotation = 0;  // degrees, clockwise on screen
  bool point = false;
  bool ellipse = false;
  bool tile = false;  // a tile object (has a gid)
  bool visible = true;
  MapShape shape = MapShape::Rectangle;
  std::uint32_t gid = 0;  // a tile object's tile, flip flags included
  // A polygon's or polyline's vertices as saved: pixels relative to (x, y), before rotation.
  std::vector<std::array<double, 2>> points;
  MapProperties properties;

  // In world units (see the rule at the top): the object's centre (rotation included), its size
  // and its rotation (degrees, counter-clockwise). A point has size 0 and its centre is the point.
  Vec2 center;
  Vec2 size;
  float worldRotation = 0;
  // A polygon's or polyline's vertices in world units (rotation included), in the saved order
  // (a y flip turns Tiled's clockwise into counter-clockwise).
  std::vector<Vec2> worldPoints;
};

struct MapLayer {
  std::string name;
  // The layer's path through its group layers, "Group/Layer"; equal to name at the top level.
  std::string path;
  std::string kind;  // "objectgroup", "tilelayer", "imagelayer"
  bool visible = true;
  MapProperties properties;
  std::vector<MapObject> objects;  // object layers only, in the file's order
  // Offset in pixels (y down), the layer's own plus its groups'; opacity 0..1 likewise.
  double offsetX = 0, offsetY = 0;
  double opacity = 1;
  // Tile layers: `columns` x `rows` gids row by row from the top-left; 0 is no tile, the top
  // bits are the flips (see kTileFlipHorizontal).
  int columns = 0, rows = 0;
  std::vector<std::uint32_t> tiles;
  // Image layers: the picture as written and taken from the map's folder (see MapTileset).
  std::string image;
  std::filesystem::path imageFile;
  bool repeatX = false, repeatY = false;

  // The gid at (column, row) from the top-left, 0 outside the layer.
  std::uint32_t TileAt(int column, int row) const;

  // The first object called `name`, or nullptr.
  const MapObject* FindObject(std::string_view name) const;
  // Every object whose type (class) is `type`, in order.
  std::vector<const MapObject*> ObjectsOfType(std::string_view type) const;
};

struct Map {
  std::string file;                   // the path it was read from, for messages
  int width = 0, height = 0;          // in tiles
  int tileWidth = 0, tileHeight = 0;  // in pixels
  MapProperties properties;
  // By ascending firstGid.
  std::vector<MapTileset> tilesets;
  // Every layer except groups, in drawing order, groups flattened.
  std::vector<MapLayer> layers;

  // The tileset holding `gid` (flip flags are ignored), or nullptr (0, or no such tile).
  const MapTileset* TilesetOf(std::uint32_t gid) const;

  // The layer called `nameOrPath` (a name, or a "Group/Layer" path), or nullptr.
  const MapLayer* FindLayer(std::string_view nameOrPath) const;
  // Map size in world units.
  Vec2 WorldSize() const;
  // Converts a Tiled pixel position (y down) to world units (y up).
  Vec2 ToWorld(double pixelX, double pixelY) const;
};

// A read map or the reason it could not be read.
class MapResult final {
 public:
  static MapResult Ok(Map map) { return MapResult(std::move(map), {}); }
  static MapResult Fail(std::string error) { return MapResult(std::nullopt, std::move(error)); }

  explicit operator bool() const { return map_.has_value(); }
  bool ok() const { return map_.has_value(); }
  // Only when ok().
  const Map& value() const& { return *map_; }
  Map&& value() && { return std::move(*map_); }
  const Map* operator->() const { return &*map_; }
  // Empty when ok().
  const std::string& error() const { return error_; }

 private:
  MapResult(std::optional<Map> map, std::string error)
      : map_(std::move(map)), error_(std::move(error)) {}
  std::optional<Map> map_;
  std::string error_;
};

class MapReader final {
 public:
  // Reads a .tmj file. Never throws; the error names the file and what is wrong (bad JSON at a
  // line and column, a missing or ill-typed member, an unsupported property type, group layers
  // nested deeper than 32 levels, ...).
  static MapResult Read(const std::filesystem::path& file);
  // Reads assets/Scenes/<name>.tmj under the resource root.
  static MapResult ReadScene(std::string_view name);
  // Parses map JSON held in memory; `file` names it in messages, and external tilesets and
  // pictures are taken from its folder.
  static MapResult Parse(std::string_view json, std::string file);
};

// Checks that a map holds what a level needs, collecting one message per missing thing, each
// naming the map file and what is missing. Keeps a reference to the map.
//
//   MapRequirements need(map);
//   const MapObject* start = need.RequireObject("Points", "StartPoint");
//   auto enemies = need.RequireInt("enemyInsNum");
//   if (!need.Ok()) { Log::Error(need.Message()); return; }
class MapRequirements final {
 public:
  explicit MapRequirements(const Map& map) : map_(map) {}

  // The layer, or nullptr (and a problem recorded).
  const MapLayer* RequireLayer(std::string_view layer);
  // The first object called `object` in `layer`, or nullptr.
  const MapObject* RequireObject(std::string_view layer, std::string_view object);
  // At least `atLeast` objects of type `type` in `layer` (all of them are returned).
  std::vector<const MapObject*> RequireObjectsOfType(std::string_view layer, std::string_view type,
                                                     std::size_t atLeast = 1);
  // A map property of that kind, or nullptr (missing, or another kind).
  const MapValue* RequireProperty(std::string_view name, MapValueKind kind);
  std::optional<std::string> RequireString(std::string_view name);
  std::optional<std::int64_t> RequireInt(std::string_view name);
  std::optional<double> RequireFloat(std::string_view name);  // an Int property is accepted
  std::optional<bool> RequireBool(std::string_view name);

  bool Ok() const { return problems_.empty(); }
  const std::vector<std::string>& Problems() const { return problems_; }
  // Every problem, one a line.
  std::string Message() const;

 private:
  void Problem(std::string what);
  const Map& map_;
  std::vector<std::string> problems_;
};

}  // namespace platform
