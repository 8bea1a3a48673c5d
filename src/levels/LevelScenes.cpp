/*
 * Turns a map into a playable level scene: it reads and checks the map, builds it in slices, then
 * puts the level component of its mode on the root. Register gives the scene loader a factory for
 * LevelSceneJob, whose Prepare does the reading and building and whose Build makes the nodes and
 * the level. Problems stands between reading and building, so a map it objects to never becomes a
 * MapBuild. The time both halves take is added up in LevelLoadWork, a service of the world, under
 * the scene's name.
 */
#include "levels/LevelScenes.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "combat/CombatLayers.h"
#include "levels/Chicken_Level.h"
#include "levels/Dark_Level.h"
#include "levels/Level.h"
#include "levels/rouge/Rouge_Level.h"
#include "platform/assets/MapBuilder.h"
#include "platform/assets/SceneLoader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<MapName> MapNameOf(std::string_view name) {
  // The upper bound has to follow the MapName values: a map numbered above 5 would not be found
  // here, and Problems would then refuse it as naming no map.
  for (int v = 0; v <= 5; ++v) {
    const auto value = static_cast<MapName>(v);
    if (EnumName(value) == name) return value;
  }
  return std::nullopt;
}

// Every object of the map, in layer and object order.
template <class F>
void ForEachObject(const platform::Map& map, F&& f) {
  for (const platform::MapLayer& layer : map.layers)
    for (const platform::MapObject& object : layer.objects) f(object);
}

// Names are not checked for being unique; the first match in layer order wins.
const platform::MapObject* FindObject(const platform::Map& map, std::string_view name) {
  for (const platform::MapLayer& layer : map.layers)
    if (const platform::MapObject* o = layer.FindObject(name)) return o;
  return nullptr;
}

std::size_t CountOfType(const platform::Map& map, std::string_view type) {
  std::size_t n = 0;
  ForEachObject(map, [&](const platform::MapObject& o) { n += o.type == type ? 1 : 0; });
  return n;
}

platform::MapBuildOptions BuildOptions() {
  platform::MapBuildOptions options;
  options.wallLayer = CombatLayers::kWall;
  return options;
}

// Sets the level's authoring fields from the built map.
void Author(Level& level, const platform::MapScene& map) {
  const platform::MapProperties& props = map.Properties();
  // Prepare has run Problems on the map before this, so the fallbacks here and below stand in only
  // for values that a checked map already has.
  level.thisMapName =
      MapNameOf(props.String("thisMapName").value_or("")).value_or(MapName::Frontier);
  level.thisMapType = static_cast<MapType>(props.Int("thisMapType").value_or(0));
  level.enemyInsNum = static_cast<int>(props.Int("enemyInsNum").value_or(0));
  level.originalPointer = map.FindPoint("originalPointer");
  level.enemyInsT = map.FindPoint("enemyInsT");
  level.boxInsT = map.FindPoint("boxInsT");
  level.propInsT = map.FindPoint("propInsT");
  // All points of the type become free points, not just enemyInsNum of them: 12 points and 8
  // enemies leave 4 free once InitLevel is done.
  level.emptyEnemyPoints = map.PointsOfType(LevelScenes::kEnemyPointType);
  level.emptyBoxPoints = map.PointsOfType(LevelScenes::kBoxPointType);
}

// The level of the map's mode on the map's root node.
void AddLevel(const platform::MapScene& map) {
  platform::Node& root = map.GetNode();
  // Read here as well as in Author, because the type decides which class to create before there is
  // a level to fill.
  const auto type = static_cast<MapType>(map.Properties().Int("thisMapType").value_or(0));
  switch (type) {
    case MapType::DarkZone: {
      auto* level = root.AddComponent<Dark_Level>();
      Author(*level, map);
      level->enterBoxT = map.FindPoint("enterBoxT");
      level->BuildCountdown();
      return;
    }
    // No countdown is built for this mode: Level::TryToSetOnTarget returns early for it, so the
    // leave point never starts one.
    case MapType::ChickenZone:
      Author(*root.AddComponent<Chicken_Level>(), map);
      return;
    case MapType::RougeZone: {
      auto* level = root.AddComponent<Rouge_Level>();
      Author(*level, map);
      level->vedioPoints = map.PointsOfType(LevelScenes::kVedioPointType);
      level->vedioT = map.FindPoint("vedioT");
      level->teammateInsT = map.FindPoint("teammateInsT");
      level->BuildCountdown();
      return;
    }
  }
  // Only a type that matches none of the cases gets here and becomes a plain Level, whose
  // SetOnTarget does nothing.
  Author(*root.AddComponent<Level>(), map);
}

