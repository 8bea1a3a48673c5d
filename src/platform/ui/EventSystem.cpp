#include "platform/ui/EventSystem.h"

#include <algorithm>

#include <array>
#include <cmath>
#include <limits>

#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

enum Phase { kDown, kMove, kUp };

template <class Pred>
Component* FindHandler(Component* from, Pred pred) {
  if (!from) return nullptr;
  for (Node* n = &from->GetNode(); n != nullptr; n = n->Parent()) {
    for (const auto& c : n->Components()) {
      if (!c->Alive() || !c->Enabled()) continue;
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && pred(*h)) return c.get();
    }
    if (n->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

PointerHandler* AsHandler(Component* c) {
  return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

bool TakesPress(const PointerHandler& h) {
  return h.HandlesPress();
}
bool TakesScroll(const PointerHandler& h) {
  return h.HandlesScroll();
}
bool Any(const PointerHandler&) {
  return true;
}

// The canvas a node is drawn on (the nearest one up), or nullptr.
Canvas* CanvasOf(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent()) {
    if (Canvas* c = n->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

// Sibling indices from the root down to `node`; returns the depth (capped).
constexpr int kMaxDepth = 48;
int TreePath(const Node& node, std::array<int, kMaxDepth>& path) {
  int depth = 0;
  for (const Node* n = &node; n; n = n->Parent()) ++depth;
  depth = std::min(depth, kMaxDepth);
  int i = depth;
  for (const Node* n = &node; n && i > 0; n = n->Parent())
    path[static_cast<std::size_t>(--i)] = n->SiblingIndex();
  return depth;
}

// Whether `a` is drawn after `b` on the same canvas (later siblings over earlier ones, children
// over their parents).
bool DrawnAfter(const Node& a, const Node& b) {
  std::array<int, kMaxDepth> pa{}, pb{};
  const int na = TreePath(a, pa), nb = TreePath(b, pb);
  for (int i = 0; i < std::min(na, nb); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (pa[k] != pb[k]) return pa[k] > pb[k];
  }
  return na > nb;
}

// The nearest scope at or above `node`.
const FocusScope* ScopeOf(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent()) {
    if (const FocusScope* s = n->GetComponent<FocusScope>(); s && s->Enabled()) return s;
  }
  return nullptr;
}

bool Usable(const Button* b) {
  return b && b->IsActiveAndEnabled() && b->Interactable();
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  canvases_.reserve(8);
  joysticks_.reserve(8);
  scopes_.reserve(16);
  candidates_.reserve(64);
  passing_.reserve(4);
  world_.AddSystem(this);
}

EventSystem::~EventSystem() {
  world_.RemoveSystem(this);
}

void EventSystem::Input() {
  const long long frame = world_.GetTime().FrameCount();
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  Process(world_.Service<platform::Input>());
}

void EventSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
    canvases_.push_back(canvas);
    fresh_.push_back(canvas);
  }
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
  fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), canvas), fresh_.end());
  for (PointerState& p : pointers_) {
    if (p.canvas == canvas) p.canvas = nullptr;
  }
}

void EventSystem::AddJoystick(FixedJoystick* stick) {
  if (std::find(joysticks_.begin(), joysticks_.end(), stick) == joysticks_.end()) {
    joysticks_.push_back(stick);
  }
}

void EventSystem::RemoveJoystick(FixedJoystick* stick) {
  // Nulled rather than erased: a stick's event may disable another stick while they are polled.
  for (auto& s : joysticks_) {
    if (s == stick) s = nullptr;
  }
}

void EventSystem::AddScope(FocusScope* scope) {
  if (std::find(scopes_.begin(), scopes_.end(), scope) == scopes_.end()) scopes_.push_back(scope);
}

void EventSystem::RemoveScope(FocusScope* scope) {
  scopes_.erase(std::remove(scopes_.begin(), scopes_.end(), scope), scopes_.end());
}

void EventSystem::SetFocus(Button* button) {
  focused_ = button;
  if (FocusScope* scope = activeScope_.Get(); scope && button && InScope(button, *scope)) {
    scope->SetLastFocused(button);
  }
}

