/*
 * Tries the five record classes in turn and copies through the constructor of the one that
 * matches, so the result keeps the original's class.
 */
#include "core/items/ItemCopy.h"

#include <memory>

#include "core/items/ArmorItemData.h"
#include "core/items/BulletItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/SellItemData.h"

namespace {

template <class Rec>
ItemPtr CopyAs(const ItemDataBase& item) {
  // A mismatch makes the pointer cast null rather than throw, so CopyItem can try the next class.
  if (const auto* rec = dynamic_cast<const Rec*>(&item)) return std::make_shared<Rec>(*rec);
  return nullptr;
}

}  // namespace

ItemPtr CopyItem(const ItemDataBase& item) {
  if (ItemPtr copy = CopyAs<GunItemData>(item)) return copy;
  if (ItemPtr copy = CopyAs<ArmorItemData>(item)) return copy;
  if (ItemPtr copy = CopyAs<BulletItemData>(item)) return copy;
  if (ItemPtr copy = CopyAs<HealItemData>(item)) return copy;
  if (ItemPtr copy = CopyAs<SellItemData>(item)) return copy;
  return nullptr;
}
