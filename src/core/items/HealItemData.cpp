/*
 * Builds healing records from table text or by copying; they do not wear, so both ways end with
 * durability 1.
 */
#include "core/items/HealItemData.h"

#include "core/items/ItemText.h"

HealItemData::HealItemData(std::string_view index, std::string_view name, std::string_view iType,
                           std::string_view pri, std::string_view num)
    : ItemDataBase(index, name, iType, pri, 1), healNum(ItemText::ToInt(num)) {}

HealItemData::HealItemData(const HealItemData& copy) : ItemDataBase(copy), healNum(copy.healNum) {
  durability = 1;
}
