/*
 * Decides what an item is worth to the bot: whether to wear, carry, use, store, sell or buy it.
 * The functions read the game state and the item records and change neither; the caller acts on
 * the answers. Guns and armour are reduced to one number each, which BetterSlot compares with what
 * is worn, while CarryWorth gives items of different kinds a common price scale for LeastWorth and
 * Replaces. Shopping turns the same rules for rounds and worn equipment into a list of purchases
 * within the coins at hand.
 */
#include "bot/ItemWorth.h"

#include <algorithm>
#include <cstdint>

#include "core/GameManager.h"
#include "core/items/BulletItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/ItemKinds.h"
#include "inventory/ItemShowPanel.h"

namespace worth {

namespace {

constexpr int kFightReach = 7;         // units: the distance the bot fights at
constexpr int kBetterPercent = 115;    // a gun must be this much stronger to be worn
constexpr int kReplaceTimes100 = 125;  // a full backpack's place changes for 1.25 times the worth
constexpr int kMagazinesWanted = 4;
constexpr int kRoundsWanted = 120;

// A slot can be empty in two ways, a null pointer or a record with index -1; both have to be ruled
// out before a worn item's values are used.
bool Empty(const ItemPtr& p) {
  return !p || p->itemIndex == -1;
}

const GunPtr& SlotGun(const GameManager& gm, NowEquipType slot) {
  return slot == NowEquipType::主武器   ? gm.nowUseMainWeapon
         : slot == NowEquipType::副武器 ? gm.nowUseSupWeapon
                                        : gm.nowUseHandGun;
}

// The stock follows the kind of ammunition, not the gun: 7.62 rounds are counted in ARBulletNum
// and 5.56 rounds in SMGBulletNum.
int Stock(const GameManager& gm, BulletType type) {
  switch (type) {
    case BulletType::手枪子弹:
      return gm.HGBulletNum;
    case BulletType::霰弹枪子弹:
      return gm.SGBulletNum;
    case BulletType::七点六二子弹:
      return gm.ARBulletNum;
    case BulletType::狙击枪子弹:
      return gm.RFBulletNum;
    case BulletType::五点五六子弹:
      return gm.SMGBulletNum;
    default:
      return 0;
  }
}

int AmmoIn(const std::vector<ItemPtr>& list, BulletType type) {
  int rounds = 0;
  for (const ItemPtr& i : list) {
    if (auto* b = dynamic_cast<const BulletItemData*>(i.get()); b && b->bulletType == type)
      rounds += b->saveNum;
  }
  return rounds;
}

// A gun counts as usable when there is at least one full magazine for it, and at least one round
// when its magazine size is 0.
bool Usable(const GameManager& gm, const GunItemData& gun, const std::vector<ItemPtr>* extra) {
  return RoundsFor(gm, gun.bulletType, extra) >= std::max(1, gun.saveBulletsNum);
}

// Whether `gun` is enough stronger than the one in `slot` (an empty slot takes any gun).
bool Beats(const GameManager& gm, const GunItemData& gun, NowEquipType slot) {
  const GunPtr& worn = SlotGun(gm, slot);
  if (Empty(worn)) return true;
  // The margin keeps two nearly equal guns from being swapped back and forth: against a worn 1000
  // a gun needs 1151, as 1150 is not enough. The products are 64-bit so that they cannot overflow.
  return std::int64_t{GunStrength(gun)} * 100 > std::int64_t{GunStrength(*worn)} * kBetterPercent;
}

}  // namespace

// Damage times rate, tripled for shotguns, then cut in proportion when half the gun's range falls
// short of kFightReach. Damage 20 at rate 5 gives 1000; with range 10 the reach is 5, which leaves
// 1000 * 5 / 7 = 714.
int GunStrength(const GunItemData& gun) {
  if (gun.itemIndex == -1) return 0;
  int hits = gun.damage * gun.shotSpeed * 10;
  if (gun.itemType == ItemType::霰弹枪) hits *= 3;
  const int reach = gun.shotDis / 2;
  if (reach < kFightReach) hits = hits * std::max(0, reach) / kFightReach;
  return hits;
}

int ArmorStrength(const ArmorItemData& armor) {
  if (armor.itemIndex == -1 || armor.durability < kWornOut) return 0;
  // Durability is capped below 1000 so that the level decides first: level 3 at durability 200
  // gives 3200 and beats level 2 at 5000, which gives 2999.
  return armor.defendLevel * 1000 + std::min(armor.durability, 999);
}

int RoundsFor(const GameManager& gm, BulletType type, const std::vector<ItemPtr>* extra) {
  int rounds = Stock(gm, type) + AmmoIn(gm.backpackItems, type);
  if (extra) rounds += AmmoIn(*extra, type);
  return rounds;
}

// Names the slot `item` should go into, or nullopt when it should not be worn. Rounds in `extra`
// count as available both for the offered gun and for the worn main and secondary weapons.
std::optional<NowEquipType> BetterSlot(const GameManager& gm, const ItemDataBase& item,
                                       const std::vector<ItemPtr>* extra) {
  if (item.itemIndex == -1) return std::nullopt;
  if (auto* gun = dynamic_cast<const GunItemData*>(&item); gun && IsWeapon(item.itemType)) {
    if (!Usable(gm, *gun, extra)) return std::nullopt;
    if (item.itemType == ItemType::手枪) {
      if (Beats(gm, *gun, NowEquipType::手枪)) return NowEquipType::手枪;
      return std::nullopt;
    }
    // A main weapon without rounds is worth no more than an empty slot.
    const GunPtr& main = gm.nowUseMainWeapon;
    // The main slot is asked first and the secondary gets what the main refuses. With usable guns
    // of 1100 and 1000 worn, an offered 1200 misses the main slot (it needs more than 1265) but
    // takes the secondary (more than 1150).
    if (Empty(main) || !Usable(gm, *main, extra) || Beats(gm, *gun, NowEquipType::主武器))
      return NowEquipType::主武器;
    const GunPtr& sup = gm.nowUseSupWeapon;
    if (Empty(sup) || !Usable(gm, *sup, extra) || Beats(gm, *gun, NowEquipType::副武器))
      return NowEquipType::副武器;
    return std::nullopt;
  }
  if (auto* armor = dynamic_cast<const ArmorItemData*>(&item); armor && IsArmor(item.itemType)) {
    const bool helmet = item.itemType == ItemType::防弹头盔;
    const ArmorPtr& worn = helmet ? gm.nowUseHeadArmor : gm.nowUseBodyArmor;
    const int now = Empty(worn) ? 0 : ArmorStrength(*worn);
    // Durability alone is not worth a change unless the worn one is worn out.
    const int offered = ArmorStrength(*armor);
    // Empty(worn) stands first because `worn` may be null. Level 3 at durability 900 does not
    // replace level 3 at 200, although 3900 is more than 3200, unless the worn one counts as worn
    // out and `now` is 0.
    const bool higher = Empty(worn) || armor->defendLevel > worn->defendLevel || now == 0;
    if (offered > now && higher) return helmet ? NowEquipType::头盔 : NowEquipType::防弹衣;
  }
  return std::nullopt;
}

bool OwnAmmo(const GameManager& gm, const ItemDataBase& item) {
  auto* b = dynamic_cast<const BulletItemData*>(&item);
  if (!b || item.itemType != ItemType::子弹) return false;
  for (const GunPtr* g : {&gm.nowUseMainWeapon, &gm.nowUseSupWeapon, &gm.nowUseHandGun}) {
    if (!Empty(*g) && (*g)->bulletType == b->bulletType) return true;
  }
  return false;
}

bool Valuable(const ItemDataBase& item) {
  return GroupOf(item.itemType) == ItemGroup::Sell && item.itemIndex != -1;
}

// The bonuses keep useful supplies ahead of slightly dearer valuables: medicine priced 500 counts
// 2000 and outranks a valuable of 1800. Ammunition gets its bonus just when a worn gun fires it,
// and a weapon or armour without a sale price counts 0.
int CarryWorth(const GameManager& gm, const ItemDataBase& item) {
  if (item.itemIndex == -1) return 0;
  switch (GroupOf(item.itemType)) {
    case ItemGroup::Sell:
      return item.price;
    case ItemGroup::Heal:
      return item.price + 1500;
    case ItemGroup::Bullet:
      return item.price + (OwnAmmo(gm, item) ? 1000 : 0);
    case ItemGroup::Weapon:
    case ItemGroup::Armor:
      return ItemShowPanel::SellPrice(item).value_or(0);
    case ItemGroup::None:
      break;
  }
  return 0;
}

ItemPtr LeastWorth(const GameManager& gm) {
  ItemPtr least;
  int lowest = 0;
  for (const ItemPtr& i : gm.backpackItems) {
    if (!i) continue;
    const int w = CarryWorth(gm, *i);
    // Strictly less, so among equals the one nearest the front of the backpack is given up. The
    // result is nullptr when the backpack holds no record.
    if (!least || w < lowest) {
      least = i;
      lowest = w;
    }
  }
  return least;
}

// Strict as well: against a least worth of 1000 an offer of 1250 is refused and 1251 accepted.
// When the least is worth 0, any positive worth will do.
bool Replaces(const GameManager& gm, const ItemDataBase& offered, const ItemDataBase& least) {
  return std::int64_t{CarryWorth(gm, offered)} * 100 >
         std::int64_t{CarryWorth(gm, least)} * kReplaceTimes100;
}

bool UseNow(const GameManager& gm, const ItemDataBase& item, int hp, int hpMax) {
  if (OwnAmmo(gm, item)) return true;
  if (auto* heal = dynamic_cast<const HealItemData*>(&item);
      heal && item.itemType == ItemType::回复药) {
    const int restores = heal->healNum * 10;
    // Health must be below 70 % and at least half of the healing must be of use. With a maximum of
    // 100 and an item restoring 80, health 65 is low enough but lacks just 35 of the 40 needed, so
    // the item waits until 60.
    return hp * 10 < hpMax * 7 && hpMax - hp >= restores / 2;
  }
  return false;
}

// The two counts are passed by value and not raised here, so a caller placing several items has to
// count what it has packed; otherwise the carrying limits would not take hold.
HomePlace HomePlaceOf(const GameManager& gm, const ItemDataBase& item, int healsInBackpack,
                      int ammoInBackpack) {
  if (Valuable(item)) return HomePlace::Sell;
  if (GroupOf(item.itemType) == ItemGroup::Heal && healsInBackpack < kHealsCarried)
    return HomePlace::Backpack;
  if (OwnAmmo(gm, item) && ammoInBackpack < kAmmoCarried) return HomePlace::Backpack;
  return HomePlace::Warehouse;
}

std::vector<Purchase> Shopping(const GameManager& gm, const std::vector<Goods>& market) {
  std::vector<Purchase> list;
  std::int64_t coins = gm.coinNum;
  // Armour: worse than level 3 or nearly worn out, replaced by the strongest of a higher level
  // that costs at most 40 % of the coins.
  for (const ItemType kind : {ItemType::防弹衣, ItemType::防弹头盔}) {
    const ArmorPtr& worn = kind == ItemType::防弹头盔 ? gm.nowUseHeadArmor : gm.nowUseBodyArmor;
    // Missing or nearly worn-out armour counts as level 0, so goods of level 1 and up qualify as
    // its replacement.
    const int level = Empty(worn) || worn->durability < 150 ? 0 : worn->defendLevel;
    if (level >= 3 && !Empty(worn) && worn->durability >= 150) continue;
    const Goods* best = nullptr;
    for (const Goods& g : market) {
      auto* armor = dynamic_cast<const ArmorItemData*>(g.item.get());
      if (!armor || g.item->itemType != kind || armor->defendLevel <= level) continue;
      // 40 % of the coins still left: with 10000 the body armour may cost 4000, and after that the
      // helmet may cost 2400 of the remaining 6000.
      if (std::int64_t{g.item->price} * 10 > coins * 4) continue;
      // A higher level wins whatever its price, and at equal level the earlier goods stay. The
      // static_cast holds because `best` is set just to goods that passed the dynamic_cast above.
      if (!best || armor->defendLevel > static_cast<const ArmorItemData&>(*best->item).defendLevel)
        best = &g;
    }
    if (best) {
      list.push_back({best->category, best->item->itemIndex, 1, best->item->price});
      coins -= best->item->price;
    }
  }
  // Ammunition for each kind its guns fire, with at most half of what is left.
  std::int64_t budget = coins / 2;
  // Each kind once, in the order main, secondary, handgun. The budget is spent in that order too,
  // so the main weapon's ammunition is bought first.
  std::vector<BulletType> kinds;
  for (const GunPtr* g : {&gm.nowUseMainWeapon, &gm.nowUseSupWeapon, &gm.nowUseHandGun}) {
    if (Empty(*g) || (*g)->bulletType == BulletType::无) continue;
    if (std::find(kinds.begin(), kinds.end(), (*g)->bulletType) == kinds.end())
      kinds.push_back((*g)->bulletType);
  }
  for (const BulletType kind : kinds) {
    int magazine = 0;
    for (const GunPtr* g : {&gm.nowUseMainWeapon, &gm.nowUseSupWeapon, &gm.nowUseHandGun}) {
      if (!Empty(*g) && (*g)->bulletType == kind)
        magazine = std::max(magazine, (*g)->saveBulletsNum);
    }
    // The largest magazine among the guns sharing this kind sets the goal: 30 rounds give max(120,
    // 120) = 120, and 40 give 160.
    const int wanted = std::max(kRoundsWanted, kMagazinesWanted * magazine);
    // Rounds lying in the warehouse count as owned, so they are not bought a second time.
    const int have = RoundsFor(gm, kind, &gm.wareHourseItems);
    if (have >= wanted) continue;
    for (const Goods& g : market) {
      auto* b = dynamic_cast<const BulletItemData*>(g.item.get());
      // Also rules out zero pack sizes and prices, which are the divisors below.
      if (!b || b->bulletType != kind || b->saveNum <= 0 || g.item->price <= 0) continue;
      // Rounds up to whole packs: 120 wanted, 50 in hand and packs of 30 give (70 + 29) / 30 = 3.
      // If the budget pays for just 2, then 2 are bought.
      const std::int64_t need = (wanted - have + b->saveNum - 1) / b->saveNum;
      const std::int64_t afford = budget / g.item->price;
      const int count = static_cast<int>(std::min(need, afford));
      if (count > 0) {
        list.push_back({g.category, g.item->itemIndex, count, g.item->price});
        budget -= std::int64_t{count} * g.item->price;
      }
      // The first goods that fit the kind settle it, even when none could be afforded; later goods
      // of that kind are not tried.
      break;
    }
  }
  return list;
}

}  // namespace worth
