#pragma once
// A fresh, empty folder of a test's own under the system's temporary folder
// ("raidline-<stem>-XXXXXX"), removed with all it holds when the object goes; the owner's
// permissions are given back first, for tests that take them away. Made() is false (and Path()
// empty) when no folder could be made.
//
//   class StoreTest : public ::testing::Test {
//    protected:
//     void SetUp() override { ASSERT_TRUE(scratch_.Made()); }
//     ScratchFolder scratch_{"store"};
//   };

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view stem) {
    std::string templ =
        (std::filesystem::temp_directory_path() / ("raidline-" + std::string(stem) + "-XXXXXX"))
            .string();
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
