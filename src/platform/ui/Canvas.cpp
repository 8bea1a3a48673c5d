/*
 * Fits a tree of widgets to the output, draws it and finds the widget under a point. Enabling a
 * canvas registers it: a screen canvas adds its layer to the renderer and itself to the
 * EventSystem, a world canvas adds a drawable that is sorted with the sprites. Drawing runs the
 * layout, then walks the nodes from a root Frame, deriving each child's frame from its parent's.
 * Screen drawing and pointer conversion share Map(), so what is seen and what is hit agree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawLayer.h"
#include "platform/render/Drawable.h"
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

// Leaves the node's active state to the callers, which skip inactive children before descending
// and check the root through IsActiveAndEnabled().
bool Usable(const Component& c) {
  return c.Alive() && c.Enabled();
}

// The frame of `child` inside `parent`'s frame (nested canvases are drawn on their own).
Frame ChildOf(const Frame& parent, const Node& child, bool withFeedback = false) {
  if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
    return detail::ChildFrame(parent, *rt, withFeedback);
  }
  // A node without a RectTransform is only a grouping: its children are placed as if they hung on
  // its parent.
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
  // With a grow of 6, a 100 x 40 widget gets a 112 x 52 ring rectangle. The corner radius grows by
  // the same amount, which keeps the ring's corners concentric with the widget's.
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
    // Feedback scale is asked for here but not in RaycastNode, so a button that shrinks while
    // pressed keeps its full hit area.
    DrawNode(*child, ChildOf(frame, *child, true), painter, focusRing);
  }
  if (clip) painter.PopClip();
  // Comes after the children so that they cannot cover the ring, and after PopClip so that the
  // node's own clip does not cut it off. An ancestor's clip is still in force.
  DrawRing(node, rect, focusRing, painter);
}

// Visits nodes in the order DrawNode draws them and overwrites `best` on each hit, so the last
// hit, which is the one drawn on top, wins.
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

// Works from the leaves up, so a parent's controller runs after the controllers beneath it have
// arranged their own children.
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
    // Must come first: the scale, origin and root size used below are all derived from the screen
    // size.
    canvas_.SetScreenSize({static_cast<float>(context.width), static_cast<float>(context.height)});
    canvas_.UpdateLayout();
    const Rect screen = canvas_.ScreenRect();
    detail::Painter painter(context, canvas_.ScaleFactor(), screen.Min(), shapes_);
    painter.SetAlpha(canvas_.alpha_);
    Frame root;
    root.size = canvas_.Size();
    DrawNode(canvas_.GetNode(), root, painter, EventSystem::Of(canvas_.GetWorld()).FocusRingNode());
  }
  int Order() const override { return canvas_.SortOrder(); }
  // The renderer that holds this layer, or null while none does. Unregister() needs it to remove
  // the layer from where it was added.
  Renderer* registeredWith = nullptr;

 private:
  Canvas& canvas_;
  detail::ShapeCache shapes_;
};

// The canvas as the world cameras draw it (world space).
class Canvas::WorldDraw_ final : public Drawable {
 public:
  explicit WorldDraw_(Canvas& canvas) : canvas_(canvas) {}
  ~WorldDraw_() override { UnregisterDrawable(); }
  using Drawable::RegisterDrawable;
  using Drawable::UnregisterDrawable;

 protected:
  // Stores the position and scale that Draw() reads, so it has to run before it. Returns false for
  // a canvas that is fully transparent or has no size.
  bool Prepare() override {
    if (canvas_.alpha_ <= 0) return false;
    const Node::Pose& pose = canvas_.GetNode().WorldPose();
    position_ = pose.position.xy();
    // The sign is dropped so that a mirrored node does not mirror its texts: an x scale of -2 at
    // 0.01 units per pixel gives 0.02.
    scale_ = std::fabs(pose.scale.x) * canvas_.worldUnitsPerPixel_;
    return scale_ > 0;
  }
  int DrawOrder() const override { return canvas_.sortOrder_; }
  unsigned long long Sequence() const override { return canvas_.CreationOrder(); }
  const Node& DrawNode() const override { return canvas_.GetNode(); }
  int Draw(const WorldView& view) override {
    const float scale = scale_ * view.pixelsPerUnit;  // output pixels per reference pixel
    const Vec2 size = canvas_.referenceSize_;
    const Vec2 at = view.ToPixels(position_);
    // Puts the pivot on the node: a 200 x 50 canvas with pivot (0.5, 1) at scale 2 starts 200
    // pixels left of the node and 100 above it.
    const Vec2 origin{at.x - size.x * canvas_.worldPivot_.x * scale,
                      at.y - size.y * canvas_.worldPivot_.y * scale};
    // Returns 0 only when the canvas is wholly outside the view; one that just touches an edge
    // still counts as visible.
    if (origin.x > view.width || origin.y > view.height || origin.x + size.x * scale < 0 ||
        origin.y + size.y * scale < 0)
      return 0;
    if (!view.sdl) return 1;  // culling only
    canvas_.UpdateLayout();
    const DrawContext context{view.sdl, static_cast<int>(view.width), static_cast<int>(view.height),
                              view.textures};
    detail::Painter painter(context, scale, origin, shapes_);
    painter.SetAlpha(canvas_.alpha_);
    Frame root;
    root.size = size;
    // Qualified because the member DrawNode() of this class hides the free function.
    ui::DrawNode(canvas_.GetNode(), root, painter, nullptr);  // no focus in the world
    return 1;
  }

 private:
  Canvas& canvas_;
  Vec2 position_;
  float scale_ = 0;
  detail::ShapeCache shapes_;
};

Canvas::Canvas()
    : layer_(std::make_unique<Layer_>(*this)), world_(std::make_unique<WorldDraw_>(*this)) {}

Canvas::~Canvas() = default;

void Canvas::SetReferenceSize(Vec2 size) {
  // Map() divides by both sides, so a size with a zero or negative side is ignored and the old one
  // stays.
  if (size.x > 0 && size.y > 0) referenceSize_ = size;
}

namespace {
struct Mapping {
  float scale;
  Vec2 origin;  // output pixel of canvas (0, 0)
  Vec2 size;    // canvas size, reference pixels
};

Mapping Map(Vec2 screen, Insets safe, Vec2 reference, ScaleMode mode) {
  // At least one pixel is kept, even when the insets exceed the output, so the scale cannot become
  // 0 and ScreenToCanvas() can divide by it.
  const float safeW = std::max(screen.x - safe.left - safe.right, 1.0f);
  const float safeH = std::max(screen.y - safe.top - safe.bottom, 1.0f);
  const float scale = std::min(safeW / reference.x, safeH / reference.y);
  Mapping m{scale, {safe.left, safe.top}, {safeW / scale, safeH / scale}};
  if (mode == ScaleMode::Fit) {
    m.size = reference;
  } else {
    // Wider screens widen the canvas (up to the widest phones); never taller than the
    // reference, so a squarer or portrait window shows the landscape layout whole.
    m.size.y = reference.y;
    m.size.x = std::min(m.size.x, reference.y * Canvas::kMaxExpandAspect);
  }
  // Centres what is left over. For a 1920 x 1080 reference without insets, a 3000 x 1080 output
  // gives scale 1, a width capped at 1080 * 2.4 = 2592 and bars of 204 pixels at the sides. A 1024
  // x 768 output gives scale 0.533 and bars of 96 pixels above and below.
  m.origin = {safe.left + (safeW - m.size.x * scale) * 0.5f,
              safe.top + (safeH - m.size.y * scale) * 0.5f};
  return m;
}
}  // namespace

// Register() chooses its target by the mode, so a registered canvas is taken off before the change
// and added again after it. Otherwise only the mode is stored, and OnEnable() acts on it later.
void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == renderMode_) return;
  const bool was = registered_;
  if (was) Unregister();
  renderMode_ = mode;
  if (was) Register();
}

Vec2 Canvas::Size() const {
  if (renderMode_ == RenderMode::World) return referenceSize_;
  return Map(screenSize_, safeArea_, referenceSize_, scaleMode_).size;
}

// Describes the screen mapping in either mode; WorldDraw_ works out its own scale from the node
// and the view.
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

// Does not run the layout itself, so callers need UpdateLayout() first if widgets may have moved.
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
  Register();
}

void Canvas::OnDisable() {
  Unregister();
}

void Canvas::Register() {
  registered_ = true;
  Renderer& renderer = GetWorld().Service<Renderer>();
  if (renderMode_ == RenderMode::World) {
    world_->RegisterDrawable(renderer);
    return;
  }
  // The EventSystem also lists a newly added canvas as fresh, so a hit test before its next
  // routing pass fits the canvas to the output first.
  EventSystem::Of(GetWorld()).AddCanvas(this);
  renderer.AddLayer(layer_.get());
  layer_->registeredWith = &renderer;
}

// Undoes both kinds of registration without looking at the mode. RemoveCanvas() finds nothing to
// erase for a world canvas, and the null check skips a layer that was not added.
void Canvas::Unregister() {
  registered_ = false;
  world_->UnregisterDrawable();
  EventSystem::Of(GetWorld()).RemoveCanvas(this);
  if (layer_->registeredWith) layer_->registeredWith->RemoveLayer(layer_.get());
  layer_->registeredWith = nullptr;
}

}  // namespace platform::ui
