#pragma once
// The rectangle of a UI node, laid out inside the rectangle of its parent node.
//
// All values are reference pixels (see Canvas.h), y downwards. Anchors are fractions of the
// parent's rectangle ((0, 0) its top-left corner, (1, 1) its bottom-right corner); the pivot is a
// fraction of this rectangle. Layout follows the usual anchored-rectangle rules:
//   - the rectangle's size is (anchorMax - anchorMin) * parent size + sizeDelta, so with both
//     anchors at one point sizeDelta is the size, and with anchors (0,0)-(1,1) it is the amount
//     by which the rectangle is larger than its parent;
//   - the pivot lies at anchoredPosition from the point between the anchors chosen by the pivot.
// Scale (1 by default) shrinks or grows the rectangle and everything under it about the pivot.
// A node under a canvas without a RectTransform takes its parent's rectangle unchanged.

#include "platform/scene/Component.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 a) { anchorMin_ = a; }
  void SetAnchorMax(Vec2 a) { anchorMax_ = a; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { pivot_ = p; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
  Vec2 Scale() const { return scale_; }
  void SetScale(Vec2 s) { scale_ = s; }

  // A rectangle of fixed size: anchors and pivot both at `point` of the parent (for example
  // (0, 1) for the bottom-left corner), its pivot at `offset` from there.
  void Place(Vec2 point, Vec2 offset, Vec2 size);
  // Fills the parent, less `insets`.
  void Stretch(Insets insets = {});

  // The actual size, in this node's own (unscaled) units.
  Vec2 Size() const;
  // Sets sizeDelta so that the actual size becomes `size` under the current anchors.
  void SetSize(Vec2 size);
  void SetWidth(float w) { SetSize({w, Size().y}); }
  void SetHeight(float h) { SetSize({Size().x, h}); }

  // The rectangle in the parent's own space (origin at the parent rectangle's top-left), before
  // this node's scale.
  Rect LocalRect() const;
  // The rectangle on the canvas, after every scale up the chain.
  Rect WorldRect() const;
  bool ContainsCanvasPoint(Vec2 canvasPoint) const { return WorldRect().Contains(canvasPoint); }
  // A canvas point in this node's own units, relative to its pivot; and back.
  Vec2 CanvasToLocal(Vec2 canvasPoint) const;
  Vec2 LocalToCanvas(Vec2 local) const;

  // Children are drawn and hit only inside this rectangle (a scroll view's viewport).
  bool ClipsChildren() const { return clipChildren_; }
  void SetClipChildren(bool clip) { clipChildren_ = clip; }

  // Multiplied into the scale by the widget itself (a button shrinks while held) so that it does
  // not fight with a scale the game sets.
  Vec2 FeedbackScale() const { return feedbackScale_; }
  void SetFeedbackScale(Vec2 s) { feedbackScale_ = s; }

  // The nearest canvas at or above this node, or nullptr.
  Canvas* GetCanvas() const;

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  Vec2 scale_{1, 1};
  Vec2 feedbackScale_{1, 1};
  bool clipChildren_ = false;
};

namespace detail {

// Where a node's own space lies on the canvas: canvas = offset + local * scale, and the size of
// its unscaled rectangle.
struct Frame {
  Vec2 size{1920, 1080};
  Vec2 offset{};
  Vec2 scale{1, 1};
  Rect CanvasRect() const { return {offset.x, offset.y, size.x * scale.x, size.y * scale.y}; }
  Vec2 ToCanvas(Vec2 local) const {
    return {offset.x + local.x * scale.x, offset.y + local.y * scale.y};
  }
  Vec2 ToLocal(Vec2 canvas) const;
};

// The frame of a child with rectangle `rt` inside the frame of its parent. The feedback scale
// (a held button's shrink) is only for the eye: it counts when drawing, not for hits or queries.
Frame ChildFrame(const Frame& parent, const RectTransform& rt, bool withFeedback = false);
// The frame of `node` (walks up to its canvas).
Frame ResolveFrame(const Node& node);

}  // namespace detail

}  // namespace platform::ui
