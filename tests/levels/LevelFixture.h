#pragma once
// The fixture of level tests: the real first scene (GameWorld) with small fixture maps
// registered as level scenes under the names of real maps, so that GameManager::InsLevel, the
// loading panel and the level run exactly as in the game, on a map whose points a test chose.
//
// A fixture map is 40 x 30 tiles of 64 pixels (one tile a world unit) with a closed border wall,
// the start at world (10, 15), the leave point a 4 x 4 trigger centred on world (32, 15), the
// extra box's point at (12, 15), the enemy points along y = 25 from x = 22 (two units apart) and
// the container points along y = 5 from x = 4 (two units apart). A rogue map (type 2) also holds
// the parents vedioT and teammateInsT and its video points along y = 10 from x = 14.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/Enums.h"
#include "core/GameManager.h"
#include "core/panels/PanelBase.h"
#include "core/panels/PanelManager.h"
#include "levels/Dark_Level.h"
#include "levels/LevelScenes.h"
#include "levels/LoadingPanel.h"
#include "platform/assets/MapReader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

struct FixtureMap {
  std::string name = "Frontier";  // thisMapName; also the scene it is registered as
  int type = 0;                   // thisMapType
  int enemyInsNum = 2;
  int enemyPoints = 3;
  int boxPoints = 12;
  bool startPoint = true;  // originalPointer
  bool enterBox = true;    // enterBoxT
  bool leavePoint = true;
  bool parents = true;  // enemyInsT, boxInsT, propInsT (and vedioT, teammateInsT on a rogue map)
  int vedioPoints = 1;  // rogue maps only
  platform::Vec2 start = kStart;  // originalPointer's place

  static constexpr platform::Vec2 kStart{10, 15};
  static constexpr platform::Vec2 kLeave{32, 15};
  static constexpr platform::Vec2 kEnterBox{12, 15};
  static platform::Vec2 EnemyPoint(int i) { return {22.0f + 2.0f * static_cast<float>(i), 25}; }
  static platform::Vec2 BoxPoint(int i) { return {4.0f + 2.0f * static_cast<float>(i), 5}; }
  static platform::Vec2 VedioPoint(int i) { return {14.0f + 3.0f * static_cast<float>(i), 10}; }

  // The map as Tiled saves it.
  std::string Json() const;
};

// Stands in for a panel another part builds: registered, shown, counted.
class StandInPanel final : public PanelBase {
 public:
  int inits = 0;
  void Init() override {
    PanelBase::Init();
    ++inits;
  }
};

// The fixture's player has been taught every map kind (the store holds the three keys), so
// that a raid opens on the HUD alone; ForgetTeaching makes a new player of it.
class LevelFixture : public GameWorld {
 public:
  static constexpr std::string_view kTeachKeys[] = {PanelManager::kDarkZoneTeachKey,
                                                    PanelManager::kChickenZoneTeachKey,
                                                    PanelManager::kRougeZoneTeachKey};
  LevelFixture();

  // Clears the store's teaching keys: the next raid of each kind teaches again.
  void ForgetTeaching();

  // Registers `map` as the level scene map.name (replacing the shipped map of that name).
  void Register(const FixtureMap& map);
  // Registers a scene whose map text is `json`, as the file "<scene>.tmj".
  void RegisterJson(const std::string& scene, std::string json);

  GameManager& game() { return *GameManager::instance; }
  PanelManager& panels() { return *PanelManager::instance; }
  LoadingPanel& loading() { return *parts().loadingPanel; }
  PanelType OpenPanel() const { return PanelManager::instance->nowOpenPanel; }
  // The live level as an extraction level (nullptr otherwise).
  Dark_Level* Live() const;
  // Starts a raid on `map` and runs frames until the HUD opens (at most `maxSeconds`); true when
  // it opened. `eachFrame` runs after every frame.
  bool StartRaid(MapName map, double maxSeconds = 10, const std::function<void()>& eachFrame = {});
  // Taps the main menu's entry of `kind` as a player does (the dark zone's then the map
  // choice's start button, for the map chosen there); true when every tap reached its button.
  bool TapModeEntry(MapType kind);
  // Runs frames until `done` holds (at most `maxSeconds`); true when it did.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds);

  // The errors logged so far that a level, its loading or its unloading writes, one a line.
  std::string LevelErrors();

  // The clear panel's stand-in, made only while the game has no clear panel of its own.
  StandInPanel* clearPanel = nullptr;
};
