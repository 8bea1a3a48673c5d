#pragma once
// What a widget implements to receive pointer events from the EventSystem. A component derives
// from it (besides Component); the EventSystem finds handlers by walking up from the widget under
// the pointer (see EventSystem.h for the routing rules).

#include "platform/scene/Math.h"

namespace platform::ui {

class Canvas;

struct PointerEventData {
  int pointerId = 0;  // platform::Input::kMousePointer for the mouse, else the finger's id
  bool fromMouse = false;
  Vec2 screenPosition;  // output pixels
  Vec2 position;        // reference pixels on `canvas`
  Vec2 delta;           // reference pixels moved since the previous event of this pointer
  Vec2 pressPosition;   // reference pixels where the press began
  Canvas* canvas = nullptr;
};

class PointerHandler {
 public:
  // Which events this handler takes. A press goes to the first handler up the chain that takes
  // presses; a drag that leaves the drag threshold to the first that takes drags (when the
  // pressed handler does not); the wheel to the first that takes scrolling.
  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool HandlesScroll() const { return false; }
  // Whether this handler takes over the drag of this particular pointer once it leaves the drag
  // threshold (by default HandlesDrag()): a tile that the mouse drags but a finger scrolls past.
  virtual bool HandlesDragFrom(const PointerEventData&) const { return HandlesDrag(); }
  // A handler that takes presses but answers false here swallows them: a greyed-out button on
  // top of another one does not let the press through.
  virtual bool Interactable() const { return true; }

  virtual void OnPointerDown(const PointerEventData&) {}
  // The pressing pointer moved (only for a pressed handler that also takes drags: every move).
  virtual void OnDrag(const PointerEventData&) {}
  // The pressing pointer was lifted, cancelled, or a drag elsewhere took it over.
  virtual void OnPointerUp(const PointerEventData&) {}
  // Lifted over the same handler it pressed, without a drag taking it over.
  virtual void OnPointerClick(const PointerEventData&) {}
  // Drag hand-over to a handler that did not receive the press (a scroll view under a button).
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  // The pointer came over / left this handler's widgets (touches: enter at press, exit at lift).
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  // Mouse wheel notches, positive away from the user.
  virtual void OnScroll(const PointerEventData&, float /*notches*/) {}

 protected:
  PointerHandler() = default;
  PointerHandler(const PointerHandler&) = default;
  PointerHandler& operator=(const PointerHandler&) = default;
  virtual ~PointerHandler() = default;
};

// A component that arranges the rectangles of its children (grid layout) or clamps them (scroll
// view). The canvas runs every active one, children before parents, before routing input and
// before drawing.
class LayoutController {
 public:
  virtual void ApplyLayout() = 0;

 protected:
  LayoutController() = default;
  LayoutController(const LayoutController&) = default;
  LayoutController& operator=(const LayoutController&) = default;
  virtual ~LayoutController() = default;
};

}  // namespace platform::ui
