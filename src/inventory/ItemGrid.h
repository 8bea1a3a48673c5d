#pragma once
// A grid of item tiles showing one list of the game state or of a container, in list order,
// `columns` tiles a row from the top margin down. The grid reuses its tiles: a grid inside a
// scroll view keeps tiles only for the rows that can be seen (plus one), and binds them to other
// records as the view scrolls, so a warehouse of thousands of items opens and scrolls as fast as
// one of ten; a grid without a scroll view has one tile per record. Its node's height is always
// that of every row: ceil(n / columns) * (cell height + spacing) + top margin.
//
// The grid never owns or changes the list; after the list changed, Refresh() (the panel calls
// it after each of its list edits). Tiles are made by `makeTile` under the grid's node.

#include <functional>
#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {
class ScrollView;
}
class PropItem;

class ItemGrid final : public platform::Component, public platform::ui::LayoutController {
 public:
  int columns = 5;
  platform::Vec2 cellSize{150, 184};  // reference pixels
  platform::Vec2 spacing{16, 16};
  float topMargin = 16;
  float leftMargin = 0;
  ItemPlace place = ItemPlace::背包;
  // Builds one tile under `parent` (the grid's node).
  std::function<PropItem&(platform::Node& parent)> makeTile;
  // The scroll view the grid's node is the content of; unset: every record has a tile.
  platform::Ref<platform::ui::ScrollView> scroll;

  // Shows `list` (nullptr: nothing), from its first row.
  void Show(const std::vector<ItemPtr>* list);
  // Binds the tiles again to what the list holds now (after an edit of the list).
  void Refresh();
  const std::vector<ItemPtr>* List() const { return list_; }

  // Height of the grid's node for `count` records.
  float HeightFor(int count) const;
  // Tiles bound to a record now (the visible ones in a scrolled grid).
  int TileCount() const;
  // The active tiles, in list order.
  std::vector<PropItem*> Tiles() const;
  // Calls `f(PropItem&)` for every tile bound to a record, in no particular order, allocating
  // nothing (for work done every frame).
  template <class F>
  void ForEachTile(F&& f) const {
    for (const Slot& slot : slots_) {
      if (PropItem* tile = slot.tile.Get(); tile && slot.index >= 0) f(*tile);
    }
  }
  // The tile bound to `record`, or nullptr (not in the list, or scrolled out of sight).
  PropItem* TileOf(const ItemDataBase* record) const;
  // Scrolls so that the row of list position `index` can be seen.
  void ScrollTo(int index);
  // Tiles ever made (tests and benchmarks watch that scrolling makes none).
  int TilesMade() const { return made_; }

  // Binds tiles to the rows that can now be seen; keeps a focused tile in sight.
  void ApplyLayout() override;

 private:
  struct Slot {
    platform::Ref<PropItem> tile;
    int index = -1;  // list position shown
    const ItemDataBase* record = nullptr;
  };
  void Bind(bool force);
  int PoolSize() const;
  PropItem* MakeTile();
  void KeepFocusInSight();

  const std::vector<ItemPtr>* list_ = nullptr;
  std::vector<Slot> slots_;
  int firstRow_ = -1;
  int boundCount_ = -1;
  int made_ = 0;
};
