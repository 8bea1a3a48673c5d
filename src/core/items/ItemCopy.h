#pragma once
// A new record with the values of an existing one, whatever its kind, by the copy rule of the
// records: every field is taken over except durability, which a weapon or armour copy sets to a
// new item's 400 and the other kinds to 1. The copy is independent of the original (the market's
// and the weapon shop's goods are handed out this way, one new record per unit).

#include "core/items/ItemDataBase.h"

// nullptr only for a record of no item kind class at all (a bare ItemDataBase read from a save
// and never revived), which no holder of items should keep.
ItemPtr CopyItem(const ItemDataBase& item);