const Node* EventSystem::FocusRingNode() const {
  if (!focusVisible_ || !activeScope_) return nullptr;
  const Button* b = focused_.Get();
  return Usable(b) ? &b->GetNode() : nullptr;
}

bool EventSystem::Above(const FocusScope& a, const FocusScope& b) const {
  if (a.Modal() != b.Modal()) return a.Modal();
  Canvas* ca = CanvasOf(a.GetNode());
  Canvas* cb = CanvasOf(b.GetNode());
  if (ca != cb) {
    if (ca->SortOrder() != cb->SortOrder()) return ca->SortOrder() > cb->SortOrder();
    // Among equals the canvas enabled later is drawn over the other.
    const auto ia = std::find(canvases_.begin(), canvases_.end(), ca) - canvases_.begin();
    const auto ib = std::find(canvases_.begin(), canvases_.end(), cb) - canvases_.begin();
    return ia > ib;
  }
  return DrawnAfter(a.GetNode(), b.GetNode());
}

FocusScope* EventSystem::PickScope() const {
  FocusScope* best = nullptr;
  for (FocusScope* s : scopes_) {
    if (!s || !s->IsActiveAndEnabled()) continue;
    Canvas* c = CanvasOf(s->GetNode());
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (!best || Above(*s, *best)) best = s;
  }
  return best;
}

bool EventSystem::InScope(const Button* button, const FocusScope& scope) const {
  return Usable(button) && ScopeOf(button->GetNode()) == &scope;
}

void EventSystem::CollectButtons(const FocusScope& scope) {
  candidates_.clear();
  // Depth first in the order of the tree; a nested scope's buttons are its own.
  auto visit = [&](auto&& self, const Node& node) -> void {
    if (!node.ActiveSelf()) return;
    if (&node != &scope.GetNode()) {
      if (const FocusScope* nested = node.GetComponent<FocusScope>(); nested && nested->Enabled())
        return;
    }
    if (Button* b = node.GetComponent<Button>(); Usable(b)) candidates_.push_back(b);
    for (const auto& child : node.Children()) self(self, *child);
  };
  visit(visit, scope.GetNode());
}

Button* EventSystem::DefaultFocus(FocusScope& scope) {
  if (Button* last = scope.LastFocused(); InScope(last, scope)) return last;
  if (Button* first = scope.FirstSelected(); InScope(first, scope)) return first;
  CollectButtons(scope);
  return candidates_.empty() ? nullptr : candidates_.front();
}

Button* EventSystem::Nearest(const Button& from, Vec2 direction) const {
  const RectTransform* rt = from.GetNode().GetComponent<RectTransform>();
  if (!rt) return nullptr;
  const Vec2 origin = rt->WorldRect().Center();
  const Vec2 across{-direction.y, direction.x};
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : candidates_) {
    if (b == &from) continue;
    const RectTransform* r = b->GetNode().GetComponent<RectTransform>();
    if (!r) continue;
    const Vec2 d = r->WorldRect().Center() - origin;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along < 1) continue;  // not that way
    // Straight ahead first: a button off to the side counts as twice as far.
    const float score = along + 2 * std::fabs(d.x * across.x + d.y * across.y);
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

