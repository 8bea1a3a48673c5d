#pragma once
// A scrolling area: the node is the viewport (its children are clipped to it) and Content() the
// node that moves inside it. Content is dragged by touch or mouse and moved by the mouse wheel,
// always clamped so that it never leaves a gap at the top or left, nor at the bottom or right
// while it is larger than the viewport.
//
// The content's top-left corner is placed at -Offset() from the viewport's top-left corner;
// SetContent() anchors it there (and, when only one direction scrolls, stretches it across the
// other). The viewport needs a raycast-target graphic (an Image, transparent if need be) for
// drags that start between the items.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {

class RectTransform;

class ScrollView final : public Component, public PointerHandler, public LayoutController {
 public:
  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content);
  bool Vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool h) { horizontal_ = h; }
  // Reference pixels per wheel notch.
  float WheelStep() const { return wheelStep_; }
  void SetWheelStep(float px) { wheelStep_ = px; }

  // How far the content is scrolled (reference pixels, 0 at the top / left), and the most it can.
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  Vec2 MaxOffset() const;

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e, float notches) override;
  void ApplyLayout() override;

 protected:
  void Awake() override;

 private:
  void Place();

  Ref<RectTransform> content_;
  bool vertical_ = true;
  bool horizontal_ = false;
  float wheelStep_ = 120;
  Vec2 offset_{};
};

}  // namespace platform::ui
