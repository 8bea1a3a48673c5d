/*
 * Turns item lists into a JSON array and back. Writing stores the shared fields plus those of the
 * concrete kind, while reading takes back only the shared ones, so damage, healNum and the like
 * are ignored here. Text that is not a JSON array fails as a whole with an error; a damaged
 * element only empties its own entry, and the rest of the list survives.
 */
#include "core/SaveCodec.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/ArmorItemData.h"
#include "core/BulletItemData.h"
#include "core/GunItemData.h"
#include "core/HealItemData.h"

namespace {

using nlohmann::json;

json ToJson(const ItemDataBase& item) {
  json obj = json::object();
  obj["itemIndex"] = item.itemIndex;
  obj["itemName"] = item.itemName;
  obj["itemType"] = ToInt(item.itemType);
  obj["price"] = item.price;
  obj["durability"] = item.durability;
  // The object's runtime type picks the extra fields, not itemType; a plain ItemDataBase gets the
  // shared fields only.
  if (const auto* gun = dynamic_cast<const GunItemData*>(&item)) {
    obj["damage"] = gun->damage;
    obj["shotSpeed"] = gun->shotSpeed;
    obj["shotDis"] = gun->shotDis;
    obj["bulletType"] = ToInt(gun->bulletType);
    obj["saveBulletsNum"] = gun->saveBulletsNum;
  } else if (const auto* armor = dynamic_cast<const ArmorItemData*>(&item)) {
    obj["defendLevel"] = armor->defendLevel;
  } else if (const auto* bullet = dynamic_cast<const BulletItemData*>(&item)) {
    obj["saveNum"] = bullet->saveNum;
    obj["bulletType"] = ToInt(bullet->bulletType);
  } else if (const auto* heal = dynamic_cast<const HealItemData*>(&item)) {
    obj["healNum"] = heal->healNum;
  }
  return obj;
}

// A member that decides what the item is: absent keeps `out`, present must be a 32-bit integer
// (an integral floating value such as 150.0 is accepted too).
bool ReadInt(const json& obj, const char* name, int& out) {
  const auto it = obj.find(name);
  if (it == obj.end()) return true;
  if (it->is_number_integer()) {
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      // Compared as unsigned before narrowing, so 3000000000 is refused instead of turning into a
      // negative int.
      if (v > static_cast<std::uint64_t>(INT32_MAX)) return false;
      out = static_cast<int>(v);
      return true;
    }
    const auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // 150.0 passes and 150.5 fails. The finite and range tests must precede the cast, because
    // casting a double that does not fit an int is undefined.
    if (!std::isfinite(v) || v != std::floor(v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

}  // namespace

std::string SaveCodec::WriteList(const std::vector<ItemPtr>& items) {
  json list = json::array();
  for (const auto& item : items) {
    // A null entry is skipped, not written as null, so later items move up one place; a list whose
    // positions matter must have its gaps filled beforehand.
    if (item) list.push_back(ToJson(*item));
  }
  // Invalid UTF-8 in a name is written as the replacement character; the library's default handler
  // would throw instead.
  return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

SaveCodec::ReadResult SaveCodec::ReadList(std::string_view text) {
  ReadResult result;
  const json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    result.error = "不是有效的JSON";
    return result;
  }
  if (!parsed.is_array()) {
    result.error = "不是JSON数组";
    return result;
  }
  result.valid = true;
  result.elements.reserve(parsed.size());
  for (const auto& element : parsed) {
    if (!element.is_object()) {
      // An empty entry keeps the positions aligned with the array: [{}, 5, {}] gives three
      // entries, the middle one nullopt.
      result.elements.emplace_back(std::nullopt);
      continue;
    }
    ItemDataBase item;
    int kind = 0;
    bool ok = ReadInt(element, "itemIndex", item.itemIndex) && ReadInt(element, "itemType", kind) &&
              ReadInt(element, "durability", item.durability);
    item.itemType = static_cast<ItemType>(kind);
    // Name and price come from the item table on revival; a bad one costs nothing.
    if (const auto it = element.find("itemName"); it != element.end() && it->is_string())
      item.itemName = it->get<std::string>();
    int price = 0;
    if (ReadInt(element, "price", price)) item.price = price;
    if (ok) {
      result.elements.emplace_back(std::move(item));
    } else {
      result.elements.emplace_back(std::nullopt);
    }
  }
  return result;
}
