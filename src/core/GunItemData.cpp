/*
 * Builds weapon records: an empty-slot placeholder, a record parsed from text fields, or a copy of
 * another record that starts at a fixed durability.
 */
#include "core/GunItemData.h"

#include <string>

#include "core/ItemText.h"

GunItemData::GunItemData() {
  itemIndex = -1;
  itemName = "无武器";
  itemType = ItemType::无;
  price = 0;
  durability = 0;
}

GunItemData::GunItemData(std::string_view index, std::string_view name, std::string_view iType,
                         std::string_view pri, std::string_view dam, std::string_view speed,
                         std::string_view dis, std::string_view bType, std::string_view saveBullets,
                         int dur) {
  itemIndex = ItemText::ToInt(index);
  itemName = std::string(name);
  itemType = static_cast<ItemType>(ItemText::ToInt(iType));
  price = ItemText::ToInt(pri);
  damage = ItemText::ToInt(dam);
  shotSpeed = ItemText::ToInt(speed);
  shotDis = ItemText::ToInt(dis);
  bulletType = static_cast<BulletType>(ItemText::ToInt(bType));
  saveBulletsNum = ItemText::ToInt(saveBullets);
  // Index -1 marks the placeholder, so it gets 0 here whatever dur says, as in the default
  // constructor.
  durability = itemIndex == -1 ? 0 : dur;
}

GunItemData::GunItemData(const GunItemData& copy)
    : ItemDataBase(copy),
      damage(copy.damage),
      shotSpeed(copy.shotSpeed),
      shotDis(copy.shotDis),
      bulletType(copy.bulletType),
      saveBulletsNum(copy.saveBulletsNum) {
  // Runs after the base copy, so the source's durability is not kept: copying a gun at 120 gives
  // one at 400.
  durability = 400;
}
