/*
 * Builds valuables through the base constructors; the copy sets durability to 1 after the base has
 * taken over the original's.
 */
#include "core/items/SellItemData.h"

SellItemData::SellItemData(std::string_view index, std::string_view name, std::string_view iType,
                           std::string_view pri)
    : ItemDataBase(index, name, iType, pri, 1) {}

SellItemData::SellItemData(const SellItemData& copy) : ItemDataBase(copy) {
  durability = 1;
}
