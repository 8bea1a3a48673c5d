#pragma once
// The game's state as data, for comparing runs: the open panel, coins and the five ammunition
// stocks, the equipment, backpack and warehouse, the live level and its map, the player (hit
// points, position, slot, magazines), every live enemy (name, hit points, position), every
// container (kind, opened, position, contents) and dropped item, the bullets in flight and the
// game time; on a rogue map also the run's values, and every teammate (hit points, position)
// while there are any.
//
// The canonical form is one JSON object with sorted keys, positions rounded to 1/1000 of a world
// unit and times to 1/1000 s, so that the same game gives the same text whatever build runs it;
// state_hash is the FNV-1a 64 hash of that text, written as 16 hex digits.
//
// Reads only; safe at any point between frames.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class World;
}

class StateDump final {
 public:
  StateDump() = delete;

  // The state now (without its hash).
  static nlohmann::json Collect(platform::World& world);
  // The canonical text of Collect.
  static std::string Canonical(platform::World& world);
  static std::uint64_t Hash(platform::World& world);
  static std::string HashText(std::uint64_t hash);
  // One JSON line: the state with "frame" (frames run) and "state_hash" added, no newline.
  static std::string Line(platform::World& world);
};
