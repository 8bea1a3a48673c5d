/*
 * Fills and places a floating box of item details near a given point, within the canvas. Build
 * makes it once, hidden; ShowFor then refills, raises and moves it, and Hide puts it away.
 */
#include "inventory/ItemDetailsTip.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

void ItemDetailsTip::ShowFor(const ItemDataBase& item, platform::Vec2 near) {
  // Compared by address, so repeated calls for one item only move the box; Hide clears the
  // pointer, which makes the next ShowFor refill it.
  if (shown_ != &item) {
    OpenShow(item);
    shown_ = &item;
  }
  GetNode().SetActive(true);
  GetNode().SetAsLastSibling();
  ui::RectTransform* rt = GetNode().GetComponent<ui::RectTransform>();
  if (!rt) return;
  platform::Vec2 canvas = ui::Canvas::kReferenceSize;
  if (ui::Canvas* c = rt->GetCanvas()) canvas = c->Size();
  // Right of and below the pointer, or on the other side where it would leave the screen.
  platform::Vec2 at{near.x + 28, near.y + 28};
  if (at.x + kSize.x > canvas.x) at.x = near.x - 28 - kSize.x;
  // Vertically the box slides up to rest on the bottom edge instead of flipping as it does
  // sideways.
  if (at.y + kSize.y > canvas.y) at.y = canvas.y - kSize.y;
  at.x = std::max(0.0f, at.x);
  at.y = std::max(0.0f, at.y);
  rt->Place(ui::anchor::kTopLeft, at, kSize);
}

void ItemDetailsTip::Hide() {
  shown_ = nullptr;
  if (GetNode().ActiveSelf()) GetNode().SetActive(false);
}

bool ItemDetailsTip::Showing() const {
  return GetNode().ActiveInHierarchy();
}

ItemDetailsTip& ItemDetailsTip::Build(platform::Node& parent) {
  ui::Image& box = ui::AddPanel(parent, "DetailsTip", ui::anchor::kTopLeft, {0, 0}, kSize);
  // Keeps the box from taking pointer hits meant for what lies under it.
  box.SetRaycastTarget(false);
  box.SetColor(ui::style::kPanelRaised);
  box.SetOutline(ui::style::kAccent, 3);
  auto* tip = box.GetNode().AddComponent<ItemDetailsTip>();
  ui::RectTransform& details =
      ui::AddRect(box.GetNode(), "Details", ui::anchor::kTopLeft, {30, 30}, {900, 420});
  tip->BuildDetails(details.GetNode());
  box.GetNode().SetActive(false);
  return *tip;
}
