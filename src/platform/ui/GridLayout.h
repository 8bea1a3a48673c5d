#pragma once
// Lays out the active children of its node (those with a RectTransform) in a grid of fixed
// columns, row by row in child order: each child gets the cell size and is placed from the top
// margin down. Inactive children take no cell. Runs before input and drawing (see
// LayoutController), and at once through Apply().

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {

enum class GridAlign { UpperLeft, UpperCenter };

class GridLayout final : public Component, public LayoutController {
 public:
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }
  // Reference pixels.
  Vec2 CellSize() const { return cellSize_; }
  void SetCellSize(Vec2 size) { cellSize_ = size; }
  Vec2 Spacing() const { return spacing_; }
  void SetSpacing(Vec2 spacing) { spacing_ = spacing; }
  float TopMargin() const { return top_; }
  void SetTopMargin(float top) { top_ = top; }
  float LeftMargin() const { return left_; }
  void SetLeftMargin(float left) { left_ = left; }
  GridAlign Alignment() const { return align_; }
  void SetAlignment(GridAlign a) { align_ = a; }
  // Also sets the node's own height to the rows' height (top margin + rows, no margin below).
  bool FitHeight() const { return fitHeight_; }
  void SetFitHeight(bool fit) { fitHeight_ = fit; }

  // The top-left corner of cell `index`, in the node's own space (reference pixels).
  Vec2 CellPosition(int index) const;
  // Top margin plus `count` rows of cells and the spacing between them.
  float HeightFor(int count) const;
  // Number of children that take a cell now.
  int LaidOutCount() const;

  // Lays the children out now.
  void Apply();
  void ApplyLayout() override { Apply(); }

 private:
  int columns_ = 4;
  Vec2 cellSize_{128, 128};
  Vec2 spacing_{16, 16};
  float top_ = 0;
  float left_ = 0;
  GridAlign align_ = GridAlign::UpperLeft;
  bool fitHeight_ = false;
};

}  // namespace platform::ui
