#pragma once
// The catalogue of every item the game knows, read from the item table, with the lookups,
// random draws and save revival built on it. Plain data, no scene: ItemDicManager is this
// catalogue as a scene component; tests and fuzz targets use it directly.
//
// The item table: rows split at "\r\n" and "\n" (empty rows dropped, so CR-LF, LF and blank
// lines all read the same); each row split at every ':' (empty fields stay). Field 0 index,
// 1 name (verbatim), 2 kind (ItemType), 3 price, then by kind: weapons damage, shotSpeed,
// shotDis, bulletType, saveBulletsNum; armour defendLevel; ammunition saveNum; healing healNum.
// Extra fields are ignored.
//
// Ownership: the records in the dictionaries are never handed out and never change after the
// table is read. Every operation that returns a record returns a new copy owned by the caller
// (weapons and armour copies hold durability 400, the other kinds 1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/ArmorItemData.h"
#include "core/items/BulletItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/OrderedDic.h"
#include "core/items/SellItemData.h"
#include "platform/random/Random.h"

class ItemCatalog {
 public:
  // Empty dictionaries except the two placeholders under key -1.
  ItemCatalog();

  struct ReadResult {
    int rowsRead = 0;      // rows added before the reading ended
    bool complete = true;  // false when a bad row ended the reading
    std::string error;     // what was wrong with that row (also logged)
  };
  // Adds the rows of `text` in order. A row with fewer fields than its kind needs, a numeric
  // field that is not a number, an index already used (or -1 for a weapon or armour row) ends
  // the reading at that row: the error is logged with `source` and the row number, the rows
  // before it stay, the rest is not read. Never throws.
  ReadResult ReadTable(std::string_view text, std::string_view source = "Data/ItemDataDic");

  static std::vector<std::string_view> SplitRows(std::string_view text);
  static std::vector<std::string_view> SplitFields(std::string_view row);

  // Icons. The resource path of a table item's icon, "物品Icon/<kind folder><name>" ("物品Icon/"
  // for a kind in no group); nullopt, after logging "key值错误", for an index the table lacks.
  std::optional<std::string> ItemImgPath(int itemIndex) const;
  // The icon of an empty slot; a value outside 0-4 logs "类型错误" and gives the weapon one.
  static std::string DefaultImgPath(NowEquipType type);
  // The kind folder of the icon paths ("突击步枪/" ...; empty for a kind in no group).
  static std::string_view KindFolder(ItemType type);

  // A full record for an item read back from the save: by the saved kind, a copy of the table
  // record under the saved index, weapons and armour with the saved durability. A saved kind in
  // no group gives a fresh placeholder (weapon if `isGun`, else armour). nullptr, after logging
  // "key值错误" with the index, when the saved kind is known but the table has no such row
  // (a save written with an older table); the caller decides what to do with it.
  ItemPtr ReviveDataFromBase(const ItemDataBase& itemBase, bool isGun) const;

  // Random draws, every candidate equally likely, from `random`. With no candidate at all (a
  // table without rows of that group) they log "没找到对应类型"; weapons and armour then give a
  // fresh placeholder, the other kinds nullptr.
  GunPtr RandomGetGun(platform::Random& random = platform::Random::Shared()) const;
  ArmorPtr RandomGetHeadArmor(platform::Random& random = platform::Random::Shared()) const;
  ArmorPtr RandomGetBodyArmor(platform::Random& random = platform::Random::Shared()) const;
  HealPtr RandomGetHeal(platform::Random& random = platform::Random::Shared()) const;
  BulletPtr RandomGetBullet(platform::Random& random = platform::Random::Shared()) const;
  SellPtr RandomGetSell(platform::Random& random = platform::Random::Shared()) const;

  // The first ammunition row of kind `type`; with none, "没找到对应类型" and the table's first
  // ammunition row (nullptr when the table has no ammunition at all).
  BulletPtr TryToFindBullet(BulletType type) const;

  // Lookups by index. A missing index logs "key值错误": weapons and armour then give a fresh
  // placeholder (durability 0); the other kinds fall back to the row under index 0 and give
  // nullptr when there is none.
  GunPtr GetGunByIndex(int gunIndex) const;
  ArmorPtr GetArmorByIndex(int armorIndex) const;
  BulletPtr GetBulletByIndex(int bulletIndex) const;
  HealPtr GetHealByIndex(int healIndex) const;
  SellPtr GetSellByIndex(int sellIndex) const;

  OrderedDic<int, ItemType> itemTypeDic;  // every row's kind, also kinds in no group
  OrderedDic<int, GunItemData> gunItemDic;
  OrderedDic<int, ArmorItemData> armorItemDic;
  OrderedDic<int, BulletItemData> bulletItemDic;
  OrderedDic<int, HealItemData> healItemDic;
  OrderedDic<int, SellItemData> sellItemDic;
};
