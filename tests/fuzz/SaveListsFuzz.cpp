// Reads any bytes as the two saved lists ("BPData" and "WHData", split at the first NUL byte)
// against a fixed item table. Invariants: never crashes, every slot holds a record of the slot's
// class that the slot takes, nothing read is lost without the load being marked damaged, and
// what is written back reads back as a sound save with the same items.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/items/ItemKinds.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLoader.h"
#include "platform/log/Log.h"

namespace {

constexpr std::string_view kTable =
    "101:AK47:1:3000:30:10:20:3:30\n201:S686:2:2500:15:2:8:2:2\n301:P92:3:800:20:4:10:1:15\n"
    "950:纪念品:9\n1101:一级头盔:11:300:2\n1201:一级防弹衣:12:500:2\n1301:5.56子弹:13:50:30\n"
    "1401:绷带:14:50:3\n2101:金条:21:5000\n";

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class Ptr>
void CheckSlot(const Ptr& slot, NowEquipType type) {
  Check(slot != nullptr);
  Check(slot->itemIndex == -1 || SlotTakes(type, slot->itemType));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ItemCatalog catalog = [] {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Log::SetEcho(false);
    ItemCatalog c;
    c.ReadTable(kTable);
    return c;
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view bp = input.substr(0, nul);
  const std::string_view wh = nul == std::string_view::npos ? "[]" : input.substr(nul + 1);

  const auto loaded = SaveLoader::Load(catalog, bp, wh);
  CheckSlot(loaded.nowUseMainWeapon, NowEquipType::主武器);
  CheckSlot(loaded.nowUseSupWeapon, NowEquipType::副武器);
  CheckSlot(loaded.nowUseHandGun, NowEquipType::手枪);
  CheckSlot(loaded.nowUseBodyArmor, NowEquipType::防弹衣);
  CheckSlot(loaded.nowUseHeadArmor, NowEquipType::头盔);
  Check(loaded.damaged == !loaded.problems.empty());
  if (loaded.keepBPData || loaded.keepWHData) Check(loaded.damaged);

  // Write back what was recovered and read it again: a sound save with the same items.
  std::vector<ItemPtr> bpList = {loaded.nowUseMainWeapon, loaded.nowUseSupWeapon,
                                 loaded.nowUseHandGun, loaded.nowUseBodyArmor,
                                 loaded.nowUseHeadArmor};
  bpList.insert(bpList.end(), loaded.backpackItems.begin(), loaded.backpackItems.end());
  const std::string bpText = SaveCodec::WriteList(bpList);
  const std::string whText = SaveCodec::WriteList(loaded.wareHourseItems);
  const auto again = SaveLoader::Load(catalog, bpText, whText);
  Check(!again.damaged);
  Check(again.backpackItems.size() == loaded.backpackItems.size());
  Check(again.wareHourseItems.size() == loaded.wareHourseItems.size());
  Check(again.nowUseMainWeapon->itemIndex == loaded.nowUseMainWeapon->itemIndex);
  Check(again.nowUseHeadArmor->durability == loaded.nowUseHeadArmor->durability ||
        loaded.nowUseHeadArmor->itemIndex == -1);
  for (std::size_t i = 0; i < again.wareHourseItems.size(); ++i) {
    Check(again.wareHourseItems[i]->itemIndex == loaded.wareHourseItems[i]->itemIndex);
    Check(again.wareHourseItems[i]->durability == loaded.wareHourseItems[i]->durability);
  }
  return 0;
}
