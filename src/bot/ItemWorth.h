#pragma once
// What the bot thinks an item is worth to it: which guns and armour are better than what it
// wears, what is worth a place in the backpack, what it uses, what it sells and what it buys.
// Plain rules over the game state (GameManager's slots, stocks, backpack and warehouse), no
// scene and no input, so that they can be tested on their own and the bots only carry them out
// through the item window's and the market's buttons.
//
//   - A gun's strength: damage x shots per second (a shotgun's volley counts three hits),
//     scaled down when its reach (half its range) is under 7 units, the distance the bot fights
//     at. A gun is only worth wearing when there are rounds for it: a magazine's worth in the
//     stock of its kind or in ammunition carried in the backpack.
//   - Armour's strength: its level, then its durability (worn-out armour, durability under 100,
//     counts as none). Worn: a gun more than 15 % stronger than the one in the slot it fits
//     (main first, then secondary; handguns the handgun slot; a gun in a slot with no rounds left
//     for it counts as an empty slot), armour of a higher level than the worn one (any over
//     worn-out armour).
//   - A backpack place is worth, in coins: a valuable its price; medicine its price + 1500;
//     ammunition of a kind its guns fire its price + 1000, other ammunition its price; a gun or
//     armour what it sells for. When the backpack is full, an offered item replaces the least
//     worth one if it is worth more than 1.25 times as much.
//   - Used in a raid: ammunition of its guns' kinds at once; medicine when hit points are under
//     70 % and the heal is not mostly wasted.
//   - At home: valuables (items whose only use is selling) are sold; medicine (up to 3) and its
//     own ammunition (up to 4) are packed into the backpack, everything else goes to the
//     warehouse; ammunition is bought until each kind its guns fire has 4 magazines (at least
//     120 rounds), with at most half the coins; armour worse than level 3 or worn under 150
//     durability is replaced by the strongest one of a higher level that costs at most 40 % of
//     the coins.

#include <optional>
#include <vector>

#include "core/Enums.h"
#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemDataBase.h"

class GameManager;

namespace worth {

inline constexpr int kHealsCarried = 3;
inline constexpr int kAmmoCarried = 4;
inline constexpr int kWornOut = 100;

int GunStrength(const GunItemData& gun);
int ArmorStrength(const ArmorItemData& armor);
// Rounds available for a gun of `type`: the stock plus ammunition items of that kind in the
// backpack (and in `extra`, e.g. the loot in sight).
int RoundsFor(const GameManager& gm, BulletType type, const std::vector<ItemPtr>* extra = nullptr);
// The slot `item` should be worn in because it is better than what is there; nullopt when not.
std::optional<NowEquipType> BetterSlot(const GameManager& gm, const ItemDataBase& item,
                                       const std::vector<ItemPtr>* extra = nullptr);
// Ammunition a gun the bot wears fires.
bool OwnAmmo(const GameManager& gm, const ItemDataBase& item);
// Coins a backpack place holding `item` is worth to the bot.
int CarryWorth(const GameManager& gm, const ItemDataBase& item);
// The least worth item of the backpack (nullptr when empty).
ItemPtr LeastWorth(const GameManager& gm);
// Whether `offered` should take the place of `least` in a full backpack.
bool Replaces(const GameManager& gm, const ItemDataBase& offered, const ItemDataBase& least);
// Whether to use `item` from the backpack now, in a raid, with `hp` of `hpMax` hit points.
bool UseNow(const GameManager& gm, const ItemDataBase& item, int hp, int hpMax);
// A valuable: an item whose only use is selling.
bool Valuable(const ItemDataBase& item);

// At home: where a backpack or warehouse item belongs between raids.
enum class HomePlace { Sell, Backpack, Warehouse };
HomePlace HomePlaceOf(const GameManager& gm, const ItemDataBase& item, int healsInBackpack,
                      int ammoInBackpack);

// A purchase: `count` units of the goods `index` from the market category `category` (the
// position in MarketPanel::kCategories).
struct Purchase {
  int category = 0;
  int index = 0;
  int count = 0;
  int unitPrice = 0;
};
// The market's goods the bot may buy: for each category its goods with their unit prices.
struct Goods {
  int category = 0;
  ItemPtr item;
};
// What to buy with the coins it has, in order: armour first, then ammunition.
std::vector<Purchase> Shopping(const GameManager& gm, const std::vector<Goods>& market);

}  // namespace worth
