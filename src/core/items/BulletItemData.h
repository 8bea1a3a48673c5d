#pragma once
// An ammunition record (ItemType 13). Its ammunition kind follows from its name.

#include <memory>
#include <string_view>

#include "core/items/ItemDataBase.h"

class BulletItemData final : public ItemDataBase {
 public:
  // From the item table's fields; durability 1. A name that is none of the five ammunition
  // names logs "类型错误" and leaves bulletType at 0, which is no ammunition kind.
  BulletItemData(std::string_view index, std::string_view name, std::string_view iType,
                 std::string_view pri, std::string_view num);
  // Every field of `copy`; durability 1.
  BulletItemData(const BulletItemData& copy);
  BulletItemData& operator=(const BulletItemData&) = delete;

  // The ammunition kind of an item name, by exact comparison; BulletType value 0 for any other.
  static BulletType BulletTypeOfName(std::string_view name);

  int saveNum = 0;  // rounds added to the stock when used
  BulletType bulletType{};
};

using BulletPtr = std::shared_ptr<BulletItemData>;
