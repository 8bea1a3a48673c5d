#pragma once
// The level scenes: each map under assets/Scenes/ becomes a scene of the world's scene loader,
// named like its MapName enumerator. A load reads the map, checks that it holds what its level
// needs, prepares it over frames (the loading bar moves with it) and, on activation, builds it
// and puts the level of its mode (Dark_Level for MapType DarkZone, Chicken_Level for ChickenZone,
// Rouge_Level for RougeZone) on the map's root node with the authoring fields taken from the map.
//
// What a level map must hold (all of it, or the load fails with one line per missing thing,
// each naming the map file):
//   map properties  thisMapName (string, the scene's own name), thisMapType (int 0-2),
//                   enemyInsNum (int, 0 to 44)
//   objects         originalPointer (the player's start), the parents enemyInsT, boxInsT,
//                   propInsT; at least enemyInsNum objects of type "EnemyPoint" and at least ten
//                   of type "BoxPoint"; on an extraction map also enterBoxT and an object of
//                   type "LeavePoint" with a trigger collider tagged "LeavePoint"; on a rogue
//                   map the parents vedioT and teammateInsT, at least one object of type
//                   "VedioPoint" (a video pick-up each) and the same "LeavePoint"
// A map that cannot be read (malformed JSON, an unsupported tileset, a bad collider shape) fails
// the load with the reader's or the builder's message.
//
// What the level's own work cost (wall clock of the preparation steps and of the build, not the
// frames in between) is kept per scene in the world's LevelLoadWork.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/assets/MapReader.h"

namespace platform {
class World;
}

// Milliseconds of the level's own work in the last load of each level scene.
class LevelLoadWork final {
 public:
  explicit LevelLoadWork(platform::World& /*world*/) {}
  // 0 for a scene never loaded.
  double Ms(std::string_view scene) const;
  void Reset(std::string_view scene);
  void Add(std::string_view scene, double ms);

 private:
  std::map<std::string, double, std::less<>> ms_;
};

namespace LevelScenes {

// The extraction maps, in the order of the map choice.
inline constexpr MapName kDarkZoneMaps[] = {MapName::Frontier, MapName::Arena,
                                            MapName::ForbiddenZone};
// Every level map the game ships (assets/Scenes/<name>.tmj): the extraction maps, the
// deathmatch's ChickenZone and the two maps a rogue run alternates between.
inline constexpr MapName kShippedMaps[] = {MapName::Frontier,      MapName::Arena,
                                           MapName::ForbiddenZone, MapName::ChickenZone,
                                           MapName::RougeMap1,     MapName::RougeMap2};
// The mode of the shipped map that the scene `sceneName` is (the extraction maps DarkZone, the
// deathmatch's ChickenZone, the rogue maps RougeZone); none for any other name.
std::optional<MapType> ModeOf(std::string_view sceneName);

// Objects of these types are the spawn and container points.
inline constexpr std::string_view kEnemyPointType = "EnemyPoint";
inline constexpr std::string_view kBoxPointType = "BoxPoint";
inline constexpr std::string_view kLeavePointType = "LeavePoint";
inline constexpr std::string_view kVedioPointType = "VedioPoint";
// Containers InitLevel places at random container points.
inline constexpr int kBoxPointsNeeded = 10;
inline constexpr int kMaxEnemyInsNum = 44;

// Reads a map for one load.
using MapSource = std::function<platform::MapResult()>;

// Registers `sceneName` with the world's scene loader, its map read by `source` at each load
// (assets/Scenes/<sceneName>.tmj when empty). Registering a name again replaces it.
void Register(platform::World& world, std::string sceneName, MapSource source = {});
// Registers every shipped level map (kShippedMaps).
void RegisterShipped(platform::World& world);

// What `map` lacks to be the level scene `sceneName`: one line each, naming the map file;
// empty when it holds everything.
std::vector<std::string> Problems(const platform::Map& map, std::string_view sceneName);

}  // namespace LevelScenes
