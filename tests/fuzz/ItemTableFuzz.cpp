// Reads any text as the item table, then exercises everything built on what was read.
// Invariants: reading never crashes, rows read before a bad row stay, lookups and draws of
// weapons and armour always give a record, the kind dictionaries only hold their own kinds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/items/ItemCatalog.h"
#include "core/items/ItemKinds.h"
#include "platform/log/Log.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ItemCatalog catalog;
  const auto result = catalog.ReadTable(text);
  Check(result.rowsRead == static_cast<int>(catalog.itemTypeDic.Size()));
  Check(result.complete == result.error.empty());
  Check(catalog.gunItemDic.At(0).key == -1 && catalog.armorItemDic.At(0).key == -1);

  for (const auto& entry : catalog.gunItemDic) {
    Check(entry.key == -1 || IsWeapon(entry.value.itemType));
    Check(entry.value.durability == (entry.key == -1 ? 0 : 400));
  }
  for (const auto& entry : catalog.armorItemDic)
    Check(entry.key == -1 || IsArmor(entry.value.itemType));
  for (const auto& entry : catalog.bulletItemDic) Check(entry.value.durability == 1);

  platform::Random random(size);
  Check(catalog.RandomGetGun(random) != nullptr);
  const auto head = catalog.RandomGetHeadArmor(random);
  Check(head->itemType == ItemType::防弹头盔 || head->itemIndex == -1);
  Check(catalog.RandomGetBodyArmor(random) != nullptr);
  catalog.RandomGetHeal(random);
  catalog.RandomGetBullet(random);
  catalog.RandomGetSell(random);
  catalog.TryToFindBullet(BulletType::七点六二子弹);
  for (const auto& entry : catalog.itemTypeDic) {
    Check(catalog.ItemImgPath(entry.key).has_value());
    Check(catalog.GetGunByIndex(entry.key) != nullptr);
    Check(catalog.GetArmorByIndex(entry.key) != nullptr);
    catalog.GetBulletByIndex(entry.key);
    catalog.GetHealByIndex(entry.key);
    catalog.GetSellByIndex(entry.key);
    ItemDataBase saved;
    saved.itemIndex = entry.key;
    saved.itemType = entry.value;
    saved.durability = 17;
    if (auto revived = catalog.ReviveDataFromBase(saved, true)) {
      if (IsWeapon(entry.value) || IsArmor(entry.value)) Check(revived->durability == 17);
    }
  }
  return 0;
}
