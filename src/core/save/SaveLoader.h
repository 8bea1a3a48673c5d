#pragma once
// Turns the two saved lists back into the game state's equipment, backpack and warehouse, and
// recovers what it can from a damaged save. Plain logic, no scene and no store: GameManager
// feeds it the stored texts and applies the result; fuzz targets feed it anything.
//
// A sound save: "BPData" is the five equipped items (main, secondary, handgun, body armour,
// helmet) followed by the backpack, "WHData" the warehouse. What counts as damage, and what is
// done about it:
//   - a list that is not valid JSON: the whole elements before the damage are read in their
//     places (a save cut off keeps what was written whole), the rest is lost but for the
//     backup; a list that is valid JSON but no array, or is missing while the other one
//     exists: nothing can be read from it; its slots get placeholders, its list stays empty;
//   - an element that cannot be read as an item, or whose index the item table no longer has:
//     left out (a slot gets its placeholder);
//   - "BPData" missing, or giving no element at all (not JSON, no array, an empty array): the
//     equipment of a new game (kStartingMainWeapon in the main slot, the rest empty; the caller
//     gives the new game's ammunition too), so the player never starts a raid empty-handed;
//   - "BPData" with fewer than five elements: the missing slots get placeholders;
//   - an item in a slot that does not take its kind (an armour in the main-weapon slot): it
//     goes to the end of the warehouse and the slot gets its placeholder;
//   - an element of a kind in no group (other than the placeholder kind -1): left out;
//   - an empty-slot record (itemIndex -1) is a fresh placeholder whatever kind or durability it
//     carries: the slot's own in a slot, the armour one in the backpack or warehouse (as a record
//     of no kind is), so that what is written back reads back the same.
// Every such case marks the list for keeping aside (its text is backed up before anything
// overwrites it) and marks the load as damaged, so the player is told.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemCatalog.h"

class SaveLoader final {
 public:
  SaveLoader() = delete;

  // The main weapon of a new game.
  static constexpr int kStartingMainWeapon = 101;

  struct Loaded {
    GunPtr nowUseMainWeapon, nowUseSupWeapon, nowUseHandGun;
    ArmorPtr nowUseBodyArmor, nowUseHeadArmor;
    std::vector<ItemPtr> backpackItems, wareHourseItems;
    bool keepBPData = false;            // the stored "BPData" text must be kept aside
    bool keepWHData = false;            // the stored "WHData" text must be kept aside
    bool startingEquipment = false;     // "BPData" gave nothing: a new game's equipment is in
    int movedToWarehouse = 0;           // items taken out of slots that do not take them
    bool damaged = false;               // something was wrong: the player is told once
    std::vector<std::string> problems;  // what was wrong, one line each (also logged)
  };

  // `bpData` / `whData`: the stored texts, nullopt when the key is absent. Every slot of the
  // result holds a record (a placeholder when empty); never throws.
  static Loaded Load(const ItemCatalog& catalog, std::optional<std::string_view> bpData,
                     std::optional<std::string_view> whData);
};
