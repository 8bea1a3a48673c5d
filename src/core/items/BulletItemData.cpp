/*
 * Builds ammunition records whose kind comes from the item name, not from a number in the table.
 */
#include "core/items/BulletItemData.h"

#include "core/items/ItemText.h"
#include "platform/log/Log.h"

BulletItemData::BulletItemData(std::string_view index, std::string_view name,
                               std::string_view iType, std::string_view pri, std::string_view num)
    : ItemDataBase(index, name, iType, pri, 1),
      saveNum(ItemText::ToInt(num)),
      bulletType(BulletTypeOfName(name)) {
  // Only logs: the record is still built and keeps kind 0.
  if (ToInt(bulletType) == 0) platform::Log::Error("类型错误");
}

BulletItemData::BulletItemData(const BulletItemData& copy)
    : ItemDataBase(copy), saveNum(copy.saveNum), bulletType(copy.bulletType) {
  durability = 1;
}

// The match is exact, so "7.62子弹" gives 七点六二子弹 while "7.62 子弹", with a space, gives 0.
BulletType BulletItemData::BulletTypeOfName(std::string_view name) {
  if (name == "手枪子弹") return BulletType::手枪子弹;
  if (name == "霰弹枪子弹") return BulletType::霰弹枪子弹;
  if (name == "7.62子弹") return BulletType::七点六二子弹;
  if (name == "5.56子弹") return BulletType::五点五六子弹;
  if (name == "狙击枪子弹") return BulletType::狙击枪子弹;
  return static_cast<BulletType>(0);
}
