/*
 * Builds records that carry only the shared item fields, from text or from another record, with
 * durability 1 either way.
 */
#include "core/SellItemData.h"

#include <string>

#include "core/ItemText.h"

SellItemData::SellItemData(std::string_view index, std::string_view name, std::string_view iType,
                           std::string_view pri) {
  itemIndex = ItemText::ToInt(index);
  itemName = std::string(name);
  itemType = static_cast<ItemType>(ItemText::ToInt(iType));
  price = ItemText::ToInt(pri);
  durability = 1;
}

SellItemData::SellItemData(const SellItemData& copy) : ItemDataBase(copy) {
  // Replaces whatever durability the base copy brought over.
  durability = 1;
}
