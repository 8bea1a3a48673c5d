#pragma once
// Wording shared by the readers of data files (maps, animations), so that every refusal names a
// value and its kind the same way: `Quoted("Walls")` is "\"Walls\"", `DescribeKind(json)` is
// "an integer", "a string", ... as in "expected a number, found a string".

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

inline std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

inline std::string DescribeKind(const nlohmann::json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number_float()) return "a fractional number";
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  return "null";
}

}  // namespace platform