void EventSystem::Navigate(const platform::Input& input) {
  FocusScope* scope = PickScope();
  if (scope != activeScope_.Get()) {
    activeScope_ = scope;
    focused_ = scope ? DefaultFocus(*scope) : nullptr;
  } else if (scope && !InScope(focused_.Get(), *scope)) {
    // The focused button went away (a switch that shows its other half in the same place, a
    // row that was hidden): the focus stays where the eye is, on the nearest button.
    CollectButtons(*scope);
    Button* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Button* b : candidates_) {
      const RectTransform* r = b->GetNode().GetComponent<RectTransform>();
      if (!r || !hasFocusCentre_) continue;
      const float d = Vec2::Distance(r->WorldRect().Center(), focusCentre_);
      if (d < best) {
        best = d;
        nearest = b;
      }
    }
    focused_ = nearest ? nearest : DefaultFocus(*scope);
  }
  if (!scope) return;
  if (Button* b = focused_.Get()) {
    scope->SetLastFocused(b);
    if (const RectTransform* r = b->GetNode().GetComponent<RectTransform>()) {
      focusCentre_ = r->WorldRect().Center();
      hasFocusCentre_ = true;
    }
  }

  ActionMap& actions = ActionMap::Of(world_);
  // 1 when the key or button went down this frame (and is then the UI's), else 0; combined with
  // a bitwise or, so that every one of them is looked at and swallowed.
  auto key = [&](Key k) -> int {
    if (!input.KeyPressedOrRepeated(k)) return 0;
    actions.Swallow(k);
    return 1;
  };
  auto pad = [&](PadButton p) -> int {
    if (!input.PadPressed(p)) return 0;
    actions.Swallow(p);
    return 1;
  };
  if (scope->HoldsGame()) {
    // Nothing reaches the game while it shows, and any key or button that goes down (a key held
    // from before repeats, it does not go down) goes on from it.
    actions.HoldBack();
    bool any = false;
    for (int k = 0; k < kKeyCount; ++k) {
      if (!input.KeyPressed(static_cast<Key>(k))) continue;
      actions.Swallow(static_cast<Key>(k));
      any = true;
    }
    for (int p = 0; p < kPadButtonCount; ++p) {
      if (!input.PadPressed(static_cast<PadButton>(p))) continue;
      actions.Swallow(static_cast<PadButton>(p));
      any = true;
    }
    for (int t = 0; t < kPadTriggerCount; ++t)
      any = any || input.TriggerPressed(static_cast<PadTrigger>(t));
    if (any) scope->Cancel();
    return;
  }
  const bool up = (key(Key::Up) | pad(PadButton::DpadUp)) != 0;
  const bool down = (key(Key::Down) | pad(PadButton::DpadDown)) != 0;
  const bool left = (key(Key::Left) | pad(PadButton::DpadLeft)) != 0;
  const bool right = (key(Key::Right) | pad(PadButton::DpadRight)) != 0;
  const bool tab = key(Key::Tab) != 0;
  // Alt+Enter is the backend's (fullscreen), not a press.
  const bool alt = input.KeyHeld(Key::LeftAlt) || input.KeyHeld(Key::RightAlt);
  const int enter = alt ? 0 : (key(Key::Enter) | key(Key::KeypadEnter));
  const bool submit = (enter | key(Key::Space) | pad(PadButton::A)) != 0;
  const bool cancel = (key(Key::Escape) | pad(PadButton::B)) != 0;

  if (cancel) {
    scope->Cancel();
    return;
  }
  if (!(up || down || left || right || tab || submit)) return;
  Button* focused = focused_.Get();
  if (!focusVisible_ || !focused) {
    // The first navigation shows where the focus is; it moves from the next one on.
    focusVisible_ = true;
    return;
  }
  if (submit) {
    focused->Click();  // may close the scope or destroy the button: nothing after it
    return;
  }
  CollectButtons(*scope);
  Button* next = nullptr;
  if (tab) {
    const auto it = std::find(candidates_.begin(), candidates_.end(), focused);
    if (!candidates_.empty()) {
      const auto n = static_cast<std::ptrdiff_t>(candidates_.size());
      std::ptrdiff_t i = it == candidates_.end() ? 0 : it - candidates_.begin();
      const bool back = input.KeyHeld(Key::LeftShift) || input.KeyHeld(Key::RightShift);
      i = (i + (back ? n - 1 : 1)) % n;
      next = candidates_[static_cast<std::size_t>(i)];
    }
  } else {
    const Vec2 direction = up ? Vec2{0, -1} : down ? Vec2{0, 1} : left ? Vec2{-1, 0} : Vec2{1, 0};
    next = Nearest(*focused, direction);
  }
  if (next) SetFocus(next);
}

