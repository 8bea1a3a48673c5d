#pragma once
// A valuables record (ItemType 21): its only use is to be sold.

#include <memory>
#include <string_view>

#include "core/items/ItemDataBase.h"

class SellItemData final : public ItemDataBase {
 public:
  // From the item table's fields; durability 1.
  SellItemData(std::string_view index, std::string_view name, std::string_view iType,
               std::string_view pri);
  // Every field of `copy`; durability 1.
  SellItemData(const SellItemData& copy);
  SellItemData& operator=(const SellItemData&) = delete;
};

using SellPtr = std::shared_ptr<SellItemData>;
