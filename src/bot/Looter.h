#pragma once
// The bot's hands on the backpack panel: it looks at the lists the panel shows (equipment,
// backpack, warehouse or an opened container's loot) and carries out, one at a time, the move
// the item rules (bot/ItemWorth.h) call for, by tapping the item's tile and then the item
// window's button for that move (swiping a list first when the tile is out of sight). When the
// window shows something else than what it meant, it closes it by its close button.
//
//   in a raid (the loot view and the backpack view): use its own ammunition and medicine when
//     hurt; wear a better gun or armour from the loot or the backpack; take the most worth loot
//     into the backpack; with a full backpack, drop the least worth item for a much better one;
//   at home (the warehouse view): sell the valuables of the backpack and the warehouse; wear a
//     better gun or armour from either; put into the warehouse what is not carried into a raid,
//     and pack medicine and its own ammunition from the warehouse into the backpack.
//
// Act answers false when nothing is left to do there (the caller then leaves the panel). A move
// that does not happen after a few tries (a full backpack's refusal, a tile that never shows) is
// not tried again until Reset().

#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"

namespace platform {
class Input;
}
namespace platform::ui {
class Button;
}
class BackPackPanel;
class GameManager;
class Hands;
class ItemShowPanel;
class Player;

class Looter final {
 public:
  enum class Mode { Raid, Home };
  // The item window's buttons.
  enum class Button { Main, Sup, Use, Remove, ToBackpack, ToWarehouse, Sell, Discard };
  // Every one of them, in that order.
  static constexpr Button kButtons[] = {Button::Main,   Button::Sup,        Button::Use,
                                        Button::Remove, Button::ToBackpack, Button::ToWarehouse,
                                        Button::Sell,   Button::Discard};
  struct Move {
    ItemPtr record;
    ItemPlace place = ItemPlace::背包;
    NowEquipType slot = NowEquipType::主武器;  // for a record in a slot
    Button button = Button::ToBackpack;
  };

  explicit Looter(Hands& hands) : hands_(hands) {}

  bool Act(platform::Input& input, BackPackPanel& panel, Mode mode, const Player* player);
  // Forgets the moves given up on (a new opening of the panel).
  void Reset();

  // The next move the rules call for on `panel` (what Act carries out); none when done.
  static bool Next(const GameManager& gm, const BackPackPanel& panel, Mode mode, int hp, int hpMax,
                   const std::vector<const ItemDataBase*>& skip, Move& move);
  static platform::ui::Button* ButtonOf(const ItemShowPanel& window, Button b);

  int Taken() const { return taken_; }
  int Equipped() const { return equipped_; }
  int Used() const { return used_; }
  int Dropped() const { return dropped_; }
  int Sold() const { return sold_; }
  int Stored() const { return stored_; }
  // "taken t, equipped e, used u, dropped d, sold s, stored w"
  std::string Counts() const;

 private:
  void Count(Button b, ItemPlace place);

  Hands& hands_;
  bool planned_ = false;
  Move plan_;
  int tries_ = 0;     // taps on the window's button for the plan
  int tileTaps_ = 0;  // taps on its tile (and swipes toward it)
  int swipesAllowed_ = 0;
  std::vector<const ItemDataBase*> skip_;
  std::vector<ItemPtr> skipHeld_;  // keeps the skipped records alive so their addresses stay theirs
  int taken_ = 0, equipped_ = 0, used_ = 0, dropped_ = 0, sold_ = 0, stored_ = 0;
};
