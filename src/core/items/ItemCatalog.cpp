/*
 * Parses item table text into one dictionary per item group and hands out records as fresh copies,
 * so changing one leaves the table untouched. Until ReadTable has run, only the two placeholders
 * added by the constructor can be found. Each accepted row also enters its kind in itemTypeDic,
 * which guards against duplicate indexes and tells ItemImgPath which dictionary to search. A
 * failed record lookup logs an error and gives a placeholder, a fallback row or null, depending on
 * the group.
 */
#include "core/items/ItemCatalog.h"

#include <memory>

#include "core/items/ItemKinds.h"
#include "core/items/ItemText.h"
#include "platform/log/Log.h"

namespace {

// Gathers pointers to the matching records first, so the random number picks among matches only.
// The pointers serve just this call; the caller gets a copy, or null when nothing matches.
template <class Rec, class Pred>
std::shared_ptr<Rec> Draw(const OrderedDic<int, Rec>& dic, Pred pred, platform::Random& random) {
  std::vector<const Rec*> candidates;
  candidates.reserve(dic.Size());
  for (const auto& entry : dic) {
    if (pred(entry.value)) candidates.push_back(&entry.value);
  }
  if (candidates.empty()) {
    platform::Log::Error("没找到对应类型");
    return nullptr;
  }
  // The upper bound has to be exclusive: with 3 candidates k may be 0, 1 or 2, and 3 would read
  // past the vector.
  const int k = random.Range(0, static_cast<int>(candidates.size()));
  return std::make_shared<Rec>(*candidates[static_cast<std::size_t>(k)]);
}

// A missing index gives null without a log, so each caller chooses its own message and fallback.
template <class Rec>
std::shared_ptr<Rec> CopyOf(const OrderedDic<int, Rec>& dic, int index) {
  const Rec* rec = dic.Find(index);
  return rec ? std::make_shared<Rec>(*rec) : nullptr;
}

// Bullet, heal and sell lookups share this: a missing index falls back to the row under 0.
template <class Rec>
std::shared_ptr<Rec> CopyOrFallback(const OrderedDic<int, Rec>& dic, int index) {
  if (auto rec = CopyOf(dic, index)) return rec;
  platform::Log::Error("key值错误: " + std::to_string(index));
  // Still null when this dictionary has no row 0, so callers must check the result.
  return CopyOf(dic, 0);
}

}  // namespace

// The placeholders go in under -1 but get no itemTypeDic entry, so ReadTable has to refuse -1 for
// weapons and armour separately.
ItemCatalog::ItemCatalog() {
  gunItemDic.TryEmplace(-1);
  armorItemDic.TryEmplace(-1);
}

// The rows are views into `text`, which must outlive them. "a\r\n\nb" gives "a" and "b".
std::vector<std::string_view> ItemCatalog::SplitRows(std::string_view text) {
  std::vector<std::string_view> rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
    std::size_t end = stop;
    // "\r\n" is one separator; a lone '\r' elsewhere stays part of the row.
    if (lf != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
    // Blank lines are dropped here, so the row numbers in ReadTable's errors count only non-empty
    // rows.
    if (end > start) rows.push_back(text.substr(start, end - start));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return rows;
}

// Empty fields are kept so that positions stay fixed: "5::13" gives "5", "" and "13", and a
// trailing colon adds one empty field.
std::vector<std::string_view> ItemCatalog::SplitFields(std::string_view row) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = row.find(':', start);
    if (colon == std::string_view::npos) {
      fields.push_back(row.substr(start));
      return fields;
    }
    fields.push_back(row.substr(start, colon - start));
    start = colon + 1;
  }
}

