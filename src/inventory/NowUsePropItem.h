#pragma once
// The tile of one equipment slot: a PropItem that also knows which slot it stands for. Its icon
// is the slot's own image, which takes the sprite's own size where the slot asks for it.

#include "inventory/PropItem.h"

class NowUsePropItem final : public PropItem {
 public:
  NowEquipType equipType = NowEquipType::主武器;  // the slot (set when the panel is built)

  // PropItem::InitItem without its size, then, if `needSetImage`, the icon at the sprite's
  // own pixel size.
  void InitItem(const ItemPtr& dataBase, ItemPlace place, bool needSetImage) override;
  void InitDefault(bool isGun, ItemPlace place) override;
};
