#pragma once
// Small item tables and helpers shared by the game core tests.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/items/ItemCatalog.h"
#include "platform/assets/Resources.h"

namespace core_test {

// One or two rows of every group, a weapon with no ammunition kind (901) and a row of a kind in
// no group (950, kind 9).
inline constexpr std::string_view kTable =
    "101:AK47:1:3000:30:10:20:3:30\n"
    "102:M4A1:1:3200:28:11:20:5:30\n"
    "201:S686:2:2500:15:2:8:2:2\n"
    "301:P92:3:800:20:4:10:1:15\n"
    "401:AWM:4:6000:90:1:40:4:5\n"
    "901:礼炮:1:10:1:1:1:-1:1\n"
    "950:纪念品:9\n"
    "1101:一级头盔:11:300:2\n"
    "1102:二级头盔:11:600:3\n"
    "1201:一级防弹衣:12:500:2\n"
    "1301:5.56子弹:13:50:30\n"
    "1302:7.62子弹:13:60:30\n"
    "1303:手枪子弹:13:20:15\n"
    "1401:绷带:14:50:3\n"
    "2101:金条:21:5000\n";

inline ItemCatalog MakeCatalog(std::string_view table = kTable) {
  ItemCatalog catalog;
  catalog.ReadTable(table);
  return catalog;
}

// Points the resource loader at `folder` (with the table under Resources/Data, and the game's
// own language table under Resources/My) for as long as it lives, then back at the previous root.
class AssetsRoot final {
 public:
  AssetsRoot(const std::filesystem::path& folder, std::string_view table)
      : previous_(platform::Resources::Root()) {
    std::filesystem::create_directories(folder / "Resources" / "Data");
    std::ofstream(folder / "Resources" / "Data" / "ItemDataDic.txt", std::ios::binary) << table;
    std::filesystem::create_directories(folder / "Resources" / "My");
    std::filesystem::copy_file(
        std::filesystem::path(RAIDLINE_ASSETS_DIR) / "Resources" / "My" / "lang.txt",
        folder / "Resources" / "My" / "lang.txt",
        std::filesystem::copy_options::overwrite_existing);
    platform::Resources::SetRoot(folder);
  }
  ~AssetsRoot() { platform::Resources::SetRoot(previous_); }
  AssetsRoot(const AssetsRoot&) = delete;
  AssetsRoot& operator=(const AssetsRoot&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace core_test
