#include "core/items/ItemDisplayName.h"

#include "core/localization/LocalizationManager.h"

std::string ItemNameKey(int itemIndex) {
  return "item." + std::to_string(itemIndex);
}

std::string ItemDisplayName(const ItemDataBase& item) {
  const LocalizationManager& lang = LocalizationManager::GetInstance();
  // The Chinese name is the record's own; only the placeholders (index -1) have no row at all.
  if (lang.language == LocalizationManager::chinese || !lang.TableUsable() || item.itemIndex == -1)
    return item.itemName;
  const std::optional<std::string_view> name = lang.GetValue(ItemNameKey(item.itemIndex));
  return std::string(name ? *name : item.itemName);
}
