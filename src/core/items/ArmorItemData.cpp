/*
 * Lets ItemDataBase fill the shared fields, adds the armour level, then overrides the durability
 * where needed.
 */
#include "core/items/ArmorItemData.h"

#include "core/items/ItemText.h"

ArmorItemData::ArmorItemData() : ItemDataBase(Placeholder{"无护甲"}) {}

ArmorItemData::ArmorItemData(std::string_view index, std::string_view name, std::string_view iType,
                             std::string_view pri, std::string_view level, int dur)
    : ItemDataBase(index, name, iType, pri, dur), defendLevel(ItemText::ToInt(level)) {
  if (itemIndex == -1) durability = 0;
}

ArmorItemData::ArmorItemData(const ArmorItemData& copy)
    : ItemDataBase(copy), defendLevel(copy.defendLevel) {
  // Replaces the base's value: a copy of armour worn to 120 starts at 400.
  durability = 400;
}
