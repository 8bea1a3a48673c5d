/*
 * Turns the item rules into taps on the backpack panel, one step per call. Act takes stock of the
 * last tap, asks Next for the single best move left, then taps the record's tile to open the item
 * window and, on a later call, the button in that window. Next only reads the game state and is
 * asked again whenever the window is closed, so a plan never outlives a change in the lists. A
 * move counts as done when its record has left the list it came from. Records given up on go into
 * a skip list that Next passes over until Reset.
 */
#include "bot/Looter.h"

#include <algorithm>

#include "bot/Hands.h"
#include "bot/ItemWorth.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/items/ItemKinds.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropItem.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kTries = 3;

// Compares addresses, not kinds: of two identical items, giving up on one leaves the other to be
// tried.
bool Skipped(const std::vector<const ItemDataBase*>& skip, const ItemPtr& p) {
  return std::find(skip.begin(), skip.end(), p.get()) != skip.end();
}

// Only the secondary slot has a button of its own; every other slot, handgun and armour included,
// goes through Main.
Looter::Button EquipButton(NowEquipType slot) {
  return slot == NowEquipType::副武器 ? Looter::Button::Sup : Looter::Button::Main;
}

bool IsIn(const std::vector<ItemPtr>* list, const ItemPtr& record) {
  return list && std::find(list->begin(), list->end(), record) != list->end();
}

}  // namespace

// The totals behind Counts are kept. tileTaps_ needs no clearing, since Act zeroes it when it
// adopts a plan while planned_ is false.
void Looter::Reset() {
  planned_ = false;
  tries_ = 0;
  skip_.clear();
  skipHeld_.clear();
}

std::string Looter::Counts() const {
  return "taken " + std::to_string(taken_) + ", equipped " + std::to_string(equipped_) + ", used " +
         std::to_string(used_) + ", dropped " + std::to_string(dropped_) + ", sold " +
         std::to_string(sold_) + ", stored " + std::to_string(stored_);
}

platform::ui::Button* Looter::ButtonOf(const ItemShowPanel& window, Button b) {
  switch (b) {
    case Button::Main:
      return window.equipOrChangeMain.Get();
    case Button::Sup:
      return window.equipOrChangeSup.Get();
    case Button::Use:
      return window.useBtn.Get();
    case Button::Remove:
      return window.removeEqui.Get();
    case Button::ToBackpack:
      return window.setToBP.Get();
    case Button::ToWarehouse:
      return window.setToWH.Get();
    case Button::Sell:
      return window.sell.Get();
    case Button::Discard:
      return window.discard.Get();
  }
  return nullptr;
}