// One load of one scene, spread over repeated Prepare calls and finished by Build. An empty build_
// means that no map has been read and accepted yet; once it is set, further Prepare calls only
// step it.
class LevelSceneJob final : public platform::SceneJob {
 public:
  LevelSceneJob(platform::World& world, std::string sceneName, LevelScenes::MapSource source)
      : world_(world), sceneName_(std::move(sceneName)), source_(std::move(source)) {}

  // Does one slice of work and returns the progress so far. A failure is told through `error`, not
  // through the returned number, which is 0.1 after the first slice whether or not the map was
  // accepted.
  float Prepare(std::string& error) override {
    const Clock::time_point start = Clock::now();
    LevelLoadWork& work = world_.Service<LevelLoadWork>();
    float progress = 0;
    if (!build_) {
      // Starts the scene's time again from 0, so that a second load is not added to the first.
      work.Reset(sceneName_);
      platform::MapResult read = source_ ? source_() : platform::MapReader::ReadScene(sceneName_);
      if (!read) {
        error = read.error();
      } else {
        // The build goes on after this call returns, so it is given shared ownership of the map
        // and not a reference to a local.
        auto map = std::make_shared<const platform::Map>(std::move(read).value());
        const std::vector<std::string> problems = LevelScenes::Problems(*map, sceneName_);
        // The problems are joined into one error, a line each, and a single one is enough to leave
        // build_ empty.
        for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
        if (problems.empty()) build_.emplace(std::move(map), BuildOptions());
      }
      progress = 0.1f;
    } else {
      const float p = build_->Step();
      if (build_->Failed()) error = build_->Error();
      // The steps fill the range from 0.1 to 0.99: p = 0.5 gives 0.545. The full 1.0 is kept for
      // Ready, so a p of 1 alone does not report the scene as prepared.
      progress = build_->Ready() ? 1.0f : 0.1f + 0.89f * p;
    }
    work.Add(sceneName_, MsSince(start));
    return progress;
  }

  void Build(platform::Scene& scene) override {
    const Clock::time_point start = Clock::now();
    platform::MapScene* map = build_ ? build_->Instantiate(scene) : nullptr;
    // Build has no error parameter, so it throws: with the build's own message, or with "not
    // prepared" when no map was accepted before.
    if (!map) throw std::runtime_error(build_ ? build_->Error() : sceneName_ + ": not prepared");
    AddLevel(*map);
    world_.Service<LevelLoadWork>().Add(sceneName_, MsSince(start));
  }

 private:
  platform::World& world_;
  std::string sceneName_;
  LevelScenes::MapSource source_;
  std::optional<platform::MapBuild> build_;
};

}  // namespace

// A scene that was never loaded gives 0, the same as one that has just been reset.
double LevelLoadWork::Ms(std::string_view scene) const {
  auto it = ms_.find(scene);
  return it == ms_.end() ? 0 : it->second;
}

void LevelLoadWork::Reset(std::string_view scene) {
  ms_.insert_or_assign(std::string(scene), 0.0);
}

void LevelLoadWork::Add(std::string_view scene, double ms) {
  auto it = ms_.find(scene);
  // An Add without a Reset before it starts from 0.
  if (it == ms_.end()) it = ms_.emplace(std::string(scene), 0.0).first;
  it->second += ms;
}

