/*
 * Reads the item table into the inherited catalogue when the component awakes, then turns the
 * catalogue's icon paths into sprites.
 */
#include "core/items/ItemDicManager.h"

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"

void ItemDicManager::Awake() {
  // A surplus manager returns before reading the table, so the registered instance stays in place.
  if (instance && instance.Get() != this) {
    platform::Log::Error("重复管理器");
    GetNode().Destroy();
    return;
  }
  instance = this;
  constexpr std::string_view kTable = "Data/ItemDataDic";
  const auto text = platform::Resources::LoadText(kTable);
  if (!text) {
    // ReadTable does not run on this path, so the failed result is filled in here.
    tableRead_.complete = false;
    tableRead_.error = "数据错误: 找不到物品表 " + std::string(kTable);
    platform::Log::Error(tableRead_.error);
    return;
  }
  tableRead_ = ReadTable(*text, kTable);
}

platform::SpritePtr ItemDicManager::TryToFindItemImg(int itemIndex) const {
  const auto path = ItemImgPath(itemIndex);
  return path ? platform::Sprite::Load(*path) : nullptr;
}

platform::SpritePtr ItemDicManager::TryToFindDefaultImg(NowEquipType type) const {
  return platform::Sprite::Load(DefaultImgPath(type));
}
