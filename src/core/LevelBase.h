#pragma once
// What the game core needs from the level being played. The raid's level component derives
// from it and registers itself as GameManager::instance->nowPlayLevel when it starts; the
// reference tests false once the level's scene is unloaded.

#include <optional>

#include "core/Enums.h"
#include "platform/scene/Component.h"

class LevelBase : public platform::Component {
 public:
  // The rounds loaded in the live player's magazines.
  struct MagazineCounts {
    int mainWeaponBulletNum = 0;
    int supWeaponBulletNum = 0;
    int handGunBulletNum = 0;
  };

  MapName thisMapName = MapName::Frontier;  // authoring: this map; its name is the scene's name
  MapType thisMapType = MapType::DarkZone;  // authoring: the mode

  // The live player's magazines; nullopt while the level has no player.
  virtual std::optional<MagazineCounts> PlayerMagazines() const = 0;
};
