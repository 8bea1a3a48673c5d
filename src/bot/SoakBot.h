#pragma once
// A player who does everything at random, to find what breaks: taps any button of whatever panel
// is open (menus, settings, market, shop, map choice, result panels), plays raids for a while
// (with RaidBot's play), presses the raid's keys at odd moments (home in a fight, the small map,
// the backpack), and lets the app lose focus and come back. Only through the input a player has,
// and the focus changes the system makes; its own random choices come from its seed, not from
// the game's random source, so a run with the same seeds is the same run.
//
// Every second of play it checks what must always hold:
//   - every item record is in exactly one place: equipped, in the backpack, in the warehouse, in
//     a container, dropped on the ground or carried by an enemy (no record in two places, no
//     empty entry in a list);
//   - coins and the five ammunition stocks are never negative;
//   - no panel is stuck: a menu panel (not the main menu) that stays open for 90 s of taps and
//     of Escape pressed every 20 s, or a raid in which the player has not moved for 90 s of the
//     bot's play, counts as stuck.
// The first broken one ends the run (Broken()).

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "bot/RaidBot.h"
#include "platform/scene/Math.h"

namespace platform {
class Backend;
class Input;
class World;
}  // namespace platform

class SoakBot final {
 public:
  SoakBot(platform::World& world, platform::Backend& backend, std::uint64_t seed);

  // One frame of input (frame step 1, after the devices).
  void Act(platform::Input& input);

  // The first invariant found broken, said in a sentence; nullopt while all hold.
  const std::optional<std::string>& Broken() const { return broken_; }
  // Checks the invariants now (Act does it once a second); the sentence of the first broken one.
  std::optional<std::string> Check();
  // The rules of the items and the stocks alone (no panel tracking), for any world.
  static std::optional<std::string> CheckItemsAndStocks(platform::World& world);

  long long Taps() const { return taps_; }
  int Raids() const { return raids_; }
  int Suspends() const { return suspends_; }

 private:
  void RandomTap(platform::Input& input);
  void Raid(platform::Input& input);

  platform::World& world_;
  platform::Backend& backend_;
  std::mt19937_64 random_;
  std::optional<RaidBot> raid_;
  long long frame_ = 0;
  long long nextAction_ = 60;
  long long modeUntil_ = 0;
  bool raidMode_ = false;
  bool tapHeld_ = false;
  platform::Vec2 tapAt_;
  int padRelease_ = -1;
  long long resumeAt_ = -1;
  int lastPanel_ = -1;
  long long panelSince_ = 0;
  long long escapes_ = 0;
  bool keyRelease_ = false;
  platform::Vec2 lastPlayerAt_;
  long long playerStillSince_ = 0;
  std::optional<std::string> broken_;
  long long taps_ = 0;
  int raids_ = 0;
  int suspends_ = 0;
};
