#pragma once
// The details of the item under the mouse: a small window beside the pointer with the same
// content as the item window's details (PropShowBase), and no buttons. It takes no pointer
// events, so it never hides a tile from the mouse.

#include "inventory/PropShowBase.h"
#include "platform/scene/Math.h"

class ItemDetailsTip final : public PropShowBase {
 public:
  static constexpr platform::Vec2 kSize{960, 410};

  // Shows `item`'s details next to canvas point `near` (kept inside the canvas).
  void ShowFor(const ItemDataBase& item, platform::Vec2 near);
  void Hide();
  bool Showing() const;
  // The record shown (to avoid filling the window again every frame).
  const ItemDataBase* ShownItem() const { return shown_; }

  static ItemDetailsTip& Build(platform::Node& parent);

 private:
  const ItemDataBase* shown_ = nullptr;
};
