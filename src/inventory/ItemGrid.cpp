/*
 * Shows a list of records through a pool of tiles that are bound to other records as the view
 * scrolls. Show, Refresh and the layout pass call Bind, which sets the node's height, works out a
 * window of list positions from the scroll offset and gives each position a slot. A slot remembers
 * the position and record it was last bound to, so a pass in which nothing changed initialises no
 * tile again. The lookups read the same slots and so see what the last Bind left.
 */
#include "inventory/ItemGrid.h"

#include <algorithm>
#include <cmath>

#include "inventory/PropItem.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace ui = platform::ui;

void ItemGrid::Show(const std::vector<ItemPtr>* list) {
  list_ = list;
  // Reset before Bind, because Bind reads the offset to choose the first row.
  if (ui::ScrollView* view = scroll.Get()) view->SetOffset({0, 0});
  firstRow_ = -1;
  Bind(true);
}

void ItemGrid::Refresh() {
  Bind(false);
}

float ItemGrid::HeightFor(int count) const {
  const int c = std::max(1, columns);
  // Rounds up to whole rows: 11 records in 5 columns give (11 + 4) / 5 = 3 rows, and with the
  // default sizes a height of 3 * 200 + 16 = 616.
  const int rows = (count + c - 1) / c;
  return static_cast<float>(rows) * (spacing.y + cellSize.y) + topMargin;
}

int ItemGrid::PoolSize() const {
  const int size = list_ ? static_cast<int>(list_->size()) : 0;
  const ui::ScrollView* view = scroll.Get();
  const ui::RectTransform* viewport =
      view ? view->GetNode().GetComponent<ui::RectTransform>() : nullptr;
  if (!viewport) return size;
  const float rowH = cellSize.y + spacing.y;
  // A viewport 600 high with rows of 200 gives 3 + 1 = 4 rows, so 20 tiles at 5 columns.
  const int rows = static_cast<int>(std::ceil(viewport->Size().y / rowH)) + 1;
  return std::min(size, rows * std::max(1, columns));
}

PropItem* ItemGrid::MakeTile() {
  if (!makeTile) return nullptr;
  ++made_;
  PropItem& tile = makeTile(GetNode());
  if (ui::RectTransform* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(cellSize);
  }
  return &tile;
}

void ItemGrid::Bind(bool force) {
  const int size = list_ ? static_cast<int>(list_->size()) : 0;
  if (ui::RectTransform* own = GetNode().GetComponent<ui::RectTransform>()) {
    const float height = HeightFor(size);
    if (own->Size().y != height) own->SetHeight(height);
  }
  const int c = std::max(1, columns);
  int first = 0;
  if (const ui::ScrollView* view = scroll.Get()) {
    const float rowH = cellSize.y + spacing.y;
    const float top = std::max(0.0f, view->Offset().y - topMargin);
    first = static_cast<int>(top / rowH) * c;
  }
  const int pool = PoolSize();
  if (pool > static_cast<int>(slots_.size())) {
    slots_.resize(static_cast<std::size_t>(pool));
    force = true;
  }
  // The pool size is the divisor that maps positions to slots, so a new size moves positions to
  // other slots and every tile is bound afresh.
  if (pool != boundCount_) force = true;
  boundCount_ = pool;
  first = std::clamp(first, 0, std::max(0, size - pool));
  first -= first % c;
  if (first / c != firstRow_) firstRow_ = first / c;

  // Which slot shows list position j: j % pool, so that a scroll by one row rebinds one row.
  for (int s = 0; s < static_cast<int>(slots_.size()); ++s) {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    // Slots beyond the pool keep their hidden tile for when the pool grows again. Skipping them
    // here also keeps the remainder below from dividing by zero when the list is empty.
    if (s >= pool) {
      if (slot.tile && slot.tile->GetNode().ActiveSelf()) slot.tile->GetNode().SetActive(false);
      slot.index = -1;
      slot.record = nullptr;
      continue;
    }
    // The list position in the window [first, first + pool) that falls on this slot.
    int j = first + ((s - first % pool) % pool + pool) % pool;
    // With first = 10 and pool = 20, slot 3 gets j = 10 + 13 = 23, and 23 % 20 is 3 again. The
    // added pool is needed because 3 - 10 is negative and so is its remainder.
    if (j >= size) j = -1;
    if (!slot.tile) {
      slot.tile = MakeTile();
      slot.index = -1;
      slot.record = nullptr;
      if (!slot.tile) continue;
    }
    PropItem& tile = *slot.tile;
    if (j < 0) {
      if (tile.GetNode().ActiveSelf()) tile.GetNode().SetActive(false);
      slot.index = -1;
      slot.record = nullptr;
      continue;
    }
    const ItemPtr& record = (*list_)[static_cast<std::size_t>(j)];
    if (force || slot.index != j || slot.record != record.get() || tile.thisData != record) {
      tile.InitItem(record, place, true);
      slot.index = j;
      slot.record = record.get();
      if (ui::RectTransform* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
        const int row = j / c, col = j % c;
        rt->SetAnchoredPosition({leftMargin + static_cast<float>(col) * (cellSize.x + spacing.x),
                                 topMargin + static_cast<float>(row) * (cellSize.y + spacing.y)});
      }
    }
    if (!tile.GetNode().ActiveSelf()) tile.GetNode().SetActive(true);
  }
}

