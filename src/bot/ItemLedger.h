#pragma once
// What the soak holds the game to about items, looked at every frame: every item record is in
// one place, and a record only leaves every place for a reason a player can give it.
//
// The places: the five equipment slots, the backpack, the warehouse (the lists a save keeps),
// and in a raid each container's list, each item on the ground and each enemy's loot. Between
// two looks:
//   - no record is in two places, and no list holds an empty entry;
//   - coins and the five ammunition stocks are never negative;
//   - a record that was somewhere and is nowhere now was sold (Sold()), used (ammunition or
//     medicine that was in the backpack during a raid), worn out (armour at durability 0), or
//     went with its holder (a container, an item on the ground or an enemy that no longer
//     exists: a raid that ended, an enemy replaced); anything else is a lost item;
//   - a record that appears in the equipment, the backpack or the warehouse and was nowhere
//     before was bought (Expect()) or given by the weapon shop (while it is open); anything else
//     is an item made from nothing.
// And on demand: the equipment, backpack and warehouse read back the same from the save's own
// text (SaveRoundTrip), and the save in the store is the state (SavedAsNow), as after a purchase.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/items/ItemDataBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class PrefStore;
class World;
}  // namespace platform
class GameManager;
class ItemCatalog;

class ItemLedger final {
 public:
  // Looks at every list now; the sentence of the first broken rule, nullopt while all hold.
  // `shopOpen`: the weapon shop is open (its rewards arrive in the warehouse).
  std::optional<std::string> Look(platform::World& world, bool shopOpen = false);
  // The rules of one look alone (one place per record, no empty entry, nothing negative).
  static std::optional<std::string> CheckPlaces(platform::World& world);

  // The soak is selling `record` through the item window (told before the tap; it counts until
  // the record has gone).
  void Sold(const ItemPtr& record);
  // The sale did not happen after all (the record stayed).
  void NotSold(const ItemPtr& record);
  // `count` records of the goods `index` are about to be bought (a negative count takes back
  // what did not arrive).
  void Expect(int index, int count);

  // The equipment, backpack and warehouse written as the save writes them and read back with the
  // item table: the same items (index, kind, durability) in the same places; a sentence when not.
  static std::optional<std::string> SaveRoundTrip(const GameManager& gm,
                                                  const ItemCatalog& catalog);
  // The store's coins and lists are the state's now.
  static std::optional<std::string> SavedAsNow(const GameManager& gm,
                                               const platform::PrefStore& store);

  long long Looks() const { return looks_; }

 private:
  struct Seen {
    ItemPtr record;  // kept, so that no other record can take its address
    std::string place;
    bool kept = false;  // equipment, backpack or warehouse
    bool backpack = false;
    platform::Ref<platform::Node> holder;  // the container, dropped item or enemy holding it
  };
  using Places = std::unordered_map<const ItemDataBase*, Seen>;
  static std::optional<std::string> Gather(platform::World& world, Places& places);

  Places last_;
  bool looked_ = false;
  bool raidLast_ = false;
  std::vector<const ItemDataBase*> sold_;
  std::vector<ItemPtr> soldHeld_;
  std::unordered_map<int, int> expected_;  // goods index -> records still to arrive
  long long looks_ = 0;
};
