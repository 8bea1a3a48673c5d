// Reads any bytes as a Tiled JSON map. Invariants: the reader never crashes or throws; a failure
// always says why and names the file; a map it accepts answers lookups of its own layers and
// objects, every tile of its layers belongs to one of its tilesets and every tileset's tiles lie
// on its picture, and the requirement check of a level runs on it without crashing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/MapReader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::MapResult result = platform::MapReader::Parse(text, "fuzz.tmj");
  if (!result) {
    Check(!result.error().empty());
    Check(result.error().find("fuzz.tmj") != std::string::npos);
    return 0;
  }
  const platform::Map& map = result.value();
  Check(result.error().empty());
  for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
    const platform::MapTileset& ts = map.tilesets[i];
    if (i > 0) Check(map.tilesets[i - 1].firstGid + map.tilesets[i - 1].tileCount <= ts.firstGid);
    for (int t = 0; t < ts.tileCount; ++t) {
      Check(map.TilesetOf(static_cast<std::uint32_t>(ts.firstGid + t)) == &ts);
      const auto rect = ts.TileRect(t);
      Check(rect[0] >= 0 && rect[1] >= 0 && rect[0] + rect[2] <= ts.imageWidth &&
            rect[1] + rect[3] <= ts.imageHeight);
    }
  }
  for (const platform::MapLayer& layer : map.layers) {
    Check(map.FindLayer(layer.path) != nullptr);
    // Every tile a layer holds belongs to a tileset; the flips never hide an empty tile.
    Check(layer.tiles.size() ==
          static_cast<std::size_t>(layer.columns) * static_cast<std::size_t>(layer.rows));
    for (int row = 0; row < layer.rows; ++row) {
      for (int column = 0; column < layer.columns; ++column) {
        const std::uint32_t gid = layer.TileAt(column, row);
        Check((gid & platform::kTileGidMask) == 0 ? gid == 0 : map.TilesetOf(gid) != nullptr);
      }
    }
    for (const platform::MapObject& object : layer.objects) {
      Check(object.worldPoints.size() == object.points.size());
      Check(std::isfinite(object.center.x) && std::isfinite(object.center.y));
    }
    for (const platform::MapObject& object : layer.objects) {
      Check(layer.FindObject(object.name) != nullptr);
      Check(!layer.ObjectsOfType(object.type).empty());
    }
  }
  const platform::Vec2 size2 = map.WorldSize();
  (void)size2;
  (void)map.ToWorld(0, 0);

  // What a level asks of its map.
  platform::MapRequirements need(map);
  need.RequireObject("Points", "StartPoint");
  need.RequireObjectsOfType("Points", "SpawnPoint", 3);
  need.RequireInt("enemyInsNum");
  need.RequireString("thisMapName");
  need.RequireFloat("speed");
  need.RequireBool("dark");
  Check(need.Ok() == need.Problems().empty());
  if (!need.Ok()) Check(need.Message().find("fuzz.tmj") != std::string::npos);
  return 0;
}
