#pragma once
// The two saved item lists ("BPData", "WHData") as JSON: one array of objects, no indentation,
// each object carrying every field of its record's own kind by name, enumerations as integers,
// no type tag. Reading gives base records only (the five common members); the item table
// supplies the rest when the items are revived.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/ItemDataBase.h"

class SaveCodec final {
 public:
  SaveCodec() = delete;

  // The JSON text of a list. Never throws: an item name that is not valid UTF-8 is written with
  // replacement characters. A null entry (which no list should hold) is logged and written as
  // an empty record (itemIndex -1, itemType -1), so no later element changes its place.
  static std::string WriteList(const std::vector<ItemPtr>& items);

  struct ReadResult {
    bool valid = false;  // the text is a JSON array
    // One entry per array element; nullopt for an element that cannot be read as an item
    // (not an object, or itemIndex / itemType / durability present but not a 32-bit integer).
    // Members the reader does not know are ignored; missing members keep ItemDataBase's zeros.
    // For a text that is not valid JSON but begins as an array (a save cut off, or damaged
    // further on), the whole elements before the damage, in their places; `valid` stays false.
    std::vector<std::optional<ItemDataBase>> elements;
    std::string error;  // why the text is not valid
  };
  static ReadResult ReadList(std::string_view text);
};