// Tries the rules in order of urgency and returns at the first that fits, so the order of the
// blocks is the priority. `move` is written only when the answer is true.
bool Looter::Next(const GameManager& gm, const BackPackPanel& panel, Mode mode, int hp, int hpMax,
                  const std::vector<const ItemDataBase*>& skip, Move& move) {
  const auto fresh = [&](const ItemPtr& p) { return p && p->itemIndex != -1 && !Skipped(skip, p); };
  const bool full = static_cast<int>(gm.backpackItems.size()) >= panel.backpackFullNum;
  if (mode == Mode::Raid) {
    const std::vector<ItemPtr>* loot =
        panel.nowOpenType == BP_PanelType::背包和敌方背包 ? panel.itemInEnemyBP : nullptr;
    // What helps at once: its own ammunition into the stock, medicine when hurt.
    for (const ItemPtr& i : gm.backpackItems) {
      if (fresh(i) && worth::UseNow(gm, *i, hp, hpMax)) {
        move = {i, ItemPlace::背包, {}, Button::Use};
        return true;
      }
    }
    // Better guns and armour, from the loot, then from the backpack.
    if (loot) {
      // The loot itself is passed along so that ammunition lying in the same container counts as
      // rounds for a gun found there.
      for (const ItemPtr& i : *loot) {
        if (!fresh(i)) continue;
        if (auto slot = worth::BetterSlot(gm, *i, loot)) {
          move = {i, ItemPlace::战利品, *slot, EquipButton(*slot)};
          return true;
        }
      }
    }
    for (const ItemPtr& i : gm.backpackItems) {
      if (!fresh(i)) continue;
      if (auto slot = worth::BetterSlot(gm, *i, loot)) {
        move = {i, ItemPlace::背包, *slot, EquipButton(*slot)};
        return true;
      }
    }
    if (!loot) return false;
    // The most worth loot into the backpack; a full backpack drops its least worth item for it.
    const ItemPtr* best = nullptr;
    for (const ItemPtr& i : *loot) {
      if (!fresh(i)) continue;
      // Strictly greater, so the first of several equally worthy items wins and the choice stays
      // the same from call to call.
      if (!best || worth::CarryWorth(gm, *i) > worth::CarryWorth(gm, **best)) best = &i;
    }
    if (!best) return false;
    if (!full) {
      move = {*best, ItemPlace::战利品, {}, Button::ToBackpack};
      return true;
    }
    const ItemPtr least = worth::LeastWorth(gm);
    // fresh also covers the nullptr of an empty backpack. Only the discard is planned here; the
    // loot follows on a later call, when the backpack has room.
    if (fresh(least) && worth::Replaces(gm, **best, *least)) {
      move = {least, ItemPlace::背包, {}, Button::Discard};
      return true;
    }
    return false;
  }
  // At home, in the warehouse view.
  if (panel.nowOpenType != BP_PanelType::背包和仓库) return false;
  for (const auto* list : {&gm.backpackItems, &gm.wareHourseItems}) {
    for (const ItemPtr& i : *list) {
      if (fresh(i) && worth::Valuable(*i)) {
        move = {i, list == &gm.backpackItems ? ItemPlace::背包 : ItemPlace::仓库, {}, Button::Sell};
        return true;
      }
    }
  }
  // The warehouse is searched before the backpack, and its ammunition counts as rounds for a gun
  // from either.
  for (const auto* list : {&gm.wareHourseItems, &gm.backpackItems}) {
    for (const ItemPtr& i : *list) {
      if (!fresh(i)) continue;
      if (auto slot = worth::BetterSlot(gm, *i, &gm.wareHourseItems)) {
        move = {i, list == &gm.backpackItems ? ItemPlace::背包 : ItemPlace::仓库, *slot,
                EquipButton(*slot)};
        return true;
      }
    }
  }
  // Each item is judged by the number of its kind before it, so the carrying limits fall on the
  // later ones. The totals then carry over to the warehouse loop, which tops up what the backpack
  // lacks.
  int heals = 0, ammo = 0;
  for (const ItemPtr& i : gm.backpackItems) {
    if (!fresh(i)) continue;
    const worth::HomePlace place = worth::HomePlaceOf(gm, *i, heals, ammo);
    if (place == worth::HomePlace::Warehouse) {
      move = {i, ItemPlace::背包, {}, Button::ToWarehouse};
      return true;
    }
    if (GroupOf(i->itemType) == ItemGroup::Heal) ++heals;
    if (worth::OwnAmmo(gm, *i)) ++ammo;
  }
  if (full) return false;
  for (const ItemPtr& i : gm.wareHourseItems) {
    if (fresh(i) && worth::HomePlaceOf(gm, *i, heals, ammo) == worth::HomePlace::Backpack) {
      move = {i, ItemPlace::仓库, {}, Button::ToBackpack};
      return true;
    }
  }
  return false;
}

void Looter::Count(Button b, ItemPlace place) {
  switch (b) {
    case Button::Main:
    case Button::Sup:
      ++equipped_;
      break;
    case Button::Use:
      ++used_;
      break;
    case Button::Discard:
      ++dropped_;
      break;
    case Button::Sell:
      ++sold_;
      break;
    case Button::ToWarehouse:
      ++stored_;
      break;
    case Button::ToBackpack:
    case Button::Remove:
      // Only what comes from loot is taken; a warehouse item packed into the backpack counts as
      // stored.
      if (place == ItemPlace::战利品)
        ++taken_;
      else
        ++stored_;
      break;
  }
}

