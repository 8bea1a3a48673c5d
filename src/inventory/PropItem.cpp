/*
 * Binds an item record to a tile and passes pointer input on it to the backpack panel, which
 * Panel() finds: a tap opens the item window, a mouse drag is begun, moved, dropped or cancelled
 * there. OnBeginDrag stores in dragging_ whether the panel accepted the drag, and the later drag
 * handlers and OnDisable act only while it is true.
 */
#include "inventory/PropItem.h"

#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemShowPanel.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ui = platform::ui;

void PropItem::InitItem(const ItemPtr& dataBase, ItemPlace place, bool /*needSetImage*/) {
  thisData = dataBase;
  if (ui::Text* name = m_name.Get()) name->SetText(dataBase ? ItemDisplayName(*dataBase) : "");
  placeType = place;
  // By now the record, name and place are already bound, even for null or a placeholder; only the
  // icon is skipped.
  if (!dataBase || dataBase->itemIndex == -1) {
    platform::Log::Error("生成方法错误");
    return;
  }
  if (ui::Image* image = m_Img.Get()) {
    image->SetSprite(ItemDicManager::instance
                         ? ItemDicManager::instance->TryToFindItemImg(dataBase->itemIndex)
                         : nullptr);
    if (ui::RectTransform* rt = image->GetRectTransform()) rt->SetSize({128, 128});
  }
}

void PropItem::InitDefault(bool isGun, ItemPlace place) {
  if (isGun) {
    thisData = std::make_shared<GunItemData>();
  } else {
    thisData = std::make_shared<ArmorItemData>();
  }
  if (ui::Text* name = m_name.Get()) name->SetText(ItemDisplayName(*thisData));
  placeType = place;
}

BackPackPanel* PropItem::Panel() const {
  if (BackPackPanel* panel = owner.Get()) return panel;
  PanelManager* manager = PanelManager::instance.Get();
  // The manager's reference has a more general type; the cast gives null if another kind of panel
  // is there.
  return manager ? dynamic_cast<BackPackPanel*>(manager->backPackPanel.Get()) : nullptr;
}

void PropItem::Start() {
  thisBtn = GetNode().GetComponent<ui::Button>();
  if (ui::Button* button = thisBtn.Get()) {
    platform::Ref<PropItem> self = this;
    button->OnClick().AddListener([self] {
      PropItem* tile = self.Get();
      BackPackPanel* panel = tile ? tile->Panel() : nullptr;
      if (panel && panel->itemShowPanel) panel->itemShowPanel->OpenShowPanel(*tile);
    });
  }
}

void PropItem::OnDisable() {
  // A tile switched off in mid-drag gets the drag cancelled.
  if (!dragging_) return;
  dragging_ = false;
  if (BackPackPanel* panel = Panel()) panel->CancelTileDrag();
}

bool PropItem::HandlesDragFrom(const ui::PointerEventData& e) const {
  return e.fromMouse && thisData && thisData->itemIndex != -1;
}

void PropItem::OnBeginDrag(const ui::PointerEventData& e) {
  BackPackPanel* panel = Panel();
  dragging_ = panel && panel->BeginTileDrag(*this, e);
}

void PropItem::OnDrag(const ui::PointerEventData& e) {
  if (!dragging_) return;
  if (BackPackPanel* panel = Panel()) panel->MoveTileDrag(e);
}

void PropItem::OnEndDrag(const ui::PointerEventData& e) {
  if (!dragging_) return;
  // Cleared before the drop: should DropTile disable this tile, OnDisable must not cancel the drag
  // as well.
  dragging_ = false;
  if (BackPackPanel* panel = Panel()) panel->DropTile(*this, e);
}
