#include "core/save/SaveCodec.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/items/ArmorItemData.h"
#include "core/items/BulletItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/HealItemData.h"
#include "platform/log/Log.h"

namespace {

using nlohmann::json;

json ToJson(const ItemDataBase& item) {
  json obj = json::object();
  obj["itemIndex"] = item.itemIndex;
  obj["itemName"] = item.itemName;
  obj["itemType"] = ToInt(item.itemType);
  obj["price"] = item.price;
  obj["durability"] = item.durability;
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
    if (!std::isfinite(v) || v != std::floor(v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

// One array element as an item; nullopt when it cannot be read as one.
std::optional<ItemDataBase> ReadElement(const json& element) {
  if (!element.is_object()) return std::nullopt;
  ItemDataBase item;
  int kind = 0;
  const bool ok = ReadInt(element, "itemIndex", item.itemIndex) &&
                  ReadInt(element, "itemType", kind) &&
                  ReadInt(element, "durability", item.durability);
  if (!ok) return std::nullopt;
  item.itemType = static_cast<ItemType>(kind);
  // Name and price come from the item table on revival; a bad one costs nothing.
  if (const auto it = element.find("itemName"); it != element.end() && it->is_string())
    item.itemName = it->get<std::string>();
  int price = 0;
  if (ReadInt(element, "price", price)) item.price = price;
  return item;
}

// The whole elements at the start of an array text that is not valid JSON as a whole (cut off
// in the middle, or damaged further on): each top-level element is parsed on its own, up to
// the first one that does not parse. Positions are kept, so the equipment slots before the
// damage keep their items.
std::vector<json> LeadingElements(std::string_view text) {
  std::vector<json> out;
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || text[i] != '[') return out;
  std::size_t start = ++i;
  int depth = 0;
  bool inString = false, escaped = false;
  // False once an element does not parse: nothing after it is taken.
  auto take = [&](std::size_t end) {
    const std::string_view piece = text.substr(start, end - start);
    if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
    json element = json::parse(piece.begin(), piece.end(), nullptr, /*allow_exceptions=*/false);
    if (element.is_discarded()) return false;
    out.push_back(std::move(element));
    return true;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) {  // the array's own end
        take(i);
        return out;
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      if (!take(i)) return out;
      start = i + 1;
    }
  }
  take(text.size());  // cut off: the last element counts only if it is whole
  return out;
}

}  // namespace

std::string SaveCodec::WriteList(const std::vector<ItemPtr>& items) {
  json list = json::array();
  for (const auto& item : items) {
    if (item) {
      list.push_back(ToJson(*item));
    } else {
      // Dropping it would move every later element up a place (the equipment positions of
      // "BPData" among them); an empty record keeps the places.
      platform::Log::Error("数据错误: 存档列表中的第" + std::to_string(list.size()) +
                           "个元素为空, 已写为空位");
      ItemDataBase empty;
      empty.itemIndex = -1;
      empty.itemType = ItemType::无;
      list.push_back(ToJson(empty));
    }
  }
  return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

SaveCodec::ReadResult SaveCodec::ReadList(std::string_view text) {
  ReadResult result;
  const json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    result.error = "不是有效的JSON";
    for (const json& element : LeadingElements(text))
      result.elements.push_back(ReadElement(element));
    return result;
  }
  if (!parsed.is_array()) {
    result.error = "不是JSON数组";
    return result;
  }
  result.valid = true;
  result.elements.reserve(parsed.size());
  for (const auto& element : parsed) result.elements.push_back(ReadElement(element));
  return result;
}