bool Looter::Act(platform::Input& input, BackPackPanel& panel, Mode mode, const Player* player) {
  GameManager* gm = GameManager::instance.Get();
  ItemShowPanel* window = panel.itemShowPanel.Get();
  // True means "not finished": the caller must not leave the panel while a tap or swipe is under
  // way.
  if (!gm || !window || hands_.Busy()) return true;
  const auto stillThere = [&] {
    if (plan_.place == ItemPlace::背包) return IsIn(&gm->backpackItems, plan_.record);
    if (plan_.place == ItemPlace::仓库) return IsIn(&gm->wareHourseItems, plan_.record);
    if (plan_.place == ItemPlace::战利品) return IsIn(panel.itemInEnemyBP, plan_.record);
    return true;
  };
  // Skips the record for every kind of move, not just the failed one: a gun that could not be worn
  // is not offered for the backpack either.
  const auto giveUp = [&] {
    skip_.push_back(plan_.record.get());
    skipHeld_.push_back(plan_.record);
    planned_ = false;
    tries_ = 0;
    tileTaps_ = 0;
  };
  if (window->IsOpen()) {
    PropItem* chosen = window->nowChoose.Get();
    // If the window shows another record, the plan stays and the window is closed below; the tile
    // is then tapped again.
    if (planned_ && chosen && chosen->thisData == plan_.record) {
      platform::ui::Button* b = ButtonOf(*window, plan_.button);
      if (!stillThere()) {
        // Done (the window stays over the next view only by mistake).
        Count(plan_.button, plan_.place);
        planned_ = false;
      } else if (Hands::CanPress(b) && tries_ < kTries) {
        ++tries_;
        hands_.TapInSight(input, b->GetNode());
        return true;
      } else {
        giveUp();
      }
    }
    if (window->closeBtn) hands_.Tap(input, window->closeBtn->GetNode());
    return true;
  }
  // The window can close along with the move. Without a button tap (tries_ at 0), a vanished
  // record is not counted.
  if (planned_ && tries_ > 0 && !stillThere()) {
    // The last button tap moved it.
    Count(plan_.button, plan_.place);
    planned_ = false;
  }
  Move next;
  const int hp = player ? player->HP() : 0;
  const int hpMax = player ? player->CurrentHPMax() : 0;
  if (!Next(*gm, panel, mode, hp, hpMax, skip_, next)) return false;
  // When Next repeats the same record and button, the counts go on, so reopening the window does
  // not grant three more button taps.
  if (!planned_ || next.record != plan_.record || next.button != plan_.button) {
    plan_ = next;
    planned_ = true;
    tries_ = 0;
    tileTaps_ = 0;
  } else if (tileTaps_ > 8 * kTries + swipesAllowed_) {
    giveUp();  // its tile never opened the window
    return true;
  }
  const platform::Node* tile = nullptr;
  if (plan_.place == ItemPlace::背包 || plan_.place == ItemPlace::仓库 ||
      plan_.place == ItemPlace::战利品) {
    ItemGrid* grid = plan_.place == ItemPlace::背包   ? panel.backpackGrid.Get()
                     : plan_.place == ItemPlace::仓库 ? panel.wareHourseGrid.Get()
                                                      : panel.enemyGrid.Get();
    const std::vector<ItemPtr>* list = grid ? grid->List() : nullptr;
    if (!list) {
      giveUp();
      return true;
    }
    // The index in the grid's own list is what scrolling needs, so a record that list lacks cannot
    // be reached.
    const auto at = std::find(list->begin(), list->end(), plan_.record);
    if (at == list->end()) {
      giveUp();
      return true;
    }
    // Far down a long list it takes a swipe for every few rows to get there.
    swipesAllowed_ = static_cast<int>(at - list->begin()) / std::max(1, grid->columns);
    ++tileTaps_;
    // Not in sight yet: the next call goes on from here, each swipe counted like a tap.
    if (!hands_.BringIntoSight(input, *grid, static_cast<int>(at - list->begin()))) return true;
    if (PropItem* t = grid->TileOf(plan_.record.get())) tile = &t->GetNode();
  }
  if (tile) hands_.TapInSight(input, *tile);
  return true;
}
