/*
 * Builds healing items from text fields or from another record; durability ends at 1 either way.
 */
#include "core/HealItemData.h"

#include <string>

#include "core/ItemText.h"

HealItemData::HealItemData(std::string_view index, std::string_view name, std::string_view iType,
                           std::string_view pri, std::string_view num) {
  itemIndex = ItemText::ToInt(index);
  itemName = std::string(name);
  itemType = static_cast<ItemType>(ItemText::ToInt(iType));
  price = ItemText::ToInt(pri);
  healNum = ItemText::ToInt(num);
  durability = 1;
}

HealItemData::HealItemData(const HealItemData& copy) : ItemDataBase(copy), healNum(copy.healNum) {
  // Set after the base copy, so the source's durability does not carry over.
  durability = 1;
}
