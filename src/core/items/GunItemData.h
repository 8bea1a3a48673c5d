#pragma once
// A weapon record (ItemType 1-8), or the weapon placeholder "无武器" of an empty weapon slot.

#include <memory>
#include <string_view>

#include "core/items/ItemDataBase.h"

class GunItemData final : public ItemDataBase {
 public:
  // The placeholder: index -1, "无武器", kind -1, bullet kind -1, everything else 0.
  GunItemData();
  // From the item table's fields (texts are decimal integers, see ItemText). durability is 0 for
  // index -1 and `dur` otherwise.
  GunItemData(std::string_view index, std::string_view name, std::string_view iType,
              std::string_view pri, std::string_view dam, std::string_view speed,
              std::string_view dis, std::string_view bType, std::string_view saveBullets, int dur);
  // A new, independent record with every field of `copy` except durability, which is a new
  // weapon's 400 (also when copying the placeholder).
  GunItemData(const GunItemData& copy);
  GunItemData& operator=(const GunItemData&) = delete;

  int damage = 0;     // damage of one bullet before defence
  int shotSpeed = 0;  // shots per second
  int shotDis = 0;    // range; bullets live for a time proportional to it
  BulletType bulletType = BulletType::无;
  int saveBulletsNum = 0;  // magazine size
};

using GunPtr = std::shared_ptr<GunItemData>;
