#pragma once
// A healing record (ItemType 14): using it restores healNum x 10 hit points.

#include <memory>
#include <string_view>

#include "core/items/ItemDataBase.h"

class HealItemData final : public ItemDataBase {
 public:
  // From the item table's fields; durability 1.
  HealItemData(std::string_view index, std::string_view name, std::string_view iType,
               std::string_view pri, std::string_view num);
  // Every field of `copy`; durability 1.
  HealItemData(const HealItemData& copy);
  HealItemData& operator=(const HealItemData&) = delete;

  int healNum = 0;
};

using HealPtr = std::shared_ptr<HealItemData>;