int ItemGrid::TileCount() const {
  int n = 0;
  for (const Slot& slot : slots_) {
    if (slot.tile && slot.index >= 0 && slot.tile->GetNode().ActiveSelf()) ++n;
  }
  return n;
}

std::vector<PropItem*> ItemGrid::Tiles() const {
  std::vector<std::pair<int, PropItem*>> bound;
  for (const Slot& slot : slots_) {
    if (slot.tile && slot.index >= 0 && slot.tile->GetNode().ActiveSelf())
      bound.emplace_back(slot.index, slot.tile.Get());
  }
  // Slots hold positions in a rotated order once the view has scrolled, hence the sort by
  // position.
  std::sort(bound.begin(), bound.end());
  std::vector<PropItem*> tiles;
  tiles.reserve(bound.size());
  for (const auto& [index, tile] : bound) tiles.push_back(tile);
  return tiles;
}

PropItem* ItemGrid::TileOf(const ItemDataBase* record) const {
  for (const Slot& slot : slots_) {
    if (slot.tile && slot.index >= 0 && slot.record == record) return slot.tile.Get();
  }
  return nullptr;
}

void ItemGrid::ScrollTo(int index) {
  ui::ScrollView* view = scroll.Get();
  const ui::RectTransform* viewport =
      view ? view->GetNode().GetComponent<ui::RectTransform>() : nullptr;
  if (!viewport || index < 0) return;
  const float rowH = cellSize.y + spacing.y;
  const float top = topMargin + static_cast<float>(index / std::max(1, columns)) * rowH;
  const float bottom = top + cellSize.y;
  float offset = view->Offset().y;
  // With default sizes, index 12 has its top at 16 + 2 * 200 = 416, so an offset of 500 becomes
  // 400. Index 17 ends at 800, so a viewport of 600 at offset 0 moves to 216.
  if (top < offset) offset = top - topMargin;
  if (bottom > offset + viewport->Size().y) offset = bottom - viewport->Size().y + spacing.y;
  if (offset != view->Offset().y) {
    view->SetOffset({view->Offset().x, offset});
    Bind(false);
  }
}

void ItemGrid::KeepFocusInSight() {
  if (!scroll) return;
  // Only while the keys or the pad move the focus: a wheel or a finger scrolls freely.
  const ui::EventSystem& events = ui::EventSystem::Of(GetWorld());
  const ui::Button* focused = events.Focused();
  if (!focused || !events.FocusVisible()) return;
  for (const Slot& slot : slots_) {
    if (slot.index >= 0 && slot.tile && &slot.tile->GetNode() == &focused->GetNode()) {
      ScrollTo(slot.index);
      return;
    }
  }
}

void ItemGrid::ApplyLayout() {
  // Binding comes first, so that the focused tile is looked up by its current position.
  Bind(false);
  KeepFocusInSight();
}
