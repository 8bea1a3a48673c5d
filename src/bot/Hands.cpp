/*
 * Turns taps and swipes into the pointer events of a single touch, spread over frames. Tap and
 * Swipe send just the press and note in held_ or swipeFrames_ what is still owed; Begin sends the
 * moves and the lift on later frames, so it has to run every frame before anything new is asked.
 * While either is set, Tap and Swipe refuse a new press. Targets are worked out in canvas units
 * from a widget's rectangle and turned into screen positions just before they are sent.
 */
#include "bot/Hands.h"

#include <algorithm>
#include <cmath>

#include "inventory/ItemGrid.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace {

using platform::Vec2;
namespace ui = platform::ui;

constexpr int kSwipeFrames = 6;

// Climbs from the widget's parent and gives the innermost scroll view whose rectangle leaves
// `point` outside; with nested views an outer one gets its turn on a later call. A view without a
// RectTransform is passed over, so a view returned from here has one.
ui::ScrollView* HidingView(const platform::Node& widget, Vec2 point) {
  for (const platform::Node* n = widget.Parent(); n; n = n->Parent()) {
    auto* view = n->GetComponent<ui::ScrollView>();
    if (!view) continue;
    auto* rect = n->GetComponent<ui::RectTransform>();
    if (rect && !rect->WorldRect().Contains(point)) return view;
  }
  return nullptr;
}

}  // namespace

bool Hands::Begin(platform::Input& input) {
  lifted_ = false;
  if (swipeFrames_ > 0) {
    at_ = at_ + step_;
    input.PushPointer({touchId_, platform::PointerPhase::Move, at_, false});
    // The last move sets held_ instead of lifting at once, so the lift falls in the next frame:
    // press in frame 0, moves in frames 1 to 6, lift in frame 7.
    if (--swipeFrames_ == 0) held_ = true;
    return true;
  }
  if (held_) {
    input.PushPointer({touchId_, platform::PointerPhase::Up, at_, false});
    held_ = false;
    lifted_ = true;
  }
  return false;
}

// Asks the event system what lies at the centre and climbs from that graphic through its parents,
// so a hit on a label or picture inside `widget` counts as well. No hit at all answers false.
bool Hands::Reaches(platform::World& world, const platform::Node& widget) {
  auto* rect = widget.GetComponent<ui::RectTransform>();
  ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas) return false;
  const ui::Rect r = rect->WorldRect();
  const ui::Graphic* hit =
      ui::EventSystem::Of(world).Hit(canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
  for (const platform::Node* n = hit ? &hit->GetNode() : nullptr; n; n = n->Parent()) {
    if (n == &widget) return true;
  }
  return false;
}

bool Hands::CanPress(const ui::Button* button) {
  return button && button->IsActiveAndEnabled() && button->Interactable();
}

bool Hands::Tap(platform::Input& input, const platform::Node& widget) {
  auto* rect = widget.GetComponent<ui::RectTransform>();
  ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas || Busy()) return false;
  const ui::Rect r = rect->WorldRect();
  at_ = canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  input.PushPointer({touchId_, platform::PointerPhase::Down, at_, false});
  held_ = true;
  ++taps_;
  return true;
}

// False can mean no place on screen, a busy finger or a swipe just begun, so the caller has to ask
// again on a later frame.
bool Hands::TapInSight(platform::Input& input, const platform::Node& widget) {
  auto* rect = widget.GetComponent<ui::RectTransform>();
  if (!rect || Busy()) return false;
  const ui::Rect r = rect->WorldRect();
  const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  if (SwipeToward(input, widget, centre)) return false;
  return Tap(input, widget);
}

bool Hands::BringIntoSight(platform::Input& input, const ItemGrid& grid, int index) {
  auto* rect = grid.GetNode().GetComponent<ui::RectTransform>();
  // With no rectangle or no list position there is nothing to scroll to, and the caller is not
  // held up.
  if (!rect || index < 0) return true;
  const ui::Rect r = rect->WorldRect();
  // At least one column, since column and row come from dividing by it: with 4 columns, index 6 is
  // column 2 of row 1.
  const int c = std::max(1, grid.columns);
  const Vec2 centre{
      r.x + grid.leftMargin + static_cast<float>(index % c) * (grid.cellSize.x + grid.spacing.x) +
          grid.cellSize.x * 0.5f,
      r.y + grid.topMargin + static_cast<float>(index / c) * (grid.cellSize.y + grid.spacing.y) +
          grid.cellSize.y * 0.5f};
  // The grid's node itself may be the scrolled content: look from a child's point of view.
  for (const platform::Node* n = &grid.GetNode(); n; n = n->Parent()) {
    auto* view = n->GetComponent<ui::ScrollView>();
    auto* viewRect = n->GetComponent<ui::RectTransform>();
    if (!view || !viewRect) continue;
    const ui::Rect v = viewRect->WorldRect();
    // A whole cell inside the viewport, so that its centre stays clear of the edge.
    const float top = centre.y - grid.cellSize.y * 0.5f, bottom = centre.y + grid.cellSize.y * 0.5f;
    if (top >= v.y && bottom <= v.y + v.h) continue;
    const float want = v.y + v.h * 0.5f;
    // Aims the cell at the middle of the view, but by at most 40 % of its height. In a view at y
    // 100 with height 500 the middle is 350; a cell centred at 700 asks for -350 and gets -200, so
    // a far cell takes several calls.
    Swipe(input, *view, std::clamp(want - centre.y, -v.h * 0.4f, v.h * 0.4f));
    return false;
  }
  return true;
}

bool Hands::SwipeToward(platform::Input& input, const platform::Node& inside, Vec2 point) {
  ui::ScrollView* view = HidingView(inside, point);
  if (!view) return false;
  // Used without a null check because HidingView returns just views that have a RectTransform.
  auto* viewRect = view->GetNode().GetComponent<ui::RectTransform>();
  const ui::Rect v = viewRect->WorldRect();
  const float want = v.y + v.h * 0.5f;
  Swipe(input, *view, std::clamp(want - point.y, -v.h * 0.4f, v.h * 0.4f));
  return true;
}

void Hands::Swipe(platform::Input& input, ui::ScrollView& view, float dy) {
  auto* rect = view.GetNode().GetComponent<ui::RectTransform>();
  ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas || Busy()) return;
  // Shorter than the drag threshold it would be a tap on whatever is under the finger.
  if (std::abs(dy) < 60) dy = dy < 0 ? -60.0f : 60.0f;
  const ui::Rect v = rect->WorldRect();
  // Half of dy lies before the view's middle and half after it. With dy -200 in a view from 100 to
  // 600 the finger goes from 450 up to 250, which stays inside the view.
  const Vec2 from{v.x + v.w * 0.5f, v.y + v.h * 0.5f - dy * 0.5f};
  const Vec2 a = canvas->CanvasToScreen(from), b = canvas->CanvasToScreen(from + Vec2{0, dy});
  at_ = a;
  // Both ends are converted first, so step_ is in screen units like at_, and kSwipeFrames steps
  // end at b.
  step_ = (b - a) * (1.0f / kSwipeFrames);
  input.PushPointer({touchId_, platform::PointerPhase::Down, at_, false});
  swipeFrames_ = kSwipeFrames;
}
