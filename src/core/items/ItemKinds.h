#pragma once
// The item kind groups and the fixed mappings between enumerations that several parts of the
// game share. Wherever the game dispatches on ItemType it uses these groups; a value outside
// them (9, 10, 15-20, anything undefined) belongs to no group.

#include <array>

#include "core/Enums.h"

enum class ItemGroup { None, Weapon, Armor, Bullet, Heal, Sell };

constexpr ItemGroup GroupOf(ItemType type) {
  const auto v = ToInt(type);
  if (v >= 1 && v <= 8) return ItemGroup::Weapon;
  if (v == 11 || v == 12) return ItemGroup::Armor;
  if (v == 13) return ItemGroup::Bullet;
  if (v == 14) return ItemGroup::Heal;
  if (v == 21) return ItemGroup::Sell;
  return ItemGroup::None;
}

constexpr bool IsWeapon(ItemType type) {
  return GroupOf(type) == ItemGroup::Weapon;
}
constexpr bool IsArmor(ItemType type) {
  return GroupOf(type) == ItemGroup::Armor;
}

// Fields an item table row needs by its kind: the four common ones plus the kind's own.
constexpr int TableFieldsNeeded(ItemType type) {
  switch (GroupOf(type)) {
    case ItemGroup::Weapon:
      return 9;
    case ItemGroup::Armor:
    case ItemGroup::Bullet:
    case ItemGroup::Heal:
      return 5;
    case ItemGroup::Sell:
      return 4;
    case ItemGroup::None:
      return 3;
  }
  return 3;
}

// A weapon kind taken in hand becomes the GunType of the same name; GunType::刀 (the knife) has
// no item. Anything that is not a weapon gives GunType::无.
constexpr GunType GunTypeOf(ItemType type) {
  switch (type) {
    case ItemType::突击步枪:
      return GunType::突击步枪;
    case ItemType::霰弹枪:
      return GunType::霰弹枪;
    case ItemType::手枪:
      return GunType::手枪;
    case ItemType::狙击枪:
      return GunType::狙击枪;
    case ItemType::卡宾枪:
      return GunType::卡宾枪;
    case ItemType::冲锋枪:
      return GunType::冲锋枪;
    case ItemType::轻机枪:
      return GunType::轻机枪;
    case ItemType::射手步枪:
      return GunType::射手步枪;
    default:
      return GunType::无;
  }
}

// The equipment slots in the order the save lists them ("BPData" positions 0-4).
inline constexpr std::array<NowEquipType, 5> kEquipSaveOrder = {
    NowEquipType::主武器, NowEquipType::副武器, NowEquipType::手枪, NowEquipType::防弹衣,
    NowEquipType::头盔};

// Whether a slot takes an item of this kind: main and secondary weapon slots any weapon but a
// handgun, the handgun slot a handgun, the armour slots their own armour. Placeholders are
// handled by the caller (they fit the slot of their own record class).
constexpr bool SlotTakes(NowEquipType slot, ItemType type) {
  switch (slot) {
    case NowEquipType::主武器:
    case NowEquipType::副武器:
      return IsWeapon(type) && type != ItemType::手枪;
    case NowEquipType::手枪:
      return type == ItemType::手枪;
    case NowEquipType::头盔:
      return type == ItemType::防弹头盔;
    case NowEquipType::防弹衣:
      return type == ItemType::防弹衣;
  }
  return false;
}

constexpr bool IsWeaponSlot(NowEquipType slot) {
  return slot == NowEquipType::主武器 || slot == NowEquipType::副武器 || slot == NowEquipType::手枪;
}
