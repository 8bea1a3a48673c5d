// Reads any bytes as the preference file and starts the game state on it: the store reads it
// key by key, the game state reads its counts and revives the two saved lists against a fixed
// item table, then saves. Invariants: nothing crashes; every slot holds a record; coins and
// stocks are never negative; the file written back is sound and, read again, gives the same
// state with nothing more to repair or tell, and after that the file no longer changes.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"

namespace {

constexpr std::string_view kTable =
    "101:AK47:1:3000:30:10:20:3:30\n201:S686:2:2500:15:2:8:2:2\n301:P92:3:800:20:4:10:1:15\n"
    "950:纪念品:9\n1101:一级头盔:11:300:2\n1201:一级防弹衣:12:500:2\n1301:5.56子弹:13:50:30\n"
    "1401:绷带:14:50:3\n2101:金条:21:5000\n";

void Check(bool condition) {
  if (!condition) std::abort();
}

// The assets the managers read at creation: the table above and the game's language table.
void SetUpAssets() {
  const auto root = std::filesystem::temp_directory_path() /
                    ("raidline-fuzz-prefs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Resources" / "Data");
  std::filesystem::create_directories(root / "Resources" / "My");
  std::ofstream(root / "Resources" / "Data" / "ItemDataDic.txt", std::ios::binary) << kTable;
  std::filesystem::copy_file(
      std::filesystem::path(RAIDLINE_ASSETS_DIR) / "Resources" / "My" / "lang.txt",
      root / "Resources" / "My" / "lang.txt", std::filesystem::copy_options::overwrite_existing);
  platform::Resources::SetRoot(root);
}

struct State {
  int coins, hg, ar, smg, sg, rf;
  std::vector<int> slots, backpack, warehouse;
  std::string notice;
  std::string text;  // the store's file text after the start-up
  bool operator==(const State& o) const {
    return coins == o.coins && hg == o.hg && ar == o.ar && smg == o.smg && sg == o.sg &&
           rf == o.rf && slots == o.slots && backpack == o.backpack && warehouse == o.warehouse;
  }
};

std::vector<int> Indices(const std::vector<ItemPtr>& items) {
  std::vector<int> out;
  for (const auto& item : items) {
    Check(item != nullptr);
    // An empty slot's durability means nothing (a new game's placeholders are copies holding
    // 400, revived ones fresh with 0).
    out.push_back(item->itemIndex * 1000 + (item->itemIndex == -1 ? 0 : item->durability % 1000));
  }
  return out;
}

// One start of the game state on a store holding `text`.
State Start(std::string_view text) {
  platform::PrefStore store = platform::PrefStore::FromText(text);
  platform::PrefStore::SetShared(&store);
  // The language table is read once: its reading has a fuzz target of its own.
  State state{};
  {
    platform::World world;
    platform::Node& node = world.FirstScene().CreateNode("Managers");
    node.AddComponent<ItemDicManager>();
    GameManager* gm = node.AddComponent<GameManager>();
    world.Frame(1.0f / 60.0f);
    Check(gm->nowUseMainWeapon && gm->nowUseSupWeapon && gm->nowUseHandGun && gm->nowUseBodyArmor &&
          gm->nowUseHeadArmor);
    for (int count : {gm->coinNum, gm->HGBulletNum, gm->ARBulletNum, gm->SMGBulletNum,
                      gm->SGBulletNum, gm->RFBulletNum})
      Check(count >= 0);
    gm->SaveData();
    state = {gm->coinNum,
             gm->HGBulletNum,
             gm->ARBulletNum,
             gm->SMGBulletNum,
             gm->SGBulletNum,
             gm->RFBulletNum,
             Indices(gm->BackPackSaveList()),
             Indices(gm->backpackItems),
             Indices(gm->wareHourseItems),
             gm->TakePendingSaveNotice(),
             store.Text()};
  }
  platform::PrefStore::SetShared(nullptr);
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Log::SetEcho(false);
    SetUpAssets();
    return true;
  }();
  (void)ready;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const State first = Start(input);
  // What the game wrote reads as a sound file...
  const platform::PrefStore reread = platform::PrefStore::FromText(first.text);
  Check(reread.Opened().state == platform::PrefStore::OpenState::Sound);
  // ...and a second start on it finds the same state and nothing to tell.
  const State second = Start(first.text);
  Check(second == first);
  Check(second.notice.empty());
  // The file is then as it stays (the second start may still turn a new game's placeholder
  // copies, which hold 400, into fresh ones).
  if (second.text != first.text) Check(Start(second.text).text == second.text);
  return 0;
}
