// Reads any bytes as a Tiled JSON map. Invariants: the reader never crashes or throws; a failure
// always says why and names the file; a map it accepts answers lookups of its own layers and
// objects, and the requirement check of a level runs on it without crashing.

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
  for (const platform::MapLayer& layer : map.layers) {
    Check(map.FindLayer(layer.path) != nullptr);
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
