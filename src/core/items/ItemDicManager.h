#pragma once
// The item dictionary as a manager of the first scene: at creation it registers as the one
// instance and reads the item table "Data/ItemDataDic"; afterwards it is read-only. Everything
// but the icons is ItemCatalog's (see there for the table format and the copy rule).

#include "core/items/ItemCatalog.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class ItemDicManager final : public platform::Component, public ItemCatalog {
 public:
  // The one instance; tests false before the first manager is created and after it is gone.
  inline static platform::Ref<ItemDicManager> instance;

  // The icon of a table item, loaded from "物品Icon/<kind folder><name>"; nullptr when the
  // index is not in the table or the sprite does not exist.
  platform::SpritePtr TryToFindItemImg(int itemIndex) const;
  // The icon of an empty equipment slot.
  platform::SpritePtr TryToFindDefaultImg(NowEquipType type) const;

  // How the reading of the table went (for the log and tests).
  const ReadResult& TableReadResult() const { return tableRead_; }

 protected:
  // Registers and reads the table; a second manager logs "重复管理器" and destroys its node.
  void Awake() override;

 private:
  ReadResult tableRead_;
};
