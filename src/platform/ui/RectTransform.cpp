/*
 * Computes where UI nodes lie by walking up the node tree on each query. ResolveFrame and
 * ParentFrame call each other until they reach a canvas, or a node without a parent, and
 * ChildFrame then applies each RectTransform on the way back down. No result is stored, so a
 * change to an ancestor shows in the next query, at the cost of another walk.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

// The frame a node's parent gives it: the parent's own frame, or the canvas / default root.
detail::Frame ParentFrame(const Node& node) {
  const Node* parent = node.Parent();
  if (parent == nullptr) return {};
  return detail::ResolveFrame(*parent);
}

}  // namespace

void RectTransform::Place(Vec2 point, Vec2 offset, Vec2 size) {
  anchorMin_ = anchorMax_ = pivot_ = point;
  anchoredPosition_ = offset;
  sizeDelta_ = size;
}

// The centred pivot makes the position half the difference of the insets. With left 10 and right
// 30 in a parent 100 wide, the size is 60 and the pivot lies at 40, so the rectangle spans 10 to
// 70.
void RectTransform::Stretch(Insets insets) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
  anchoredPosition_ = {(insets.left - insets.right) * 0.5f, (insets.top - insets.bottom) * 0.5f};
}

Vec2 RectTransform::Size() const {
  return LocalRect().Size();
}

// Solves the size rule for sizeDelta using the parent's size now. With anchors 0 to 1 and a parent
// 1000 wide, 800 is stored as -200, so the width changes if the parent is resized later.
void RectTransform::SetSize(Vec2 size) {
  const Vec2 parent = ParentFrame(GetNode()).size;
  sizeDelta_ = size - Mul(anchorMax_ - anchorMin_, parent);
}

Rect RectTransform::LocalRect() const {
  const Vec2 parent = ParentFrame(GetNode()).size;
  const Vec2 size = Mul(anchorMax_ - anchorMin_, parent) + sizeDelta_;
  const Vec2 pivotPoint = Mul(Lerp(anchorMin_, anchorMax_, pivot_), parent) + anchoredPosition_;
  const Vec2 min = pivotPoint - Mul(pivot_, size);
  return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::WorldRect() const {
  return detail::ResolveFrame(GetNode()).CanvasRect();
}

// A frame's own origin is its top-left corner, hence the shift by the pivot: with size 200 x 100
// and a centred pivot, that corner becomes (-100, -50).
Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
  const detail::Frame f = detail::ResolveFrame(GetNode());
  return f.ToLocal(canvasPoint) - Mul(pivot_, f.size);
}

Vec2 RectTransform::LocalToCanvas(Vec2 local) const {
  const detail::Frame f = detail::ResolveFrame(GetNode());
  return f.ToCanvas(local + Mul(pivot_, f.size));
}

Canvas* RectTransform::GetCanvas() const {
  for (const Node* n = &GetNode(); n != nullptr; n = n->Parent()) {
    if (Canvas* c = n->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

namespace detail {

Vec2 Frame::ToLocal(Vec2 canvas) const {
  // A zero scale would divide by zero, so that axis is treated as unscaled.
  const float sx = scale.x != 0 ? scale.x : 1.0f;
  const float sy = scale.y != 0 ? scale.y : 1.0f;
  return {(canvas.x - offset.x) / sx, (canvas.y - offset.y) / sy};
}

Frame ChildFrame(const Frame& parent, const RectTransform& rt, bool withFeedback) {
  const Vec2 p = parent.size;
  const Vec2 size = Mul(rt.AnchorMax() - rt.AnchorMin(), p) + rt.SizeDelta();
  const Vec2 pivotPoint =
      Mul(Lerp(rt.AnchorMin(), rt.AnchorMax(), rt.Pivot()), p) + rt.AnchoredPosition();
  Vec2 s = rt.Scale();
  // local -> parent space: pivotPoint + (local - pivot * size) * s; then the parent's frame.
  Vec2 inParent = pivotPoint - Mul(Mul(rt.Pivot(), size), s);
  if (withFeedback) {
    // The pressed shrink is about the rectangle's centre whatever its pivot: a button placed by
    // its corner must not slide toward that corner while held.
    const Vec2 feedback = rt.FeedbackScale();
    // With a top-left pivot, size 100 and feedback 0.9, the centre stays at 50 and the rectangle
    // spans 5 to 95.
    const Vec2 centre = inParent + Mul(size, s) * 0.5f;
    inParent = centre + Mul(inParent - centre, feedback);
    s = Mul(s, feedback);
  }
  Frame f;
  f.size = size;
  f.offset = parent.ToCanvas(inParent);
  f.scale = Mul(s, parent.scale);
  return f;
}

Frame ResolveFrame(const Node& node) {
  if (const Canvas* canvas = node.GetComponent<Canvas>()) {
    Frame f;
    f.size = canvas->Size();
    return f;
  }
  const Frame parent = ParentFrame(node);
  if (const RectTransform* rt = node.GetComponent<RectTransform>()) return ChildFrame(parent, *rt);
  return parent;
}

}  // namespace detail

}  // namespace platform::ui