void EventSystem::SortCanvases() const {
  // Cheap for the few canvases a game has, so done on every hit test: a canvas made or re-ordered
  // this frame is on top at once, not only from the next routing pass on.
  order_.assign(canvases_.begin(), canvases_.end());
  // Higher sort order first; among equals the later one is drawn over the earlier, so it is hit
  // first too.
  std::reverse(order_.begin(), order_.end());
  std::stable_sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortOrder() > b->SortOrder();
  });
}

Graphic* EventSystem::Hit(Vec2 screen, Canvas** canvas) const {
  // A canvas enabled since the last routing pass has not been fitted to the output yet.
  if (!fresh_.empty()) {
    const std::vector<Canvas*> fresh = std::move(fresh_);
    fresh_.clear();
    const Vec2 size = world_.Service<platform::Input>().ScreenSize();
    for (Canvas* c : fresh) {
      c->SetScreenSize(size);
      c->UpdateLayout();
    }
  }
  SortCanvases();
  for (Canvas* c : order_) {
    if (Graphic* g = c->Raycast(c->ScreenToCanvas(screen))) {
      if (canvas) *canvas = c;
      return g;
    }
  }
  if (canvas) *canvas = nullptr;
  return nullptr;
}

bool EventSystem::IsPressOverUi(int pointerId) const {
  for (const PointerState& p : pointers_) {
    if (p.used && p.id == pointerId) return p.down && p.overUi;
  }
  return false;
}

EventSystem::PointerState* EventSystem::Find(int id) {
  for (PointerState& p : pointers_) {
    if (p.used && p.id == id) return &p;
  }
  return nullptr;
}

EventSystem::PointerState* EventSystem::Acquire(int id) {
  if (PointerState* p = Find(id)) return p;
  for (PointerState& p : pointers_) {
    if (!p.used) {
      p = PointerState{};
      p.used = true;
      p.id = id;
      return &p;
    }
  }
  return nullptr;  // more fingers than we track: the extra ones are ignored
}

PointerEventData EventSystem::MakeData(const PointerState& p, Vec2 screen, Canvas* canvas) const {
  if (!canvas && !canvases_.empty()) canvas = canvases_.front();
  PointerEventData d;
  d.pointerId = p.id;
  d.fromMouse = p.fromMouse;
  d.screenPosition = screen;
  d.canvas = canvas;
  if (canvas) {
    d.position = canvas->ScreenToCanvas(screen);
    d.pressPosition = canvas->ScreenToCanvas(p.pressScreen);
    d.delta = (screen - p.screen) / canvas->ScaleFactor();
  } else {
    d.position = screen;
    d.pressPosition = p.pressScreen;
    d.delta = screen - p.screen;
  }
  return d;
}

void EventSystem::UpdateHover(PointerState& p, Component* handler, const PointerEventData& data) {
  Component* old = p.hover.Get();
  if (old == handler) return;
  p.hover = handler;
  if (PointerHandler* h = AsHandler(old)) h->OnPointerExit(data);
  if (Component* now = p.hover.Get()) {
    if (PointerHandler* h = AsHandler(now)) h->OnPointerEnter(data);
  }
}

void EventSystem::TrackPrimary(int id, bool fromMouse, int phase, Vec2 screen) {
  PrimaryPointer& pp = primary_;
  if (phase == kDown && !pp.held) {
    pp.held = true;
    pp.wentDown = true;
    pp.pointerId = id;
    pp.screenPosition = screen;
  } else if (pp.held && id == pp.pointerId) {
    pp.screenPosition = screen;
    if (phase == kUp) {
      pp.held = false;
      pp.wentUp = true;
    }
  } else if (!pp.held && fromMouse) {
    pp.screenPosition = screen;  // a hovering mouse: the last known place
  }
  pp.position =
      canvases_.empty() ? pp.screenPosition : canvases_.front()->ScreenToCanvas(pp.screenPosition);
}

