#pragma once
// What the rest of the game needs from the level being played. The raid's level component
// derives from it and registers itself as GameManager::instance->nowPlayLevel when it starts;
// the reference tests false once the level's scene is unloaded. The base forms of the virtuals
// below belong to a level without that rule (no teammates, no scoring): they do nothing.

#include <cstddef>
#include <functional>
#include <optional>

#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
class Enemy;
class Teammate;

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
  // Authoring: the parent of the items the player drops (under the level, so they go with it).
  platform::Ref<platform::Node> propInsT;

  // Populates the map when a raid begins; the loading panel calls it once, when its bar is full.
  virtual void InitLevel() {}
  // The live player's magazines; nullopt while the level has no player.
  virtual std::optional<MagazineCounts> PlayerMagazines() const = 0;

  // The live player's node (an enemy hit by the player turns on it), or nullptr.
  virtual platform::Node* PlayerNode() const { return nullptr; }
  // The character an enemy at `enemy` turns on: the nearest of the player and the teammates
  // (a teammate wins a tie), or nullptr when the nearest is farther than `radius` world units.
  virtual platform::Node* EnemyHateCheck(const platform::Node& /*enemy*/, float /*radius*/) {
    return nullptr;
  }
  // A dead enemy leaves: its spawn point and name are freed, it is replaced as the mode wants,
  // a container with its loot is left where it fell, and it is destroyed.
  virtual void DeleteEnmeyData(Enemy& /*enemy*/) {}
  // The deathmatch's scoring, subscribed to the death events after the character's own handler.
  virtual void PlayerDieEvent() {}
  virtual void EnemyDieEvent() {}
  // The deathmatch forgets every enemy's target after the player respawns.
  virtual void ResetEnemyHate() {}
  // World position of the player's start point.
  virtual platform::Vec3 OriginalPointerPosition() const { return {}; }
  // The player stands on the leave point, or left it.
  virtual void TryToSetOnTarget(bool /*on*/) {}
  // The enemy a teammate at `teammate` shoots at: the nearest live enemy (a later one wins a
  // tie), or nullptr when there is none or it is farther than `radius` world units.
  virtual platform::Node* TeammateHateCheck(const platform::Node& /*teammate*/, float /*radius*/) {
    return nullptr;
  }
  // A dead teammate leaves: out of the level's teammates and destroyed; no loot, no score. (The
  // teammate destroys itself too, so a level without teammates of its own needs nothing here.)
  virtual void DeleteTeammateData(Teammate& /*tm*/) {}
  // The parent of the teammates (a teammate called back to the player goes there again);
  // nullptr: the level's own node.
  virtual platform::Node* TeammateRoot() { return nullptr; }
  // How many teammates the level has (alive or on their way out this frame).
  virtual std::size_t TeammateCount() const { return 0; }
  // One more teammate beside the player (the rogue mode's summon); nothing elsewhere.
  virtual void InsTeammate() {}
  // Adds to each live teammate's hit points the amount `gain` gives for that teammate's own
  // maximum (its HPMax without the run's bonus); uncapped. Nothing on a level without teammates.
  virtual void AddTeammatesHP(const std::function<int(int hpMax)>& /*gain*/) {}
};
