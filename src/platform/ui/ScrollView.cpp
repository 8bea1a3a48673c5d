/*
 * Scrolls by moving the content's anchored position to minus the offset. Drags, wheel notches,
 * SetOffset and the layout pass all end in Place, which clamps the offset first.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void ScrollView::Awake() {
  if (RectTransform* rt = GetNode().GetComponent<RectTransform>()) rt->SetClipChildren(true);
}

void ScrollView::SetContent(RectTransform* content) {
  content_ = content;
  if (!content) return;
  // Read before the anchors change, since they decide what sizeDelta means. The direction flags
  // are also read only here, so set them before the content.
  const Vec2 size = content->Size();
  content->SetPivot({0, 0});
  if (vertical_ && !horizontal_) {
    content->SetAnchors({0, 0}, {1, 0});
    content->SetSizeDelta({0, size.y});
  } else if (horizontal_ && !vertical_) {
    content->SetAnchors({0, 0}, {0, 1});
    content->SetSizeDelta({size.x, 0});
  } else {
    content->SetAnchors({0, 0}, {0, 0});
    content->SetSizeDelta(size);
  }
  Place();
}

Vec2 ScrollView::MaxOffset() const {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = GetNode().GetComponent<RectTransform>();
  if (!content || !viewport) return {};
  const Vec2 c = content->Size(), v = viewport->Size();
  // Content 1000 high in a viewport of 600 can scroll 400; smaller content gives 0 and stays at
  // the top.
  return {horizontal_ ? std::max(0.0f, c.x - v.x) : 0.0f,
          vertical_ ? std::max(0.0f, c.y - v.y) : 0.0f};
}

void ScrollView::SetOffset(Vec2 offset) {
  offset_ = offset;
  Place();
}

void ScrollView::Place() {
  const Vec2 max = MaxOffset();
  offset_.x = std::clamp(offset_.x, 0.0f, max.x);
  offset_.y = std::clamp(offset_.y, 0.0f, max.y);
  if (RectTransform* content = content_.Get()) content->SetAnchoredPosition(-offset_);
}

void ScrollView::OnDrag(const PointerEventData& e) {
  // The content follows the finger.
  SetOffset(offset_ - Vec2{horizontal_ ? e.delta.x : 0.0f, vertical_ ? e.delta.y : 0.0f});
}

void ScrollView::OnScroll(const PointerEventData&, float notches) {
  // Away from the user shows what is above.
  if (vertical_) {
    SetOffset(offset_ - Vec2{0, notches * wheelStep_});
  } else if (horizontal_) {
    SetOffset(offset_ - Vec2{notches * wheelStep_, 0});
  }
}

void ScrollView::ApplyLayout() {
  if (RectTransform* rt = GetNode().GetComponent<RectTransform>()) rt->SetClipChildren(true);
  // Clamps again on each layout pass, so an offset left too large by shrunken content is pulled
  // back.
  Place();
}

}  // namespace platform::ui
