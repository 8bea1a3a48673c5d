#pragma once
// The bot's career: raid after raid with what it earns, as a player between raids does. Each
// turn it plays a raid (RaidBot, looting on its way) to its end, leaves the result panel for the
// main menu by its button, then at home, only through the menus' buttons:
//   1. the warehouse (the main menu's button): sells the valuables of the backpack and the
//      warehouse, wears better guns and armour, stores what is not carried (bot/Looter.h);
//   2. the market (the main menu's button): buys what the item rules call for with its coins
//      (armour when its own is weak or worn out, ammunition for its guns: bot/ItemWorth.h),
//      through the category buttons, the goods' tiles, the purchase window's count and buy
//      button (bot/Shopper.h);
//   3. the warehouse again: wears the armour bought, packs medicine and ammunition for the raid;
// and reports the turn in one line: the raid, what was sold and bought, the coins before and
// after, the backpack, warehouse and ammunition. After the last turn it is Finished().

#include <optional>
#include <string>
#include <vector>

#include "bot/Hands.h"
#include "bot/ItemWorth.h"
#include "bot/Looter.h"
#include "bot/RaidBot.h"
#include "bot/Shopper.h"
#include "core/Enums.h"

namespace platform {
class Input;
class World;
}  // namespace platform

class CareerBot final {
 public:
  CareerBot(platform::World& world, MapName map, int raids);
  CareerBot(const CareerBot&) = delete;
  CareerBot& operator=(const CareerBot&) = delete;

  // One frame of input (frame step 1, after the devices).
  void Act(platform::Input& input);

  bool Finished() const { return finished_; }
  // Lines of the turns finished since the last call.
  std::vector<std::string> TakeLines();
  int Turns() const { return turn_; }
  int Extractions() const { return extractions_; }
  int CoinsAtStart() const { return coinsAtStart_; }
  // Why the career stopped early (a purchase that went wrong, a menu that never answered).
  const std::string& Failure() const { return failure_; }

 private:
  enum class Phase { Raid, Result, Warehouse, Market, Packing };
  void FinishTurn();
  void Fail(const std::string& why);

  platform::World& world_;
  MapName map_;
  int raids_;
  Hands hands_;
  Looter looter_{hands_};
  Shopper shopper_{hands_};
  std::optional<RaidBot> raid_;
  Phase phase_ = Phase::Raid;
  long long frame_ = 0;
  long long next_ = 0;
  long long phaseSince_ = 0;
  bool visited_ = false;
  bool lootStarted_ = false;
  std::vector<worth::Purchase> shopping_;
  std::size_t nextPurchase_ = 0;
  bool shopping_begun_ = false;
  int turn_ = 0;
  int extractions_ = 0;
  int coinsAtStart_ = -1;
  int coinsBeforeHome_ = 0;
  int soldBefore_ = 0;
  int coinsSpent_ = 0;
  std::string raidLine_;
  std::string bought_;
  std::vector<std::string> lines_;
  bool finished_ = false;
  std::string failure_;
};
