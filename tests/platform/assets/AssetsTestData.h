#pragma once
// The fixture assets folder of these tests (Resources/, config/, Scenes/ under data/).

#include <filesystem>

#include "platform/assets/Resources.h"

inline std::filesystem::path AssetsTestData() {
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

// Points the resource root at the fixture folder for the life of a test, then restores it.
class ScopedAssetsRoot final {
 public:
  explicit ScopedAssetsRoot(std::filesystem::path root = AssetsTestData())
      : previous_(platform::Resources::Root()) {
    platform::Resources::SetRoot(std::move(root));
  }
  ~ScopedAssetsRoot() { platform::Resources::SetRoot(previous_); }
  ScopedAssetsRoot(const ScopedAssetsRoot&) = delete;
  ScopedAssetsRoot& operator=(const ScopedAssetsRoot&) = delete;

 private:
  std::filesystem::path previous_;
};
