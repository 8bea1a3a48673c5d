#pragma once
// The name an item shows to the player, in the current language. `itemName` stays the record's
// own name whatever the language: it is the icon's file name and what the save stores. The
// English name is the language table's text of "item.<index>"; in Chinese, for an item without
// such a row (a placeholder, a row added to the item table alone) and with an unusable language
// table, the item shows its own name.

#include <string>

#include "core/items/ItemDataBase.h"

// The language table key of the item `itemIndex`'s name: "item.<index>".
std::string ItemNameKey(int itemIndex);

// The name of `item` in the current language.
std::string ItemDisplayName(const ItemDataBase& item);
