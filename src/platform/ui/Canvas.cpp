#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/render/DrawLayer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Painter.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"

namespace platform::ui {

namespace {

using detail::Frame;

bool Usable(const Component& c) {
  return c.Alive() && c.Enabled();
}

// The frame of `child` inside `parent`'s frame (nested canvases are drawn on their own).
Frame ChildOf(const Frame& parent, const Node& child, bool withFeedback = false) {
  if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
    return detail::ChildFrame(parent, *rt, withFeedback);
  }
  return parent;
}

bool IsNestedCanvas(const Node& node) {
  return node.GetComponent<Canvas>() != nullptr;
}

// The focus ring around the focused button, or the hover ring around the one under the mouse.
void DrawRing(const Node& node, const Rect& rect, const Node* focusRing, detail::Painter& painter) {
  const bool focused = &node == focusRing;
  const Button* button = focused ? nullptr : node.GetComponent<Button>();
  if (!focused && !(button && button->IsHovered())) return;
  const float width = focused ? style::kFocusRingWidth : style::kHoverRingWidth;
  const float grow = focused ? style::kFocusRingGap + width : width;
  const Rect ring{rect.x - grow, rect.y - grow, rect.w + 2 * grow, rect.h + 2 * grow};
  float corner = style::kCorner;
  if (const auto* image = node.GetComponent<Image>()) corner = image->CornerRadius();
  painter.StrokeRounded(ring, corner + grow, width,
                        focused ? style::kFocusRing : style::kHoverRing);
}

void DrawNode(const Node& node, const Frame& frame, detail::Painter& painter,
              const Node* focusRing) {
  const Rect rect = frame.CanvasRect();
  for (const auto& c : node.Components()) {
    if (!Usable(*c)) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) g->Render(painter, rect);
  }
  const RectTransform* rt = node.GetComponent<RectTransform>();
  const bool clip = rt && rt->ClipsChildren();
  if (clip) painter.PushClip(rect);
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf() || IsNestedCanvas(*child)) continue;
    DrawNode(*child, ChildOf(frame, *child, true), painter, focusRing);
  }
  if (clip) painter.PopClip();
  DrawRing(node, rect, focusRing, painter);
}

void RaycastNode(const Node& node, const Frame& frame, Vec2 point, Graphic*& best) {
  const Rect rect = frame.CanvasRect();
  for (const auto& c : node.Components()) {
    if (!Usable(*c)) continue;
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->RaycastTarget() && g->HitTest(rect, point)) best = g;
  }
  const RectTransform* rt = node.GetComponent<RectTransform>();
  // What a clipping parent cuts away cannot be hit either.
  if (rt && rt->ClipsChildren() && !rect.Contains(point)) return;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf() || IsNestedCanvas(*child)) continue;
    RaycastNode(*child, ChildOf(frame, *child), point, best);
  }
}

void LayoutNode(const Node& node) {
  for (const auto& child : node.Children()) {
    if (child->ActiveSelf() && !IsNestedCanvas(*child)) LayoutNode(*child);
  }
  for (const auto& c : node.Components()) {
    if (!Usable(*c)) continue;
    if (auto* l = dynamic_cast<LayoutController*>(c.get())) l->ApplyLayout();
  }
}

}  // namespace

class Canvas::Layer_ final : public DrawLayer {
 public:
  explicit Layer_(Canvas& canvas) : canvas_(canvas) {}
  void Draw(const DrawContext& context) override {
    if (!canvas_.IsActiveAndEnabled() || !context.renderer) return;
    canvas_.SetScreenSize({static_cast<float>(context.width), static_cast<float>(context.height)});
    canvas_.UpdateLayout();
    const Rect screen = canvas_.ScreenRect();
    detail::Painter painter(context, canvas_.ScaleFactor(), screen.Min(), shapes_);
    Frame root;
    root.size = canvas_.Size();
    DrawNode(canvas_.GetNode(), root, painter, EventSystem::Of(canvas_.GetWorld()).FocusRingNode());
  }
  int Order() const override { return canvas_.SortOrder(); }
  Renderer* registeredWith = nullptr;

 private:
  Canvas& canvas_;
  detail::ShapeCache shapes_;
};

Canvas::Canvas() : layer_(std::make_unique<Layer_>(*this)) {}

Canvas::~Canvas() = default;

void Canvas::SetReferenceSize(Vec2 size) {
  if (size.x > 0 && size.y > 0) referenceSize_ = size;
}

namespace {
struct Mapping {
  float scale;
  Vec2 origin;  // output pixel of canvas (0, 0)
  Vec2 size;    // canvas size, reference pixels
};

Mapping Map(Vec2 screen, Insets safe, Vec2 reference, ScaleMode mode) {
  const float safeW = std::max(screen.x - safe.left - safe.right, 1.0f);
  const float safeH = std::max(screen.y - safe.top - safe.bottom, 1.0f);
  const float scale = std::min(safeW / reference.x, safeH / reference.y);
  Mapping m{scale, {safe.left, safe.top}, {safeW / scale, safeH / scale}};
  if (mode == ScaleMode::Fit) {
    m.size = reference;
    m.origin = {safe.left + (safeW - reference.x * scale) * 0.5f,
                safe.top + (safeH - reference.y * scale) * 0.5f};
  }
  return m;
}
}  // namespace

Vec2 Canvas::Size() const {
  return Map(screenSize_, safeArea_, referenceSize_, scaleMode_).size;
}

float Canvas::ScaleFactor() const {
  return Map(screenSize_, safeArea_, referenceSize_, scaleMode_).scale;
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  const Mapping m = Map(screenSize_, safeArea_, referenceSize_, scaleMode_);
  return (screen - m.origin) / m.scale;
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
  const Mapping m = Map(screenSize_, safeArea_, referenceSize_, scaleMode_);
  return m.origin + canvas * m.scale;
}

Rect Canvas::ScreenRect() const {
  const Mapping m = Map(screenSize_, safeArea_, referenceSize_, scaleMode_);
  return {m.origin.x, m.origin.y, m.size.x * m.scale, m.size.y * m.scale};
}

Graphic* Canvas::Raycast(Vec2 canvasPoint) const {
  if (!IsActiveAndEnabled()) return nullptr;
  Graphic* best = nullptr;
  Frame root;
  root.size = Size();
  RaycastNode(GetNode(), root, canvasPoint, best);
  return best;
}

void Canvas::UpdateLayout() {
  if (IsActiveAndEnabled()) LayoutNode(GetNode());
}

DrawLayer& Canvas::Layer() {
  return *layer_;
}

void Canvas::OnEnable() {
  EventSystem::Of(GetWorld()).AddCanvas(this);
  Renderer& renderer = GetWorld().Service<Renderer>();
  renderer.AddLayer(layer_.get());
  layer_->registeredWith = &renderer;
}

void Canvas::OnDisable() {
  EventSystem::Of(GetWorld()).RemoveCanvas(this);
  if (layer_->registeredWith) layer_->registeredWith->RemoveLayer(layer_.get());
  layer_->registeredWith = nullptr;
}

}  // namespace platform::ui