// Stops at the first bad row; the rows before it stay in the dictionaries and are counted in
// rowsRead. A further call adds to the same dictionaries, so an index from an earlier table counts
// as a duplicate.
ItemCatalog::ReadResult ItemCatalog::ReadTable(std::string_view text, std::string_view source) {
  ReadResult result;
  const auto rows = SplitRows(text);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto fields = SplitFields(rows[r]);
    std::string problem;
    std::optional<int> index, kindValue;
    // The field count is tested first because the later branches read fields[0] and fields[2].
    if (fields.size() < 3) {
      problem = "至少需要3个字段(编号:名称:类型)";
    } else if (!(index = ItemText::ParseInt(fields[0]))) {
      problem = "编号不是整数";
    } else if (!(kindValue = ItemText::ParseInt(fields[2]))) {
      problem = "类型不是整数";
    }
    // The 0 only stands in after a failed parse; `problem` is then set and the kind is not used.
    const ItemType kind = static_cast<ItemType>(kindValue.value_or(0));
    if (problem.empty()) {
      const auto needed = static_cast<std::size_t>(TableFieldsNeeded(kind));
      if (fields.size() < needed) {
        problem = "该类型需要" + std::to_string(needed) + "个字段, 只有" +
                  std::to_string(fields.size()) + "个";
      } else {
        // Field 1 is the name and may be any text. Fields beyond the needed ones are neither
        // checked nor stored.
        for (std::size_t f = 0; f < needed && problem.empty(); ++f) {
          if (f != 1 && !ItemText::ParseInt(fields[f]))
            problem = "第" + std::to_string(f + 1) + "个字段不是整数";
        }
      }
    }
    // itemTypeDic holds the rows of every group, so a bullet cannot reuse a weapon's index.
    if (problem.empty() && itemTypeDic.Contains(*index)) {
      problem = "编号" + std::to_string(*index) + "重复";
    }
    if (problem.empty() && *index == -1 && (IsWeapon(kind) || IsArmor(kind))) {
      problem = "武器和护甲不能用编号-1";
    }
    if (!problem.empty()) {
      result.complete = false;
      result.error = "数据错误: " + std::string(source) + " 第" + std::to_string(r + 1) + "行 \"" +
                     std::string(rows[r]) + "\": " + problem + ", 读取在此行停止";
      platform::Log::Error(result.error);
      return result;
    }

    // Nothing is stored before all checks have passed, so a rejected row leaves no trace.
    itemTypeDic.TryEmplace(*index, kind);
    const auto& f = fields;
    switch (GroupOf(kind)) {
      case ItemGroup::Weapon:
        // Reads up to f[8], so TableFieldsNeeded must be at least 9 for weapons; the other groups
        // depend on it in the same way.
        gunItemDic.TryEmplace(*index, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], 400);
        break;
      case ItemGroup::Armor:
        armorItemDic.TryEmplace(*index, f[0], f[1], f[2], f[3], f[4], 400);
        break;
      case ItemGroup::Bullet:
        bulletItemDic.TryEmplace(*index, f[0], f[1], f[2], f[3], f[4]);
        break;
      case ItemGroup::Heal:
        healItemDic.TryEmplace(*index, f[0], f[1], f[2], f[3], f[4]);
        break;
      case ItemGroup::Sell:
        sellItemDic.TryEmplace(*index, f[0], f[1], f[2], f[3]);
        break;
      // The row has no record, but its index is taken and it counts as read.
      case ItemGroup::None:
        break;
    }
    ++result.rowsRead;
  }
  return result;
}

// Some folders differ from the name of the kind, such as 狙击枪 in "栓动步枪/". Each ends in a slash
// because ItemImgPath appends the item name directly.
std::string_view ItemCatalog::KindFolder(ItemType type) {
  switch (type) {
    case ItemType::突击步枪:
      return "突击步枪/";
    case ItemType::霰弹枪:
      return "霰弹枪/";
    case ItemType::手枪:
      return "手枪/";
    case ItemType::狙击枪:
      return "栓动步枪/";
    case ItemType::卡宾枪:
      return "卡宾枪/";
    case ItemType::冲锋枪:
      return "冲锋枪/";
    case ItemType::轻机枪:
      return "轻机枪/";
    case ItemType::射手步枪:
      return "射手步枪/";
    case ItemType::防弹头盔:
      return "头盔/";
    case ItemType::防弹衣:
      return "防弹衣/";
    case ItemType::子弹:
      return "子弹/";
    case ItemType::回复药:
      return "药品/";
    case ItemType::换金道具:
      return "换金道具/";
    default:
      return {};
  }
}

// Finds the kind by index, then the record for its name: a 狙击枪 named X gives "物品Icon/栓动步枪/X". Only
// an index missing from itemTypeDic gives nullopt.
std::optional<std::string> ItemCatalog::ItemImgPath(int itemIndex) const {
  const ItemType* kind = itemTypeDic.Find(itemIndex);
  if (!kind) {
    platform::Log::Error("key值错误: " + std::to_string(itemIndex));
    return std::nullopt;
  }
  const ItemDataBase* rec = nullptr;
  switch (GroupOf(*kind)) {
    case ItemGroup::Weapon:
      rec = gunItemDic.Find(itemIndex);
      break;
    case ItemGroup::Armor:
      rec = armorItemDic.Find(itemIndex);
      break;
    case ItemGroup::Bullet:
      rec = bulletItemDic.Find(itemIndex);
      break;
    case ItemGroup::Heal:
      rec = healItemDic.Find(itemIndex);
      break;
    case ItemGroup::Sell:
      rec = sellItemDic.Find(itemIndex);
      break;
    case ItemGroup::None:
      break;
  }
  std::string path = "物品Icon/";
  path += KindFolder(*kind);
  if (rec) path += rec->itemName;
  return path;
}

std::string ItemCatalog::DefaultImgPath(NowEquipType type) {
  switch (type) {
    case NowEquipType::主武器:
    case NowEquipType::副武器:
      return "物品Icon/默认/无武器";
    case NowEquipType::手枪:
      return "物品Icon/默认/无手枪";
    case NowEquipType::头盔:
      return "物品Icon/默认/无头盔";
    case NowEquipType::防弹衣:
      return "物品Icon/默认/无护甲";
  }
  // Reached only by a value outside the five slots, which gets the weapon image.
  platform::Log::Error("类型错误");
  return "物品Icon/默认/无武器";
}

