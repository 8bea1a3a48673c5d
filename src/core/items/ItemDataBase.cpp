/*
 * Fills the common fields of a record from table text; a kind number that names no enumerator is
 * kept unchecked.
 */
#include "core/items/ItemDataBase.h"

#include "core/items/ItemText.h"

ItemDataBase::ItemDataBase(std::string_view index, std::string_view name, std::string_view iType,
                           std::string_view pri, int dur)
    : itemIndex(ItemText::ToInt(index)),
      itemName(name),
      itemType(static_cast<ItemType>(ItemText::ToInt(iType))),
      price(ItemText::ToInt(pri)),
      durability(dur) {}
