#pragma once
// Routes this frame's pointer events (platform::Input) to the UI widgets, and keeps the primary
// pointer's state. A per-world service and WorldSystem: EventSystem::Of(world); it runs in frame
// step 1, after the backend has filled Input, and only once per frame.
//
// Routing, for each pointer (every finger and the mouse on its own):
//   - Press: first every passing FocusScope whose window the press is outside of is cancelled
//     (see FocusScope.h); the press then goes on as if it had not been there. Then the topmost
//     raycast-target widget under the pointer across the enabled canvases
//     (higher sort order first; within a canvas children over parents and later siblings over
//     earlier ones; inactive nodes, disabled widgets and what a clipping parent cuts away are not
//     hit). From that widget up to its canvas, the first enabled PointerHandler that takes
//     presses receives OnPointerDown; when it is not Interactable() the press is swallowed.
//     A widget hit with no handler above it still stops the press from reaching what is under it.
//   - Moves: the pressed handler gets OnDrag on every move when it also takes drags (a joystick).
//     Otherwise, once the pointer has moved past the drag threshold, the first handler up from the
//     pressed widget that takes drags of this pointer (HandlesDragFrom: a scroll view, a tile the
//     mouse drags) takes the pointer over: the pressed handler
//     gets OnPointerUp and no click, the drag handler OnBeginDrag / OnDrag / OnEndDrag.
//   - Lift: OnPointerUp to the pressed handler, then OnPointerClick when the pointer is over the
//     same handler. A cancelled pointer gets OnPointerUp without a click.
//   - A held press whose widget went away (the panel it landed on closed, or hid the stick it
//     held) is handed to a stick (a handler that takes presses and drags, such as a joystick)
//     that comes to be under the pointer, as if it had come down there: the press before ends
//     with OnPointerUp and no click, the stick gets OnPointerDown. A thumb already resting on a
//     stick's place when the stick appears holds it. Nothing else takes such a press over.
//   - Enter / exit follow the handler under the pointer (for touches: enter at press, exit at
//   lift).
//   - The mouse wheel goes to the first handler up from the widget under the mouse that takes
//     scrolling.
// Handlers may deactivate or destroy widgets from inside any of these calls.
//
// Focus, after the pointers: the active FocusScope (see FocusScope.h) is worked out again every
// frame. When it changes, the focus goes to the button that scope had last, else to its first
// selected one, else to its first button; a focused button that became unusable (hidden, greyed)
// hands the focus to the scope's button nearest to where it was. The navigation keys and pad
// buttons of this frame then move, press or cancel; while a scope is active the UI owns them, so
// they press no game action in the same frame (ActionMap::Swallow). The first navigation only shows
// the focus ring where the focus is; a pointer press hides the ring again.

#include <array>
#include <vector>

#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/ui/PointerHandler.h"

namespace platform {
class Input;
}

namespace platform::ui {

class Button;
class Canvas;
class FixedJoystick;
class FocusScope;
class Graphic;

// The primary pointer: the first finger down (held until it lifts), or the left mouse button.
struct PrimaryPointer {
  bool held = false;
  bool wentDown = false;  // this frame
  bool wentUp = false;    // this frame (a tap inside one frame has both)
  Vec2 screenPosition;    // output pixels; the last known position
  Vec2 position;          // reference pixels of the first canvas (screenPosition without one)
  int pointerId = 0;
};

class EventSystem final : public WorldSystem {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& Of(World& world) { return world.Service<EventSystem>(); }

  // Frame step 1: routes the events of world.Service<platform::Input>() (once per frame).
  void Input() override;
  // Routes `input`'s events now (Input() calls it; tests may too).
  void Process(const platform::Input& input);

  const PrimaryPointer& Primary() const { return primary_; }
  // Whether pointer `id` is held and its press landed on a widget.
  bool IsPressOverUi(int pointerId) const;
  // The topmost raycast-target widget at an output pixel, and its canvas; nullptr when none.
  Graphic* Hit(Vec2 screen, Canvas** canvas = nullptr) const;