// Rebuilds a full record from the base fields: the kind selects the dictionary and the index the
// row, so current table values replace whatever else was saved. Null when the row is gone.
ItemPtr ItemCatalog::ReviveDataFromBase(const ItemDataBase& itemBase, bool isGun) const {
  ItemPtr revived;
  switch (GroupOf(itemBase.itemType)) {
    case ItemGroup::Weapon:
      revived = CopyOf(gunItemDic, itemBase.itemIndex);
      // Needed because the copy constructor has just reset durability to 400.
      if (revived) revived->durability = itemBase.durability;
      break;
    case ItemGroup::Armor:
      revived = CopyOf(armorItemDic, itemBase.itemIndex);
      if (revived) revived->durability = itemBase.durability;
      break;
    case ItemGroup::Bullet:
      revived = CopyOf(bulletItemDic, itemBase.itemIndex);
      break;
    case ItemGroup::Heal:
      revived = CopyOf(healItemDic, itemBase.itemIndex);
      break;
    case ItemGroup::Sell:
      revived = CopyOf(sellItemDic, itemBase.itemIndex);
      break;
    case ItemGroup::None:
      // With no group to go by, `isGun` decides which placeholder fills the slot.
      if (isGun) return std::make_shared<GunItemData>();
      return std::make_shared<ArmorItemData>();
  }
  if (!revived) {
    platform::Log::Error("key值错误: 存档物品 " + std::to_string(itemBase.itemIndex) + " (类型 " +
                         std::to_string(ToInt(itemBase.itemType)) + ") 不在物品表中");
  }
  return revived;
}

// The stored placeholder has bullet kind 无, so the filter keeps it out of the draw. It is returned
// only when no weapon matches.
GunPtr ItemCatalog::RandomGetGun(platform::Random& random) const {
  auto gun = Draw(
      gunItemDic, [](const GunItemData& g) { return g.bulletType != BulletType::无; }, random);
  return gun ? gun : std::make_shared<GunItemData>();
}

ArmorPtr ItemCatalog::RandomGetHeadArmor(platform::Random& random) const {
  auto armor = Draw(
      armorItemDic, [](const ArmorItemData& a) { return a.itemType == ItemType::防弹头盔; },
      random);
  return armor ? armor : std::make_shared<ArmorItemData>();
}

ArmorPtr ItemCatalog::RandomGetBodyArmor(platform::Random& random) const {
  auto armor = Draw(
      armorItemDic, [](const ArmorItemData& a) { return a.itemType == ItemType::防弹衣; }, random);
  return armor ? armor : std::make_shared<ArmorItemData>();
}

// There is no healing placeholder, so an empty table gives null, as for bullets and sell items.
HealPtr ItemCatalog::RandomGetHeal(platform::Random& random) const {
  return Draw(
      healItemDic, [](const HealItemData&) { return true; }, random);
}

BulletPtr ItemCatalog::RandomGetBullet(platform::Random& random) const {
  return Draw(
      bulletItemDic, [](const BulletItemData&) { return true; }, random);
}

SellPtr ItemCatalog::RandomGetSell(platform::Random& random) const {
  return Draw(
      sellItemDic, [](const SellItemData&) { return true; }, random);
}

// Returns the first match in dictionary order, even if several records share the kind.
BulletPtr ItemCatalog::TryToFindBullet(BulletType type) const {
  for (const auto& entry : bulletItemDic) {
    if (entry.value.bulletType == type) return std::make_shared<BulletItemData>(entry.value);
  }
  platform::Log::Error("没找到对应类型");
  // At(0) needs an entry, so an empty table has to leave with null first.
  if (bulletItemDic.Empty()) return nullptr;
  return std::make_shared<BulletItemData>(bulletItemDic.At(0).value);
}

GunPtr ItemCatalog::GetGunByIndex(int gunIndex) const {
  // Index -1 finds the stored placeholder and logs nothing; being a copy, it has durability 400.
  if (auto gun = CopyOf(gunItemDic, gunIndex)) return gun;
  platform::Log::Error("key值错误: " + std::to_string(gunIndex));
  return std::make_shared<GunItemData>();
}

ArmorPtr ItemCatalog::GetArmorByIndex(int armorIndex) const {
  if (auto armor = CopyOf(armorItemDic, armorIndex)) return armor;
  platform::Log::Error("key值错误: " + std::to_string(armorIndex));
  return std::make_shared<ArmorItemData>();
}

BulletPtr ItemCatalog::GetBulletByIndex(int bulletIndex) const {
  return CopyOrFallback(bulletItemDic, bulletIndex);
}

HealPtr ItemCatalog::GetHealByIndex(int healIndex) const {
  return CopyOrFallback(healItemDic, healIndex);
}

SellPtr ItemCatalog::GetSellByIndex(int sellIndex) const {
  return CopyOrFallback(sellItemDic, sellIndex);
}
