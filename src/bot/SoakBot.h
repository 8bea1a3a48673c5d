#pragma once
// A player who does everything at random, to find what breaks: taps any button of whatever panel
// is open (menus, settings, market, shop, map choice, result panels), plays raids for a while
// (with RaidBot's play, looting included), moves items at random through the item window (a
// random tile of the backpack, the warehouse, a container's loot or a slot, then a random one of
// the window's buttons: equip, replace, take off, move, use, sell, drop), buys at random in the
// market (a random category, goods and count through the purchase window), presses the raid's
// keys at odd moments (home in a fight, the small map, the backpack), and lets the app lose
// focus and come back. A rewarded video shown as a screen (--demo-videos) is watched to its end
// and claimed before anything else. Only through the input a player has, and the focus changes the
// system makes; its own random choices come from its seed, not from the game's random source, so a
// run with the same seeds is the same run.
//
// Every frame it holds the items to the ledger's rules (bot/ItemLedger.h: one place per record,
// no empty entry, coins and stocks never negative, nothing lost but by a sale, a use, wear or
// its holder going, nothing made from nothing but a purchase or the shop's gift). Each sale it
// makes must pay the item's price and each purchase must put exactly the count bought into the
// warehouse, each record once, charge count x price and be saved at once; a refusal must mean
// too few coins. Every second the equipment, backpack and warehouse must read back the same from
// the save's text, and no panel may be stuck: a menu panel (not the main menu) that stays open
// for 90 s of taps and of Escape pressed every 20 s (again at once when a window over the panel
// took the press), or a raid in which the player has not moved for 90 s of the bot's play,
// counts as stuck. And every frame the rogue run's rules (bot/RogueRules.h): the squad through
// the map changes, the teammate list, the run values. And the game's own log: an error line it
// logs breaks the run, unless it is one that ordinary play logs (ExpectedError). The first broken
// rule ends the run (Broken()).

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "bot/Hands.h"
#include "bot/ItemLedger.h"
#include "bot/RaidBot.h"
#include "bot/RogueRules.h"
#include "bot/RogueRunBot.h"
#include "bot/Shopper.h"
#include "platform/log/Log.h"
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
  // The rules of one look at the items and the stocks alone (no ledger, no panel tracking), for
  // any world.
  static std::optional<std::string> CheckItemsAndStocks(platform::World& world);
  const ItemLedger& Ledger() const { return ledger_; }
  // What a sale of `sold` must pay: the coins after it are the coins before plus its price.
  static std::optional<std::string> SaleRule(const ItemDataBase& sold, int coinsBefore,
                                             int coinsAfter);
  // A purchase may be refused only when its total is more than the coins.
  static std::optional<std::string> RefusalRule(const worth::Purchase& p, int coinsBefore);
  const RogueRules& Rogue() const { return rogueRules_; }
  // An error line the game logs in ordinary play, as its rules ask; any other breaks the soak.
  static bool ExpectedError(std::string_view line);

  long long Taps() const { return taps_; }
  int Raids() const { return raids_; }
  int Suspends() const { return suspends_; }
  int ItemMoves() const { return itemMoves_; }
  int Sales() const { return sales_; }
  int Purchases() const { return purchases_; }
  int Refusals() const { return refusals_; }

 private:
  enum class Mode { Poke, Raid, Items, Market };
  void RandomTap(platform::Input& input);
  void Raid(platform::Input& input);
  // One random step of item moves, or of shopping; false when there was nothing to do there.
  bool ItemStep(platform::Input& input);
  bool MarketStep(platform::Input& input);
  // While a rewarded video covers the screen: waits for its end and claims it; false when none
  // shows.
  bool WatchVideo(platform::Input& input, bool busy);
  // After a sale it made: the record gone and its price paid, or still there and nothing paid.
  void CheckSale();

  platform::World& world_;
  platform::Backend& backend_;
  std::mt19937_64 random_;
  std::optional<RaidBot> raid_;
  std::optional<RogueRunBot> rogue_;  // a turn of raiding may be a rogue run
  RogueRules rogueRules_;
  long long frame_ = 0;
  long long nextAction_ = 60;
  long long modeUntil_ = 0;
  Mode mode_ = Mode::Poke;
  ItemLedger ledger_;
  bool ledgerOn_ = false;
  Hands hands_;
  Shopper shopper_{hands_};
  bool shopping_ = false;
  ItemPtr saleRecord_;
  int saleCoins_ = 0;
  long long saleSince_ = 0;
  int itemMoves_ = 0;
  int sales_ = 0;
  int purchases_ = 0;
  int refusals_ = 0;
  int padRelease_ = -1;
  long long resumeAt_ = -1;
  int lastPanel_ = -1;
  long long panelSince_ = 0;
  long long escapes_ = 0;
  bool keyRelease_ = false;
  platform::Vec2 lastPlayerAt_;
  long long playerStillSince_ = 0;
  long long lastRaidFrame_ = -10;
  std::optional<std::string> broken_;
  long long taps_ = 0;
  int raids_ = 0;
  int suspends_ = 0;
  // Last, so that it stops watching before anything it reads goes.
  platform::LogWatch logWatch_;
};