void EventSystem::DismissPassingScopes(Vec2 screen) {
  // Gathered first: a cancel closes its scope, which then leaves scopes_.
  passing_.clear();
  for (FocusScope* s : scopes_) {
    if (s && s->Passing() && s->IsActiveAndEnabled()) passing_.emplace_back(s);
  }
  for (const Ref<FocusScope>& s : passing_) {
    if (!s) continue;
    const Canvas* canvas = CanvasOf(s->GetNode());
    if (canvas && canvas->IsActiveAndEnabled()) s->DismissIfOutside(canvas->ScreenToCanvas(screen));
  }
  passing_.clear();
}

void EventSystem::Down(PointerState& p, Vec2 screen) {
  focusVisible_ = false;         // pointing again: the keys' focus ring goes until they navigate
  DismissPassingScopes(screen);  // before the hit test: the press goes on to what is beneath
  Canvas* canvas = nullptr;
  Graphic* hit = Hit(screen, &canvas);
  p.down = true;
  p.screen = p.pressScreen = screen;
  p.canvas = canvas;
  p.overUi = hit != nullptr;
  p.hit = hit;
  p.eligibleForClick = true;
  p.dragHandOver = false;
  p.drag.Reset();
  Component* handler = FindHandler(hit, TakesPress);
  if (PointerHandler* h = AsHandler(handler); h && !h->Interactable()) handler = nullptr;
  p.press = handler;
  const PointerEventData data = MakeData(p, screen, canvas);
  UpdateHover(p, FindHandler(hit, Any), data);
  if (Component* press = p.press.Get()) AsHandler(press)->OnPointerDown(data);
}

void EventSystem::Move(PointerState& p, Vec2 screen) {
  if (!p.down) {
    Canvas* canvas = nullptr;
    Graphic* hit = Hit(screen, &canvas);
    const PointerEventData data = MakeData(p, screen, canvas);
    p.screen = screen;
    UpdateHover(p, FindHandler(hit, Any), data);
    return;
  }
  const PointerEventData data = MakeData(p, screen, p.canvas);
  p.screen = screen;
  {
    Graphic* under = Hit(screen);
    UpdateHover(p, FindHandler(under, Any), data);
  }
  if (PointerHandler* h = AsHandler(p.press.Get()); h && h->HandlesDrag()) {
    h->OnDrag(data);
    return;
  }
  if (PointerHandler* h = AsHandler(p.drag.Get())) {
    h->OnDrag(data);
    return;
  }
  if (p.dragHandOver) return;
  const float scale = data.canvas ? data.canvas->ScaleFactor() : 1.0f;
  if (Vec2::Distance(screen, p.pressScreen) / scale < dragThreshold_) return;
  p.dragHandOver = true;  // decided once per press
  Component* dragger = FindHandler(
      p.hit.Get(), [&data](const PointerHandler& h) { return h.HandlesDragFrom(data); });
  if (!dragger) return;
  p.eligibleForClick = false;
  p.drag = dragger;
  if (Component* press = p.press.Get()) {
    p.press.Reset();
    AsHandler(press)->OnPointerUp(data);
  }
  if (PointerHandler* h = AsHandler(p.drag.Get())) h->OnBeginDrag(data);
  if (PointerHandler* h = AsHandler(p.drag.Get())) h->OnDrag(data);
}

void EventSystem::Up(PointerState& p, Vec2 screen, bool cancelled) {
  const PointerEventData data = MakeData(p, screen, p.canvas);
  p.screen = screen;
  p.down = false;
  const Ref<Component> press = p.press;
  p.press.Reset();
  if (PointerHandler* h = AsHandler(press.Get())) h->OnPointerUp(data);
  if (!cancelled && p.eligibleForClick && press) {
    Component* now = FindHandler(Hit(screen), TakesPress);
    PointerHandler* h = AsHandler(press.Get());
    if (now == press.Get() && h && h->Interactable()) h->OnPointerClick(data);
  }
  const Ref<Component> drag = p.drag;
  p.drag.Reset();
  if (PointerHandler* h = AsHandler(drag.Get())) h->OnEndDrag(data);
  p.overUi = false;
  p.hit.Reset();
  if (!p.fromMouse) {
    UpdateHover(p, nullptr, data);
    p = PointerState{};  // the finger is gone; its slot is free
  }
}

