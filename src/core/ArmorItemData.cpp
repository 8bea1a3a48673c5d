/*
 * Builds armour as the empty "no armour" item, from text fields, or as a copy with fresh
 * durability.
 */
#include "core/ArmorItemData.h"

#include <string>

#include "core/ItemText.h"

ArmorItemData::ArmorItemData() {
  itemIndex = -1;
  itemName = "无护甲";
  itemType = ItemType::无;
  price = 0;
  durability = 0;
}

ArmorItemData::ArmorItemData(std::string_view index, std::string_view name, std::string_view iType,
                             std::string_view pri, std::string_view level, int dur) {
  itemIndex = ItemText::ToInt(index);
  itemName = std::string(name);
  itemType = static_cast<ItemType>(ItemText::ToInt(iType));
  price = ItemText::ToInt(pri);
  defendLevel = ItemText::ToInt(level);
  // Index -1 marks no armour, so its durability is 0 whatever was passed.
  durability = itemIndex == -1 ? 0 : dur;
}

ArmorItemData::ArmorItemData(const ArmorItemData& copy)
    : ItemDataBase(copy), defendLevel(copy.defendLevel) {
  // Wear is not copied: a piece at 120 gives a copy at 400.
  durability = 400;
}