  // Reference pixels a press must move before a scroll view under a button takes it over.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float px) { dragThreshold_ = px; }

  // Registration (canvases and joysticks do it when enabled).
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }
  void AddJoystick(FixedJoystick* stick);
  void RemoveJoystick(FixedJoystick* stick);
  void AddScope(FocusScope* scope);
  void RemoveScope(FocusScope* scope);

  // --- focus ---
  // The scope the keys navigate in this frame, or nullptr (none is active).
  FocusScope* ActiveScope() const { return activeScope_.Get(); }
  // The focused button (nullptr when none), in the active scope.
  Button* Focused() const { return focused_.Get(); }
  // Focuses `button` (which should be in the active scope) and remembers it for its scope.
  void SetFocus(Button* button);
  // Whether the focus ring is shown (keys or pad navigated since the last pointer press).
  bool FocusVisible() const { return focusVisible_; }
  void SetFocusVisible(bool visible) { focusVisible_ = visible; }
  // The node the canvas draws the focus ring around, or nullptr.
  const Node* FocusRingNode() const;

  static constexpr int kMaxPointers = 12;

 private:
  struct PointerState {
    bool used = false;
    int id = 0;
    bool fromMouse = false;
    bool down = false;
    bool overUi = false;
    bool eligibleForClick = false;
    bool dragHandOver = false;
    bool orphaned = false;  // the pressed widget went away while the press was held
    Vec2 screen, pressScreen;
    Canvas* canvas = nullptr;  // canvas of the pressed widget
    Ref<Component> hit;        // widget pressed
    Ref<Component> press;      // handler that got OnPointerDown
    Ref<Component> drag;       // handler that took a drag over
    Ref<Component> hover;      // handler under the pointer
  };
  PointerState* Find(int id);
  PointerState* Acquire(int id);
  void DismissPassingScopes(Vec2 screen);
  void Down(PointerState& p, Vec2 screen);
  void Move(PointerState& p, Vec2 screen);
  void Up(PointerState& p, Vec2 screen, bool cancelled);
  void AdoptOrphanedPress(PointerState& p);
  void UpdateHover(PointerState& p, Component* handler, const PointerEventData& data);
  PointerEventData MakeData(const PointerState& p, Vec2 screen, Canvas* canvas) const;
  void SortCanvases() const;
  void TrackPrimary(int id, bool fromMouse, int phase, Vec2 screen);
  void Navigate(const platform::Input& input);
  FocusScope* PickScope() const;
  bool Above(const FocusScope& a, const FocusScope& b) const;
  // The usable buttons of `scope` in the order of the tree, into candidates_.
  void CollectButtons(const FocusScope& scope);
  bool InScope(const Button* button, const FocusScope& scope) const;
  Button* DefaultFocus(FocusScope& scope);
  Button* Nearest(const Button& from, Vec2 direction) const;

  World& world_;
  std::vector<Canvas*> canvases_;       // in the order enabled (the order they are drawn)
  mutable std::vector<Canvas*> order_;  // canvases_ in hit order, see SortCanvases
  mutable std::vector<Canvas*> fresh_;  // enabled since the last Process, not yet fitted
  std::vector<FixedJoystick*> joysticks_;
  std::vector<FocusScope*> scopes_;
  std::vector<Button*> candidates_;
  std::vector<Ref<FocusScope>> passing_;  // DismissPassingScopes' scratch list
  Ref<FocusScope> activeScope_;
  Ref<Button> focused_;
  bool focusVisible_ = false;
  Vec2 focusCentre_;  // canvas reference pixels of the focused button's centre, last frame
  bool hasFocusCentre_ = false;
  std::array<PointerState, kMaxPointers> pointers_{};
  PrimaryPointer primary_;
  long long lastFrame_ = -1;
  float dragThreshold_ = 16;
};

}  // namespace platform::ui
