#pragma once
// The base item record: plain data, not a scene object. Records are handed around by
// ItemPtr; whoever holds the pointer in a list or slot owns that record, and moving an item
// between holders moves the pointer, never copies the record.

#include <memory>
#include <string>
#include <string_view>

#include "core/Enums.h"

class ItemDataBase {
 public:
  // Sets nothing: all zero and empty. The target of reading a saved item back.
  ItemDataBase() = default;
  ItemDataBase(const ItemDataBase&) = default;
  ItemDataBase& operator=(const ItemDataBase&) = default;
  virtual ~ItemDataBase() = default;

  int itemIndex = 0;     // key in the item table; -1 marks an empty-slot placeholder
  std::string itemName;  // the Chinese name: the icon's file name, saved; shown by ItemDisplayName
  ItemType itemType{};   // kind (0 here, which is no kind, until set)
  int price = 0;         // value in coins
  int durability = 0;    // 400 new for weapons and armour, 1 for the other kinds

 protected:
  // The four fields every item table row starts with (numbers as text, see ItemText) and the
  // record's durability; the kinds add their own fields.
  ItemDataBase(std::string_view index, std::string_view name, std::string_view iType,
               std::string_view pri, int dur);
  // An empty-slot placeholder: index -1, no kind, no price, no durability, the given name.
  struct Placeholder {
    std::string_view name;
  };
  explicit ItemDataBase(Placeholder p) : itemIndex(-1), itemName(p.name), itemType(ItemType::无) {}
};

using ItemPtr = std::shared_ptr<ItemDataBase>;
