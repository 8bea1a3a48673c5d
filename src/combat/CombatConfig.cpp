/*
 * Loads a JSON object of tuning values and copies single entries into variables the caller has
 * already set to their defaults. The constructors parse and check the document; each Read fetches
 * its entry through Entry, checks the type and writes only on success. Failures are logged, not
 * thrown.
 */
#include "combat/CombatConfig.h"

#include <cmath>
#include <limits>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"

namespace {
std::string FileName(std::string_view name) {
  return "config/" + std::string(name) + ".json";
}
}  // namespace

CombatConfig::CombatConfig(std::string_view name) : file_(FileName(name)) {
  const auto text = platform::Resources::LoadConfig(name);
  // doc_ stays null and loaded_ false, so later reads keep their defaults.
  if (!text) {
    platform::Log::Error(file_ + ": missing; the built-in tuning values are used");
    return;
  }
  *this = CombatConfig(name, *text);
}

CombatConfig::CombatConfig(std::string_view name, std::string_view json) : file_(FileName(name)) {
  // Exceptions are off, so malformed text gives a discarded value.
  doc_ = nlohmann::json::parse(json, nullptr, false);
  if (doc_.is_discarded() || !doc_.is_object()) {
    platform::Log::Error(file_ + ": not a JSON object; the built-in tuning values are used");
    doc_ = nlohmann::json::object();
    return;
  }
  loaded_ = true;
}

void CombatConfig::Wrong(std::string_view key, std::string_view expected) const {
  platform::Log::Error(file_ + ": entry \"" + std::string(key) + "\" should be " +
                       std::string(expected) + "; the built-in value is kept");
}

const nlohmann::json* CombatConfig::Entry(std::string_view key, std::string_view expected) const {
  // Stays silent because the constructor has already reported the file; otherwise each entry would
  // log again.
  if (!loaded_) return nullptr;
  auto it = doc_.find(key);
  if (it == doc_.end()) {
    Wrong(key, std::string(expected) + " (it is missing)");
    return nullptr;
  }
  // Points into doc_, so it must not outlive this object.
  return &*it;
}

void CombatConfig::Read(std::string_view key, float& value) const {
  const nlohmann::json* entry = Entry(key, "a number");
  if (!entry) return;
  // Whole numbers pass as well: 3 reads as 3.0.
  if (!entry->is_number() || !std::isfinite(entry->get<double>())) {
    Wrong(key, "a number");
    return;
  }
  value = entry->get<float>();
}

void CombatConfig::Read(std::string_view key, int& value) const {
  const nlohmann::json* entry = Entry(key, "a whole number");
  if (!entry) return;
  // Checked as long long before narrowing, so 3000000000 is refused instead of wrapping. A value
  // written as 2.0 is refused too, as it parses as a float.
  if (!entry->is_number_integer() || entry->get<long long>() < std::numeric_limits<int>::min() ||
      entry->get<long long>() > std::numeric_limits<int>::max()) {
    Wrong(key, "a whole number");
    return;
  }
  value = entry->get<int>();
}

void CombatConfig::Read(std::string_view key, std::vector<float>& value) const {
  const nlohmann::json* entry = Entry(key, "a list of numbers");
  if (!entry) return;
  if (!entry->is_array()) {
    Wrong(key, "a list of numbers");
    return;
  }
  // Collected aside first, so [1, 2, "x"] leaves the caller's list whole. An empty array is valid
  // and empties it.
  std::vector<float> read;
  for (const auto& item : *entry) {
    if (!item.is_number() || !std::isfinite(item.get<double>())) {
      Wrong(key, "a list of numbers");
      return;
    }
    read.push_back(item.get<float>());
  }
  value = std::move(read);
}

void CombatConfig::Read(std::string_view key, std::vector<std::string>& value) const {
  const nlohmann::json* entry = Entry(key, "a list of texts");
  if (!entry) return;
  if (!entry->is_array()) {
    Wrong(key, "a list of texts");
    return;
  }
  // One wrong item rejects the whole list, leaving `value` unchanged.
  std::vector<std::string> read;
  for (const auto& item : *entry) {
    if (!item.is_string()) {
      Wrong(key, "a list of texts");
      return;
    }
    read.push_back(item.get<std::string>());
  }
  value = std::move(read);
}
