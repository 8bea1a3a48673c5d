#pragma once
// A helmet (ItemType 11) or body armour (12) record, or the armour placeholder "无护甲".

#include <memory>
#include <string_view>

#include "core/items/ItemDataBase.h"

class ArmorItemData final : public ItemDataBase {
 public:
  // The placeholder: index -1, "无护甲", kind -1, everything else 0.
  ArmorItemData();
  // From the item table's fields; durability is 0 for index -1 and `dur` otherwise.
  ArmorItemData(std::string_view index, std::string_view name, std::string_view iType,
                std::string_view pri, std::string_view level, int dur);
  // Every field of `copy` except durability, which is a new armour's 400.
  ArmorItemData(const ArmorItemData& copy);
  ArmorItemData& operator=(const ArmorItemData&) = delete;

  int defendLevel = 0;  // the wearer's defence is the sum of helmet and body armour levels
};

using ArmorPtr = std::shared_ptr<ArmorItemData>;
