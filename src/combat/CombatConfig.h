#pragma once
// Reads the tuning values of the combat templates from assets/config/<name>.json: one JSON
// object of named numbers (and lists of numbers). A missing file, a missing entry or an entry of
// the wrong kind keeps the template's built-in value and logs an error naming the file, the
// entry and what was expected, so a broken file never stops a fight.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class CombatConfig final {
 public:
  // Reads assets/config/<name>.json (logged when missing or not a JSON object).
  explicit CombatConfig(std::string_view name);
  // Parses `json` as if it were the file `name` (tests).
  CombatConfig(std::string_view name, std::string_view json);

  // The entry `key` as a number into `value` (left as it is, logged, when absent or wrong).
  void Read(std::string_view key, float& value) const;
  void Read(std::string_view key, int& value) const;
  // A list of numbers; an entry of the wrong kind leaves the list as it was.
  void Read(std::string_view key, std::vector<float>& value) const;
  // A list of texts (resource paths).
  void Read(std::string_view key, std::vector<std::string>& value) const;

  bool Loaded() const { return loaded_; }

 private:
  const nlohmann::json* Entry(std::string_view key, std::string_view expected) const;
  void Wrong(std::string_view key, std::string_view expected) const;

  std::string file_;
  nlohmann::json doc_;
  bool loaded_ = false;
};
