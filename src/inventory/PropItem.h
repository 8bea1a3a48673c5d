#pragma once
// The tile of one item in a grid of the backpack panel: the item's icon and name, the record it
// shows (owned by the list or slot it stands for, never by the tile) and where that lies.
// Tapping it opens the backpack panel's item window with this tile (no click sound: tiles play
// none). With the mouse a tile can also be dragged onto a grid or an equipment slot, where it
// does what the item window's button for that place would do (see BackPackPanel::DropTile).
//
// Tiles are made by the panel's grids (ItemGrid), which reuse them: InitItem binds a tile to
// another record when the grid scrolls or its list changes.

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class BackPackPanel;

class PropItem : public platform::Component, public platform::ui::PointerHandler {
 public:
  platform::Ref<platform::ui::Image> m_Img;  // the item's icon
  platform::Ref<platform::ui::Text> m_name;  // the item's name
  ItemPtr thisData;                          // the item shown (the holder's own record)
  ItemPlace placeType = ItemPlace::背包;
  platform::Ref<platform::ui::Button> thisBtn;  // the tile's own button, taken when it starts
  // The panel whose item window a tap opens (the panel manager's backpack panel when unset).
  platform::Ref<BackPackPanel> owner;

  // Shows `dataBase` (the record itself) lying at `place`: its name, and its icon at 128 x 128.
  // The empty-slot placeholder (index -1) logs "生成方法错误" and leaves the icon as it was.
  // `needSetImage` is for the slot tiles.
  virtual void InitItem(const ItemPtr& dataBase, ItemPlace place, bool needSetImage);
  // Shows a fresh placeholder of an empty slot (the weapon one if `isGun`, else the armour one):
  // its name and place; the icon is left to the panel.
  virtual void InitDefault(bool isGun, ItemPlace place);

  // The panel a tap opens the item window of.
  BackPackPanel* Panel() const;

  // Desktop drag and drop: only the mouse drags a tile (a finger scrolls the grid under it).
  bool HandlesDragFrom(const platform::ui::PointerEventData& e) const override;
  void OnBeginDrag(const platform::ui::PointerEventData& e) override;
  void OnDrag(const platform::ui::PointerEventData& e) override;
  void OnEndDrag(const platform::ui::PointerEventData& e) override;

 protected:
  // Takes the button of its own node and registers the tap.
  void Start() override;
  void OnDisable() override;

 private:
  bool dragging_ = false;
};
