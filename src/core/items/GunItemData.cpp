/*
 * Builds weapon records by parsing the table texts, with the shared fields left to ItemDataBase;
 * the ammunition kind is the number in bType, unlike BulletItemData, which goes by name.
 */
#include "core/items/GunItemData.h"

#include "core/items/ItemText.h"

GunItemData::GunItemData() : ItemDataBase(Placeholder{"无武器"}) {}

GunItemData::GunItemData(std::string_view index, std::string_view name, std::string_view iType,
                         std::string_view pri, std::string_view dam, std::string_view speed,
                         std::string_view dis, std::string_view bType, std::string_view saveBullets,
                         int dur)
    : ItemDataBase(index, name, iType, pri, dur),
      damage(ItemText::ToInt(dam)),
      shotSpeed(ItemText::ToInt(speed)),
      shotDis(ItemText::ToInt(dis)),
      bulletType(static_cast<BulletType>(ItemText::ToInt(bType))),
      saveBulletsNum(ItemText::ToInt(saveBullets)) {
  // Runs after the base has parsed the index and stored `dur`, which it overrides.
  if (itemIndex == -1) durability = 0;
}

GunItemData::GunItemData(const GunItemData& copy)
    : ItemDataBase(copy),
      damage(copy.damage),
      shotSpeed(copy.shotSpeed),
      shotDis(copy.shotDis),
      bulletType(copy.bulletType),
      saveBulletsNum(copy.saveBulletsNum) {
  // Wear is not copied; ReviveDataFromBase sets it again afterwards.
  durability = 400;
}
