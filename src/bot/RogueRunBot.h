#pragma once
// A rogue run played from the main menu through a player's input, map after map: the raid bot
// (RaidBot) taps the main menu's rogue entry, fights each map's enemies, opens containers on its
// way and walks to the leave point to stand through the countdown; this bot takes the buff cards
// between maps and counts the run. On the buff cards it taps, one finger tap at a time with the
// menus' pause between them, the free card it likes best (hit points first, then damage, fire
// rate, a summon, the teammates' cards last), then each masked card's video button (a rewarded
// video: the card joins the choice), then the confirm button; then it waits through the loading
// of the next map, where the raid bot goes on.
//
// On the way it walks over the map's video pick-ups within reach of a detour (each is two
// teammates for a video), as the raid bot does with containers.
//
// A rewarded video that shows a screen of its own (the demonstration videos) is watched to its
// end and claimed with its button, as a player does.
//
// The run ends when the player dies (the game-over panel), or when `maps` maps have been cleared
// and the next one has loaded with its HUD open (so every counted map change is one the player
// came through alive), or, like any bot run, when the app stops stepping it.
//
// It reads the game's state (the open panel, the cards' buttons, the rogue manager's values, the
// live level's teammates) and acts only by touching the screen and through the raid bot.
//
// Called by the backend as its InputSource, in frame step 1 (see platform/backend/FrameFeed.h).

#include <optional>
#include <string>
#include <vector>

#include "bot/Hands.h"
#include "bot/RaidBot.h"
#include "platform/scene/Ref.h"

namespace platform {
class Input;
class Scene;
class World;
}  // namespace platform
class BuffCardItem;
class Teammate;

class RogueRunBot final {
 public:
  enum class Outcome { Playing, Reached, Died };

  RogueRunBot(platform::World& world, int maps);
  RogueRunBot(const RogueRunBot&) = delete;
  RogueRunBot& operator=(const RogueRunBot&) = delete;

  // One frame of input (frame step 1, after the devices).
  void Act(platform::Input& input);

  Outcome GetOutcome() const { return outcome_; }
  // Maps cleared: leave-point countdowns that ended in the buff cards.
  int MapsCleared() const { return cleared_; }
  int Kills() const { return raid_.Kills(); }
  // Live teammates of the live level (at the end: the squad the run ended with).
  int TeammatesAlive() const { return teammatesAlive_; }
  // The most teammates alive at once during the run.
  int MostTeammates() const { return mostTeammates_; }
  // Teammates it had at some point that are gone (killed).
  int TeammatesLost() const;
  // Buff cards taken: the free ones and those taken through a video.
  int CardsTaken() const { return cardsTaken_; }
  int VideoCards() const { return videoCards_; }
  // Seconds of game time since the first map's player appeared.
  double RunTime() const { return raid_.RaidTime(); }
  const RaidBot& Raid() const { return raid_; }
  // "rogue run: reached 3 maps|died on map 4|still playing on map 2, maps cleared <m>, kills
  // <k>, teammates alive <t> (at most <n>, <l> lost), cards <c> (<v> by video), damage taken
  // <d>, <s> s of game time"
  std::string Report() const;

 private:
  void Cards(platform::Input& input);
  // True while a video overlay holds the game (its claim button tapped when it shows).
  bool Video(platform::Input& input);
  void CountSquad();
  bool TapOnce(platform::Input& input, const platform::Node& widget);
  std::optional<platform::Vec2> VideoDetour(platform::Vec2 at);

  platform::World& world_;
  int maps_;
  RaidBot raid_;
  Hands hands_;
  Outcome outcome_ = Outcome::Playing;
  long long frame_ = 0;
  long long nextTap_ = 0;
  bool onCards_ = false;  // the buff cards are open (this opening already counted)
  platform::Ref<platform::Scene> clearedScene_;  // the scene of the last map cleared
  int cleared_ = 0;
  int teammatesAlive_ = 0;
  int mostTeammates_ = 0;
  std::vector<platform::Ref<Teammate>> squad_;  // every teammate seen in the run
  int cardsTaken_ = 0;
  int videoCards_ = 0;
  platform::Ref<platform::Node> videoTarget_;  // the pick-up it walks to
  long long videoSince_ = 0;
  std::vector<platform::Ref<platform::Node>> givenUp_;  // pick-ups it could not reach in time
};
