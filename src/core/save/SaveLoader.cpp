#include "core/save/SaveLoader.h"

#include <memory>

#include "core/items/ItemKinds.h"
#include "core/save/SaveCodec.h"
#include "platform/log/Log.h"

namespace {

struct ListContext {
  SaveLoader::Loaded& out;
  const char* key;
  bool& keep;

  void Problem(std::string text) {
    keep = true;
    out.damaged = true;
    text = "数据错误: " + std::string(key) + " " + text;
    platform::Log::Error(text);
    out.problems.push_back(std::move(text));
  }
};

std::string Describe(std::size_t position, const ItemDataBase& item) {
  return "第" + std::to_string(position) + "个元素 (编号 " + std::to_string(item.itemIndex) +
         ", 类型 " + std::to_string(ToInt(item.itemType)) + ")";
}

// A list element revived for a list (backpack or warehouse); nullptr when it must be left out.
ItemPtr ReviveForList(const ItemCatalog& catalog, ListContext& ctx, std::size_t position,
                      const std::optional<ItemDataBase>& element) {
  if (!element) {
    ctx.Problem("第" + std::to_string(position) + "个元素无法读取");
    return nullptr;
  }
  // An empty-slot record is kept as the fresh armour placeholder, whatever kind or durability it
  // carries, so that it reads back the same once written.
  if (element->itemIndex == -1) return std::make_shared<ArmorItemData>();
  if (GroupOf(element->itemType) == ItemGroup::None) {
    ctx.Problem(Describe(position, *element) + " 类型未知");
    return nullptr;
  }
  ItemPtr item = catalog.ReviveDataFromBase(*element, false);
  if (!item) ctx.Problem(Describe(position, *element) + " 不在物品表中");
  return item;
}

template <class Rec>
std::shared_ptr<Rec> ReviveForSlot(const ItemCatalog& catalog, ListContext& ctx, NowEquipType slot,
                                   std::size_t position,
                                   const std::vector<std::optional<ItemDataBase>>& elements) {
  if (position >= elements.size()) return std::make_shared<Rec>();
  const auto& element = elements[position];
  if (!element) {
    ctx.Problem("第" + std::to_string(position) + "个元素无法读取");
    return std::make_shared<Rec>();
  }
  // An empty slot is the slot's own fresh placeholder, whatever the record says besides.
  if (element->itemIndex == -1) return std::make_shared<Rec>();
  const bool known = GroupOf(element->itemType) != ItemGroup::None;
  if (!known && element->itemType != ItemType::无) {
    ctx.Problem(Describe(position, *element) + " 类型未知");
    return std::make_shared<Rec>();
  }
  ItemPtr item = catalog.ReviveDataFromBase(*element, IsWeaponSlot(slot));
  if (!item) {
    ctx.Problem(Describe(position, *element) + " 不在物品表中");
    return std::make_shared<Rec>();
  }
  if (item->itemIndex == -1) return std::make_shared<Rec>();  // a kind in no group
  if (SlotTakes(slot, item->itemType)) {
    if (auto rec = std::dynamic_pointer_cast<Rec>(item)) return rec;
  }
  ctx.Problem(Describe(position, *element) + " 不能装在这个位置, 已移入仓库");
  ctx.out.wareHourseItems.push_back(std::move(item));
  ++ctx.out.movedToWarehouse;
  return std::make_shared<Rec>();
}

}  // namespace

SaveLoader::Loaded SaveLoader::Load(const ItemCatalog& catalog,
                                    std::optional<std::string_view> bpData,
                                    std::optional<std::string_view> whData) {
  Loaded out;

  // The warehouse first: items pulled out of the wrong slots join it at the end.
  ListContext wh{out, "WHData", out.keepWHData};
  if (!whData) {
    out.damaged = true;
    out.problems.push_back("数据错误: 缺少 WHData");
    platform::Log::Error(out.problems.back());
  } else {
    const auto read = SaveCodec::ReadList(*whData);
    if (!read.valid) wh.Problem(read.error);
    // A damaged text still gives the whole elements before the damage.
    for (std::size_t i = 0; i < read.elements.size(); ++i) {
      if (auto item = ReviveForList(catalog, wh, i, read.elements[i]))
        out.wareHourseItems.push_back(std::move(item));
    }
  }

  ListContext bp{out, "BPData", out.keepBPData};
  SaveCodec::ReadResult read;
  if (!bpData) {
    out.damaged = true;
    out.problems.push_back("数据错误: 缺少 BPData");
    platform::Log::Error(out.problems.back());
  } else {
    read = SaveCodec::ReadList(*bpData);
    if (!read.valid) {
      bp.Problem(read.error);
    } else if (read.elements.size() < 5) {
      bp.Problem("只有" + std::to_string(read.elements.size()) + "个元素, 装备需要5个");
    }
  }
  const auto& e = read.elements;
  if (e.empty()) {
    // Nothing of the equipment is known: a new game's, rather than a raid with bare hands.
    out.startingEquipment = true;
    out.damaged = true;
    out.problems.push_back("数据错误: BPData 没有可读取的装备, 已换上新游戏的初始装备");
    platform::Log::Error(out.problems.back());
    out.nowUseMainWeapon = catalog.GetGunByIndex(kStartingMainWeapon);
    out.nowUseSupWeapon = std::make_shared<GunItemData>();
    out.nowUseHandGun = std::make_shared<GunItemData>();
    out.nowUseBodyArmor = std::make_shared<ArmorItemData>();
    out.nowUseHeadArmor = std::make_shared<ArmorItemData>();
    return out;
  }
  out.nowUseMainWeapon = ReviveForSlot<GunItemData>(catalog, bp, NowEquipType::主武器, 0, e);
  out.nowUseSupWeapon = ReviveForSlot<GunItemData>(catalog, bp, NowEquipType::副武器, 1, e);
  out.nowUseHandGun = ReviveForSlot<GunItemData>(catalog, bp, NowEquipType::手枪, 2, e);
  out.nowUseBodyArmor = ReviveForSlot<ArmorItemData>(catalog, bp, NowEquipType::防弹衣, 3, e);
  out.nowUseHeadArmor = ReviveForSlot<ArmorItemData>(catalog, bp, NowEquipType::头盔, 4, e);
  for (std::size_t i = 5; i < e.size(); ++i) {
    if (auto item = ReviveForList(catalog, bp, i, e[i])) out.backpackItems.push_back(item);
  }
  return out;
}
