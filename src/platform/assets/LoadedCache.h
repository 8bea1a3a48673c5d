#pragma once
// What the resource caches (sprites, audio clips) share: a map from resource path to the loaded
// resource, held by shared pointers that callers keep for as long as they use the resource.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

template <class T>
using LoadedByPath = std::map<std::string, std::shared_ptr<const T>, std::less<>>;

// Drops every entry that only the cache still holds; returns how many went.
template <class T>
int ReleaseUnusedEntries(LoadedByPath<T>& loaded) {
  return static_cast<int>(
      std::erase_if(loaded, [](const auto& entry) { return entry.second.use_count() == 1; }));
}

// Appends "<kind>:<path>" for every entry that holds a resource (Resources::Held).
template <class T>
void ListEntries(const LoadedByPath<T>& loaded, std::string_view kind,
                 std::vector<std::string>& held) {
  for (const auto& entry : loaded) {
    if (entry.second) held.push_back(std::string(kind) + ":" + entry.first);
  }
}

}  // namespace platform