void EventSystem::AdoptOrphanedPress(PointerState& p) {
  if (!p.orphaned) {
    if (!p.overUi || p.drag) return;
    if (const Component* widget = p.hit.Get(); widget && widget->IsActiveAndEnabled()) return;
    // Remembered: the widget may come back (a stick hidden with its panel and shown again), but
    // what it held was let go with it.
    p.orphaned = true;
    p.hit.Reset();
  }
  Canvas* canvas = nullptr;
  Graphic* hit = Hit(p.screen, &canvas);
  Component* handler = FindHandler(hit, TakesPress);
  const PointerHandler* taker = AsHandler(handler);
  if (!taker || !taker->HandlesDrag() || !taker->Interactable()) return;
  const Ref<Component> before = p.press;
  p.press.Reset();
  if (PointerHandler* h = AsHandler(before.Get())) h->OnPointerUp(MakeData(p, p.screen, p.canvas));
  p.orphaned = false;
  p.hit = hit;
  p.canvas = canvas;
  p.pressScreen = p.screen;
  p.eligibleForClick = false;
  p.press = handler;
  const PointerEventData data = MakeData(p, p.screen, canvas);
  UpdateHover(p, FindHandler(hit, Any), data);
  if (PointerHandler* h = AsHandler(p.press.Get())) h->OnPointerDown(data);
}

void EventSystem::Process(const platform::Input& input) {
  primary_.wentDown = false;
  primary_.wentUp = false;
  const Vec2 screenSize = input.ScreenSize();
  for (Canvas* c : canvases_) {
    c->SetScreenSize(screenSize);
    c->UpdateLayout();
  }
  fresh_.clear();

  for (const PointerEvent& e : input.PointerEvents()) {
    const int phase = e.phase == PointerPhase::Down   ? kDown
                      : e.phase == PointerPhase::Move ? kMove
                                                      : kUp;
    TrackPrimary(e.id, e.fromMouse, phase, e.position);
    switch (e.phase) {
      case PointerPhase::Down: {
        PointerState* p = Acquire(e.id);
        if (!p) break;
        if (p->down) Up(*p, e.position, true);  // a lost lift: end the old press first
        p = Acquire(e.id);
        if (!p) break;
        p->fromMouse = e.fromMouse;
        Down(*p, e.position);
        break;
      }
      case PointerPhase::Move: {
        PointerState* p = e.fromMouse ? Acquire(e.id) : Find(e.id);
        if (!p) break;
        p->fromMouse = e.fromMouse;
        Move(*p, e.position);
        break;
      }
      case PointerPhase::Up:
      case PointerPhase::Cancel: {
        PointerState* p = Find(e.id);
        if (p && p->down) Up(*p, e.position, e.phase == PointerPhase::Cancel);
        break;
      }
    }
  }

  if (input.Wheel() != 0) {
    Canvas* canvas = nullptr;
    Component* target = FindHandler(Hit(input.MousePosition(), &canvas), TakesScroll);
    if (PointerHandler* h = AsHandler(target)) {
      PointerState wheel;
      wheel.id = platform::Input::kMousePointer;
      wheel.fromMouse = true;
      wheel.screen = wheel.pressScreen = input.MousePosition();
      h->OnScroll(MakeData(wheel, input.MousePosition(), canvas), input.Wheel());
    }
  }

  for (PointerState& p : pointers_) {
    if (p.used && p.down) AdoptOrphanedPress(p);
  }

  Navigate(input);

  const float dt = world_.GetTime().UnscaledDeltaTime();
  for (std::size_t i = 0; i < joysticks_.size(); ++i) {
    if (FixedJoystick* j = joysticks_[i]) j->PollDevices(input, dt);
  }
  joysticks_.erase(std::remove(joysticks_.begin(), joysticks_.end(), nullptr), joysticks_.end());
}

}  // namespace platform::ui
