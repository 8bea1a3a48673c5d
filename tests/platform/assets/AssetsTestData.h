#pragma once
// The fixture assets folder of these tests (Resources/, config/, Scenes/ under data/).

#include <filesystem>

#include "platform/assets/Resources.h"

// The folder comes from CMake as an absolute path: __FILE__ is relative to the build folder when
// ccache rewrites paths under a shared base directory, and the tests run from elsewhere.
inline std::filesystem::path AssetsTestData() {
  return RAIDLINE_ASSETS_TEST_DATA;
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
