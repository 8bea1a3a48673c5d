#pragma once
// A player without hands: plays a dark-zone raid, the deathmatch, or the maps of a rogue run
// (RogueRunBot takes the buff cards between them), from the main menu through
// the input a player's devices give, and nothing else. It reads the game's state (the open
// panel, where its buttons are on screen, the player, the enemies, the walls, the leave point,
// the containers, the item lists) and acts only by touching the screen (menu buttons and item
// tiles at their centre, one press and lift each, and swipes to scroll a list: the map choice or
// the deathmatch entry, the item window's buttons, the backpack panel's return button, the HUD's
// backpack button) and by a gamepad in the raid (left stick walks, right stick aims and fires, X
// reloads, the shoulders step through the slots, A opens a container in reach, B leaves a small
// map opened by chance). So whatever it does, a player can do.
//
// In the raid, every frame:
//   - the walls of the level become a grid of 0.5-unit cells, blocked where a wall would touch
//     the player's body; A* over it (eight ways, no corner cutting) gives the way to the goal,
//     straightened where the grid sees through; the way is planned again every second, and when
//     the player has not moved for a while (a jam: a few steps aside, then again);
//   - the goal is the nearest container not yet opened within 9 units (opened with A once in
//     reach, given up after 12 s), or else the leave point (stood on until the countdown ends);
//   - an opened container's loot panel is looted by the item rules (bot/Looter.h,
//     bot/ItemWorth.h): its own ammunition and medicine when hurt are used, a better gun or
//     armour is worn, the most worth items are taken into the backpack, and with a full backpack
//     the least worth one is dropped for a much better one; then the return button. Out of a
//     fight, the HUD's backpack button opens the backpack when something in it helps now
//     (ammunition, medicine while hurt, a better gun);
//   - the nearest live enemy in sight (no wall between) within 10 units is aimed at with the
//     right stick, which fires; one nearer than 6 units (8 when the player is badly hurt) is
//     backed away from along the free direction that leads farthest from it (enemies walk
//     slower than the player and shoot from closer), and the bot steps sideways now and then
//     while it fires; there is no cover-seeking beyond that;
//   - on a map with no leave point (the deathmatch) it hunts the nearest enemy; a death there
//     respawns and the match goes on until one side has 10 points (won: the clear panel);
//   - an empty magazine with rounds in stock is reloaded (a half-empty one too while nobody is
//     in sight); the slot is chosen by the distance of the enemy among the weapons that have
//     rounds (the handgun up close, the main weapon, else the secondary), the knife when none.
// It uses the shared random source for nothing, so that a run with a fixed seed is the game's
// own randomness only.
//
// Called by the backend as its InputSource, in frame step 1 (see platform/backend/FrameFeed.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bot/Hands.h"
#include "bot/Looter.h"
#include "core/Enums.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Input;
class Node;
class Scene;
class World;
}  // namespace platform
class Enemy;
class Player;

class RaidBot final {
 public:
  enum class Outcome { Playing, Extracted, Died };

  RaidBot(platform::World& world, MapName map);
  RaidBot(const RaidBot&) = delete;
  RaidBot& operator=(const RaidBot&) = delete;

  // One frame of input (frame step 1, after the devices).
  void Act(platform::Input& input);

  Outcome GetOutcome() const { return outcome_; }
  MapName Map() const { return map_; }
  // Seconds of game time since the raid began (the level's player appeared).
  double RaidTime() const { return raidTime_; }
  int Kills() const { return kills_; }
  int DamageTaken() const { return damageTaken_; }
  int ContainersOpened() const { return containersOpened_; }
  // What it did with items through the item window.
  const Looter& Items() const { return looter_; }
  // The deathmatch's score: enemies killed and the player's own deaths (the level's counts).
  bool Deathmatch() const { return map_ == MapName::ChickenZone; }
  int Score() const { return score_; }
  int Deaths() const { return deaths_; }
  // "raid <map>: extracted|died|still playing after <t> s of game time, kills <k>, damage taken
  // <d>, containers opened <c>"; in the deathmatch "deathmatch ChickenZone: won|lost|still
  // playing <score>:<deaths> after <t> s of game time, damage taken <d>, containers opened <c>"
  std::string Report() const;

  // A place the mode wants visited on the way (a rogue map's video pick-up), asked every frame
  // with the player's position; it is the goal when no container is, out of a fight. Nothing
  // when unset or when it answers nothing.
  void SetDetour(std::function<std::optional<platform::Vec2>(platform::Vec2 at)> detour) {
    detour_ = std::move(detour);
  }

 private:
  struct Grid {
    platform::Vec2 origin;  // world position of cell (0, 0)'s lower-left corner
    float cell = 0.5f;
    int w = 0, h = 0;
    std::vector<std::uint8_t> blocked;
    bool Blocked(int x, int y) const {
      return x < 0 || y < 0 || x >= w || y >= h ||
             blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] != 0;
    }
  };
  struct Cell {
    int x = 0, y = 0;
  };

  void Menu(platform::Input& input);
  void Raid(platform::Input& input, Player& player);
  void Tap(platform::Input& input, const platform::Node& widget);
  void PressPad(platform::Input& input, int button);
  void BuildGrid(platform::Scene& scene);
  Cell ToCell(platform::Vec2 p) const;
  platform::Vec2 ToWorld(Cell c) const;
  Cell NearestFree(Cell c) const;
  bool Plan(platform::Vec2 from, platform::Vec2 to);
  bool GridSees(platform::Vec2 a, platform::Vec2 b) const;
  bool WallBetween(platform::Vec2 a, platform::Vec2 b) const;
  platform::Vec2 Steer(platform::Vec2 at);
  void CountKills();

  platform::World& world_;
  MapName map_;
  Outcome outcome_ = Outcome::Playing;
  long long frame_ = 0;
  long long nextMenuAction_ = 30;  // frame of the next tap (menus settle first)
  Hands hands_;
  Looter looter_{hands_};
  bool lootOpen_ = false;
  long long nextBagLook_ = 0;
  int padRelease_ = -1;  // a pad button pressed last frame, let go this one
  long long nextPadPress_ = 0;

  // The raid.
  platform::Ref<platform::Scene> gridScene_;
  Grid grid_;
  platform::Vec2 leavePoint_;
  bool hasLeavePoint_ = false;
  std::vector<platform::Vec2> path_;
  std::size_t pathNext_ = 0;
  platform::Vec2 goal_;
  long long nextPlan_ = 0;
  platform::Vec2 lastPosition_;
  long long stillSince_ = 0;
  long long sidestepUntil_ = 0;
  platform::Vec2 sidestep_;
  float strafeSign_ = 1;
  long long nextStrafeSwap_ = 0;
  std::vector<platform::Ref<platform::Node>> openedBoxes_;
  platform::Ref<platform::Node> boxTarget_;
  long long boxTargetSince_ = 0;
  long long lastOpenPress_ = -1000;
  std::vector<platform::Ref<Enemy>> seen_;
  std::vector<int> seenHp_;
  bool aimHeld_ = false;
  long long aimSince_ = 0;
  int aimRounds_ = 0;
  bool inRaid_ = false;
  double raidStart_ = 0;
  double raidTime_ = 0;
  int lastHp_ = -1;
  int kills_ = 0;
  int damageTaken_ = 0;
  int containersOpened_ = 0;
  int score_ = 0;
  int deaths_ = 0;
  std::function<std::optional<platform::Vec2>(platform::Vec2)> detour_;
};
