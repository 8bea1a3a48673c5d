/*
 * Compares the item records of the running game from one look to the next and reports, as a
 * sentence, the first one that vanished or appeared without a reason. Gather builds a map from
 * record address to place, and fails by itself on duplicates, empty entries and negative numbers.
 * Look sets that map against last_, the one from the look before, and excuses differences by what
 * Sold and Expect announced, so those have to be called before the change shows. SaveRoundTrip and
 * SavedAsNow are separate checks of the saved text and touch none of this state.
 */
#include "bot/ItemLedger.h"

#include <algorithm>
#include <array>
#include <utility>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/items/ItemCatalog.h"
#include "core/items/ItemKinds.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLoader.h"
#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"

namespace {

std::string Name(const ItemDataBase& r) {
  return "\"" + r.itemName + "\" (" + std::to_string(r.itemIndex) + ")";
}

// The five equipment slots of `state` (the game's, or a save read back), with the names the
// ledger's sentences call them by.
template <class State>
std::array<std::pair<const char*, ItemPtr>, 5> EquipmentSlots(const State& state) {
  return {{{"the main weapon slot", state.nowUseMainWeapon},
           {"the secondary weapon slot", state.nowUseSupWeapon},
           {"the handgun slot", state.nowUseHandGun},
           {"the body armour slot", state.nowUseBodyArmor},
           {"the helmet slot", state.nowUseHeadArmor}}};
}

// A raid counts as live while the current level has its player node; Look needs this to decide
// whether ammunition and medicine may have been used up.
bool RaidLive(const GameManager& gm) {
  const LevelBase* level = gm.nowPlayLevel.Get();
  return level && level->PlayerNode();
}

}  // namespace

std::optional<std::string> ItemLedger::Gather(platform::World& world, Places& places) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return std::nullopt;
  // Negative numbers are reported before any list is read, so `places` is still empty then.
  if (gm->coinNum < 0) return "coins are negative (" + std::to_string(gm->coinNum) + ")";
  const int stocks[] = {gm->HGBulletNum, gm->ARBulletNum, gm->SMGBulletNum, gm->SGBulletNum,
                        gm->RFBulletNum};
  for (int s : stocks) {
    if (s < 0) return "an ammunition stock is negative (" + std::to_string(s) + ")";
  }
  std::optional<std::string> broken;
  // Files one record under its place. After the first broken rule further calls do nothing, so the
  // sentence returned is that of the first fault met.
  auto put = [&](const ItemPtr& item, const std::string& place, bool kept, bool backpack,
                 platform::Node* holder) {
    if (broken) return;
    if (!item) {
      broken = "an empty entry in " + place;
      return;
    }
    // Left out of the map, so placeholders can come and go without being reported as lost or made
    // from nothing.
    if (item->itemIndex == -1) return;  // an empty slot's placeholder
    // The key is the record's address, not its item index: two equal items are two entries, while
    // one record reached through two lists fails to insert. Equipment, backpack and warehouse are
    // filed first, so the sentence names such a place before a container or an enemy.
    auto [it, fresh] = places.emplace(item.get(), Seen{item, place, kept, backpack, holder});
    if (!fresh) {
      broken = "the item record \"" + item->itemName + "\" is both in " + it->second.place +
               " and in " + place;
    }
  };
  for (const auto& [where, record] : EquipmentSlots(*gm)) put(record, where, true, false, nullptr);
  for (const ItemPtr& i : gm->backpackItems) put(i, "the backpack", true, true, nullptr);
  for (const ItemPtr& i : gm->wareHourseItems) put(i, "the warehouse", true, false, nullptr);
  for (RewardBox* b : world.FindAll<RewardBox>()) {
    for (const ItemPtr& i : b->saveItems) put(i, "a container", false, false, &b->GetNode());
  }
  for (RewardProp* r : world.FindAll<RewardProp>()) {
    if (r->saveProp) put(r->saveProp, "an item on the ground", false, false, &r->GetNode());
  }
  for (Enemy* e : world.FindAll<Enemy>()) {
    for (const ItemPtr& i : e->backpackForDie)
      put(i, "enemy " + e->enemyName + "'s loot", false, false, &e->GetNode());
  }
  return broken;
}

std::optional<std::string> ItemLedger::CheckPlaces(platform::World& world) {
  Places places;
  return Gather(world, places);
}

// sold_ and soldHeld_ run in parallel, entry for entry. The held pointer keeps the record alive,
// so its address cannot pass to a new record while the sale is pending.
void ItemLedger::Sold(const ItemPtr& record) {
  sold_.push_back(record.get());
  soldHeld_.push_back(record);
}

// Removes the same position from both vectors; the offset is taken from sold_ before sold_ itself
// is cut. A record that was not announced is ignored.
void ItemLedger::NotSold(const ItemPtr& record) {
  const auto at = std::find(sold_.begin(), sold_.end(), record.get());
  if (at == sold_.end()) return;
  soldHeld_.erase(soldHeld_.begin() + (at - sold_.begin()));
  sold_.erase(at);
}

// Stops at zero, so taking back too much leaves no debt against a later purchase: expect 3, see 2
// arrive, take back 3, and 0 remain rather than -2.
void ItemLedger::Expect(int index, int count) {
  int& left = expected_[index];
  left = std::max(0, left + count);
}

