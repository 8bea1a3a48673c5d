#pragma once
// What the rest of the game needs from the backpack panel: its current view and its two opening
// forms (the panel manager), the weapon change marks (the loading panel sets them, the HUD reads
// and clears them), and the pick-up of a dropped item into the backpack (a dropped item on the
// ground). The backpack panel derives from this; it is opened only through these Init forms (the
// base Init() of PanelBase stays the plain activation).

#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "core/panels/PanelBase.h"

class BackPackPanelBase : public PanelBase {
 public:
  // The backpack's capacity in items, as constructed.
  static constexpr int kBackpackFullNum = 12;
  // The player's hint when a pick-up finds the backpack full (a leading blank, ASCII '!').
  static constexpr std::string_view kBackpackFullHint = " 背包已满!";

  // The view shown since the last Init (0 backpack only, 1 with the warehouse, 2 with loot).
  // The panel manager saves the game when the panel is left in view 1.
  BP_PanelType nowOpenType = BP_PanelType::仅背包;

  // The backpack holds at most this many items (a pick-up, a take-off and a move into the
  // backpack check it; a replace never does, since one item leaves as the other comes in).
  int backpackFullNum = kBackpackFullNum;

  // Weapon change marks: the weapon in that slot changed since the HUD last loaded the weapons.
  // Set by equipping or replacing a weapon (and all three by the loading of a level), cleared by
  // every opening of the panel; the HUD reloads each marked weapon from the stock when it opens
  // and then clears all three.
  bool mainHasChange = false;
  bool supHasChange = false;
  bool handgunHasChange = false;
  void ResetWeaponChangeMark(bool setTrue) {
    mainHasChange = setTrue;
    supHasChange = setTrue;
    handgunHasChange = setTrue;
  }

  using PanelBase::Init;
  // Views 0 and 1.
  virtual void Init(BP_PanelType openType) = 0;
  // View 2: `enemyData` is the opened container's own list; the panel keeps a reference to it
  // and edits it (the caller keeps it alive while the panel may show it).
  virtual void Init(std::vector<ItemPtr>& enemyData, BP_PanelType openType) = 0;

  // A dropped item tries to enter the backpack: false (with kBackpackFullHint on the player's
  // hint line) when the backpack is full, in which case the item stays where it was; true when
  // the item was appended to the backpack (the caller then removes it from the ground).
  virtual bool TryToGetPropItem(const ItemPtr& item) = 0;
};
