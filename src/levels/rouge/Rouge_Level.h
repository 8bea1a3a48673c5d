#pragma once
// The level of the rogue run (MapType RougeZone: RougeMap1 and RougeMap2, used alternately).
// The player, with the teammates gathered so far, fights the map's enemies, which are not
// replaced when they die; video pick-ups (VedioPrefab, one at each of vedioPoints) summon two
// teammates each; standing alive at the leave point for five seconds clears the map and opens
// the buff cards, whose confirmation counts the map (RougeManager::mapLevel + 1) and changes to
// the other rogue map, carrying the player and the teammates over (LoadingPanel).
//
// Killing every enemy does not clear the map: only the leave point does, from the first moment.
// The frame hook is the countdown alone (LeavePointLevel); the base level's frame hook is not run.
//
// Authoring (LevelScenes, from the map): vedioPoints (objects of type "VedioPoint"), the parents
// vedioT (video pick-ups) and teammateInsT (teammates), the countdown group (BuildCountdown),
// and the fields of every level.

#include <string>
#include <string_view>
#include <vector>

#include "levels/LeavePointLevel.h"

class Rouge_Level final : public LeavePointLevel {
 public:
  static constexpr std::string_view kVedioTemplate = "Prefabs/GameCore/VedioPrefab";
  static constexpr std::string_view kTeammateTemplate = "Prefabs/GameCore/Teammate";
  // A new teammate stands this far from the player on each axis (world units), on either side.
  static constexpr float kTeammateOffsetMin = 1.5f;
  static constexpr float kTeammateOffsetMax = 5.0f;

  // --- authoring ---
  std::vector<platform::Ref<platform::Node>> vedioPoints;  // where the video pick-ups go
  platform::Ref<platform::Node> vedioT;                    // parent of the video pick-ups
  platform::Ref<platform::Node> teammateInsT;              // parent of the teammates

  // --- found when the level starts ---
  std::string vedioPrefab;     // the video pick-up's template, empty when the game has none
  std::string teammatePrefab;  // the teammate's template, empty when the game has none

  // The countdown hidden, then the base population (the player and two teammates on the first
  // map of a run; the enemies and the ten containers on every map), then the video pick-ups.
  void InitLevel() override;
  // One teammate beside the player: on each axis, with even odds, 1.5 to 5 units to the one side
  // or the other (so in one of the four diagonal quadrants), drawn from the shared random source.
  // Logged and skipped without a player, a template or a parent.
  void InsTeammate() override;
  // Where the teammates live (the map change puts the carried ones here).
  platform::Node* TeammateRoot() override { return teammateInsT.Get(); }

  // The offset InsTeammate places a teammate at, drawn as it draws it (x, then y).
  static platform::Vec3 DrawTeammateOffset();

 protected:
  // The base start hook (registers, the level hint), the countdown hidden, the two templates.
  void Start() override;
  // The leave-point countdown only.
  void Update() override { CountdownStep(); }

 private:
  void InsVedio();
};