// Lists what keeps the map from being a level; an empty list means it can be built. It goes on
// after a problem, so one run names them all. Checks that depend on a property are skipped when it
// could not be read: without thisMapType, neither the extraction nor the rogue rules are applied.
std::vector<std::string> LevelScenes::Problems(const platform::Map& map,
                                               std::string_view sceneName) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& what) { problems.push_back(map.file + ": " + what); };

  const std::optional<std::string> name = map.properties.String("thisMapName");
  if (!name) {
    problem("the map property thisMapName (string) is missing");
  } else if (!MapNameOf(*name)) {
    problem("thisMapName \"" + *name + "\" names no map");
  } else if (*name != sceneName) {
    problem("thisMapName \"" + *name + "\" is not the scene's name \"" + std::string(sceneName) +
            "\"");
  }
  const std::optional<std::int64_t> type = map.properties.Int("thisMapType");
  if (!type) {
    problem("the map property thisMapType (int) is missing");
  } else if (*type < 0 || *type > 2) {
    problem("thisMapType " + std::to_string(*type) + " is not 0, 1 or 2");
  }
  const std::optional<std::int64_t> enemies = map.properties.Int("enemyInsNum");
  if (!enemies) {
    problem("the map property enemyInsNum (int) is missing");
  } else if (*enemies < 0 || *enemies > kMaxEnemyInsNum) {
    problem("enemyInsNum " + std::to_string(*enemies) + " is not between 0 and " +
            std::to_string(kMaxEnemyInsNum));
  }

  std::vector<std::string_view> named = {"originalPointer", "enemyInsT", "boxInsT", "propInsT"};
  const bool extraction = type && *type == static_cast<std::int64_t>(MapType::DarkZone);
  const bool rogue = type && *type == static_cast<std::int64_t>(MapType::RougeZone);
  if (extraction) named.push_back("enterBoxT");
  if (rogue) {
    named.push_back("vedioT");
    named.push_back("teammateInsT");
  }
  for (std::string_view object : named)
    if (!FindObject(map, object)) problem("the object \"" + std::string(object) + "\" is missing");

  const std::size_t enemyPoints = CountOfType(map, kEnemyPointType);
  // The test for >= 0 must come before the cast: -1 as a size_t is the largest value there is, and
  // the map would be blamed for too few points on top of the range problem above.
  if (enemies && *enemies >= 0 && enemyPoints < static_cast<std::size_t>(*enemies)) {
    problem(std::to_string(enemyPoints) + " objects of type EnemyPoint for enemyInsNum " +
            std::to_string(*enemies));
  }
  const std::size_t boxPoints = CountOfType(map, kBoxPointType);
  if (boxPoints < static_cast<std::size_t>(kBoxPointsNeeded)) {
    problem(std::to_string(boxPoints) + " objects of type BoxPoint, " +
            std::to_string(kBoxPointsNeeded) + " needed");
  }
  if (rogue && CountOfType(map, kVedioPointType) == 0)
    problem("no object of type VedioPoint (the video pick-ups)");
  if (extraction || rogue) {
    bool leave = false;
    ForEachObject(map, [&](const platform::MapObject& o) {
      if (o.type != kLeavePointType) return;
      const platform::MapProperties& p = o.properties;
      // An object without a tag property is judged by its type instead, while collider and trigger
      // must be set to true. One object that meets all three is enough, whatever the others look
      // like.
      leave = leave || (p.Bool("collider").value_or(false) && p.Bool("trigger").value_or(false) &&
                        p.String("tag").value_or(o.type) == "LeavePoint");
    });
    if (!leave) problem("no LeavePoint object with a trigger collider tagged \"LeavePoint\"");
  }
  return problems;
}

void LevelScenes::Register(platform::World& world, std::string sceneName, MapSource source) {
  // The factory keeps this pointer, so the world has to outlive the registration.
  platform::World* w = &world;
  // The loader and the factory each need the name. Both are filled in the same call, so a copy is
  // made first instead of moving one string twice.
  std::string name = sceneName;
  platform::SceneLoader::Of(world).RegisterJob(
      std::move(name), [w, sceneName = std::move(sceneName), source = std::move(source)]() {
        // Name and source are copied into the job, not moved, so the factory can be called again
        // for the next load. With an empty source, Prepare reads the map by the scene's name.
        return std::make_unique<LevelSceneJob>(*w, sceneName, source);
      });
}

// Answers from the name alone, without reading the map, so it can be asked before a load. Names
// outside these modes give nullopt.
std::optional<MapType> LevelScenes::ModeOf(std::string_view sceneName) {
  for (MapName map : kDarkZoneMaps)
    if (EnumName(map) == sceneName) return MapType::DarkZone;
  if (EnumName(MapName::ChickenZone) == sceneName) return MapType::ChickenZone;
  if (EnumName(MapName::RougeMap1) == sceneName || EnumName(MapName::RougeMap2) == sceneName)
    return MapType::RougeZone;
  return std::nullopt;
}

void LevelScenes::RegisterShipped(platform::World& world) {
  // No source is passed, so the map is read by its scene name when it is loaded, not here.
  for (MapName map : kShippedMaps) Register(world, std::string(EnumName(map)));
}
