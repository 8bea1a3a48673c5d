/*
 * Binds a slot's tile through PropItem, then, if asked and the record is no placeholder, replaces
 * the 128 x 128 icon size with the sprite's own.
 */
#include "inventory/NowUsePropItem.h"

#include "platform/ui/Image.h"

void NowUsePropItem::InitItem(const ItemPtr& dataBase, ItemPlace place, bool needSetImage) {
  PropItem::InitItem(dataBase, place, false);
  if (needSetImage && dataBase && dataBase->itemIndex != -1) {
    if (platform::ui::Image* image = m_Img.Get()) image->SetNativeSize();
  }
}

void NowUsePropItem::InitDefault(bool isGun, ItemPlace place) {
  PropItem::InitDefault(isGun, place);
}