std::optional<std::string> ItemLedger::Look(platform::World& world, bool shopOpen) {
  ++looks_;
  Places now;
  // Returning here leaves last_ as it was, so the next look compares with the last map that was
  // gathered whole.
  if (auto broken = Gather(world, now)) return broken;
  GameManager* gm = GameManager::instance.Get();
  const bool raid = gm && RaidLive(*gm);
  std::optional<std::string> broken;
  // The first look has nothing to compare with and just becomes the baseline.
  if (looked_) {
    for (const auto& [record, seen] : last_) {
      if (now.count(record)) continue;
      const ItemGroup group = GroupOf(seen.record->itemType);
      const auto soldAt = std::find(sold_.begin(), sold_.end(), record);
      const bool sold = soldAt != sold_.end();
      // One disappearance uses up one announced sale, and both vectors shrink together.
      if (sold) {
        soldHeld_.erase(soldHeld_.begin() + (soldAt - sold_.begin()));
        sold_.erase(soldAt);
      }
      // raidLast_ covers a record used up just as the raid ended, when this look no longer finds a
      // live raid. `seen.backpack` is where the record was at the look before.
      const bool used = (group == ItemGroup::Bullet || group == ItemGroup::Heal) && seen.backpack &&
                        (raid || raidLast_);
      // The map holds the record itself, so this reads its durability as it is now, not as it was
      // at the last look.
      const bool wornOut = group == ItemGroup::Armor && seen.record->durability <= 0;
      // Kept places are filed without a holder, so without the `kept` test every loss from the
      // equipment, backpack or warehouse would be excused here.
      const bool holderGone = !seen.kept && seen.holder.Get() == nullptr;
      if (!sold && !used && !wornOut && !holderGone) {
        broken = "the item record " + Name(*seen.record) + " left " + seen.place +
                 " and is nowhere (not sold, dropped or used)";
        break;
      }
    }
    for (const auto& [record, seen] : now) {
      if (broken) break;
      // Records new in containers, on the ground or in loot are not questioned, and one that moved
      // from there into the backpack is already in last_.
      if (!seen.kept || last_.count(record)) continue;
      auto it = expected_.find(seen.record->itemIndex);
      // A purchase is excused just in the warehouse, one record per expected count; the same goods
      // turning up in the backpack from nowhere are still reported.
      if (it != expected_.end() && it->second > 0 && seen.place == "the warehouse") {
        --it->second;
        continue;
      }
      if (shopOpen && seen.place == "the warehouse") continue;
      broken = "the item record " + Name(*seen.record) + " appeared in " + seen.place +
               " from nowhere (not bought, taken or given)";
    }
  }
  // Replaced even when a difference was found, so the same loss is reported once and not at every
  // later look.
  last_ = std::move(now);
  looked_ = true;
  raidLast_ = raid;
  return broken;
}

std::optional<std::string> ItemLedger::SaveRoundTrip(const GameManager& gm,
                                                     const ItemCatalog& catalog) {
  const std::string bp = SaveCodec::WriteList(gm.BackPackSaveList());
  const std::string wh = SaveCodec::WriteList(gm.wareHourseItems);
  const SaveLoader::Loaded back = SaveLoader::Load(catalog, bp, wh);
  // Two missing records match, and so do two placeholders of one type whatever their durability;
  // for real items the durability has to match too.
  auto same = [](const ItemPtr& a, const ItemPtr& b) {
    if (!a || !b) return !a && !b;
    return a->itemIndex == b->itemIndex && a->itemType == b->itemType &&
           (a->itemIndex == -1 || a->durability == b->durability);
  };
  auto differs = [&](const char* where, const ItemPtr& was, const ItemPtr& read) {
    return std::string("the save does not read back: ") + where + " held " +
           (was ? Name(*was) : std::string("nothing")) + ", read back " +
           (read ? Name(*read) : std::string("nothing"));
  };
  const auto slots = EquipmentSlots(gm), readSlots = EquipmentSlots(back);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto& [where, was] = slots[i];
    if (!same(was, readSlots[i].second)) return differs(where, was, readSlots[i].second);
  }
  for (const auto& [where, lists] :
       {std::pair{"the backpack", std::pair{&gm.backpackItems, &back.backpackItems}},
        std::pair{"the warehouse", std::pair{&gm.wareHourseItems, &back.wareHourseItems}}}) {
    // Runs to the longer list, with a missing entry read as nullptr: 3 items written and 2 read
    // back fail at position 2 with "read back nothing".
    const std::size_t n = std::max(lists.first->size(), lists.second->size());
    for (std::size_t i = 0; i < n; ++i) {
      const ItemPtr was = i < lists.first->size() ? (*lists.first)[i] : nullptr;
      const ItemPtr read = i < lists.second->size() ? (*lists.second)[i] : nullptr;
      if (!same(was, read)) {
        return differs((std::string(where) + " at " + std::to_string(i)).c_str(), was, read);
      }
    }
  }
  // Asked last, so a difference that can be named by place and item is reported first; this still
  // catches damage that left the lists equal.
  if (back.damaged) return "the save does not read back: " + back.problems.front();
  return std::nullopt;
}

std::optional<std::string> ItemLedger::SavedAsNow(const GameManager& gm,
                                                  const platform::PrefStore& store) {
  // A missing entry reads as -1, which cannot equal a valid coin count, so coins that were not
  // saved are reported as well.
  if (store.GetInt("coinNum", -1) != gm.coinNum) {
    return "the saved coins (" + std::to_string(store.GetInt("coinNum", -1)) +
           ") are not the coins (" + std::to_string(gm.coinNum) + ")";
  }
  // Compares the text itself, so the order of the items counts as well as their content.
  if (store.GetString("WHData") != SaveCodec::WriteList(gm.wareHourseItems))
    return "the saved warehouse is not the warehouse";
  if (store.GetString("BPData") != SaveCodec::WriteList(gm.BackPackSaveList()))
    return "the saved equipment and backpack are not the state's";
  return std::nullopt;
}
