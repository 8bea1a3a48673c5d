/*
 * Places children by counting those that are active and have a RectTransform, and turning each
 * count into a column and row. The same count then sets the node's height when fitting is on.
 * Nothing is cached, so changed settings or children show only after the next Apply().
 */
#include "platform/ui/GridLayout.h"

#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

Vec2 GridLayout::CellPosition(int index) const {
  const int col = index % columns_, row = index / columns_;
  float x0 = left_;
  if (align_ == GridAlign::UpperCenter) {
    const RectTransform* own = GetNode().GetComponent<RectTransform>();
    const float width = own ? own->Size().x : 0;
    // Centres a full row and ignores left_: width 600 with four 128 cells and 16 gaps gives (600 -
    // 560) / 2 = 20. A part-filled last row starts there too.
    const float rowWidth = columns_ * cellSize_.x + (columns_ - 1) * spacing_.x;
    x0 = (width - rowWidth) * 0.5f;
  }
  return {x0 + col * (cellSize_.x + spacing_.x), top_ + row * (cellSize_.y + spacing_.y)};
}

float GridLayout::HeightFor(int count) const {
  // Rounds up: 5 children in 4 columns make 2 rows.
  const int rows = (count + columns_ - 1) / columns_;
  return top_ + rows * cellSize_.y + (rows > 0 ? (rows - 1) * spacing_.y : 0);
}

int GridLayout::LaidOutCount() const {
  int n = 0;
  for (const auto& child : GetNode().Children()) {
    if (child->ActiveSelf() && child->GetComponent<RectTransform>()) ++n;
  }
  return n;
}

void GridLayout::Apply() {
  int index = 0;
  for (const auto& child : GetNode().Children()) {
    if (!child->ActiveSelf()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    const Vec2 p = CellPosition(index++);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(cellSize_);
    // The anchored position locates the pivot, so a 0.5 pivot in a 128 cell adds 64.
    rt->SetAnchoredPosition(p + Vec2{rt->Pivot().x * cellSize_.x, rt->Pivot().y * cellSize_.y});
  }
  if (fitHeight_) {
    if (RectTransform* own = GetNode().GetComponent<RectTransform>())
      own->SetHeight(HeightFor(index));
  }
}

}  // namespace platform::ui
