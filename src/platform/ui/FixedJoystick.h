#pragma once
// An on-screen stick that stays where it is placed: a round base filling the shorter side of the
// node's rectangle and a handle that follows the finger within it.
//
// Floating (SetFloating): the rectangle is only the press area, the drawn base is smaller and
// rests at a point inside it; a finger that lands anywhere in the area brings the base under the
// finger (kept inside the area), so the first reading is (0, 0) and the stick measures from where
// the thumb landed. On release the base goes back to its resting point. A shooting stick held
// inside its dead zone reads the direction it pointed last (as the desktop devices do), so a tap
// fires where the player last aimed instead of along +x.
//
// Axes: Horizontal() to the right and Vertical() upwards, each -1..1 (together at most length
// 1), both 0 while nothing holds the stick. A press anywhere in the rectangle takes the stick; the
// direction is from the base's centre to the finger, reaching length 1 at HandleRange() times the
// base radius. Each finger is tracked on its own: the stick keeps the finger that pressed it until
// that finger lifts, whatever the other fingers do, so two sticks can be held at once.
//
// Desktop devices drive the same stick, by role, through the world's action map (ActionMap.h:
// bindings, dead zone and the rule that only the device used last counts):
//   - Move: the Move action (by default W A S D, the arrow keys, the gamepad's left stick);
//   - Shoot: held while Fire is held (the left mouse button, unless its press landed on a
//     widget, or the right trigger) and, on a gamepad, while the Aim stick is pushed; it points
//     where Aim points (from AimOrigin() toward the cursor, or the right stick), or where it
//     pointed last when Aim is at rest.
// While the gamepad is the last device the stick fades out (it stays usable by touch, which
// brings it back).
//
// Pointer-down / pointer-up events are raised when the stick becomes held and when it is let go,
// whatever the device.

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace platform {
class Input;
}

namespace platform::ui {

enum class StickRole { None, Move, Shoot };

class FixedJoystick final : public Graphic, public PointerHandler {
 public:
  FixedJoystick() {
    downEvent_.SetOwner(this);
    upEvent_.SetOwner(this);
  }

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }
  bool IsHeld() const { return source_ != Source::None; }

  StickRole Role() const { return role_; }
  void SetRole(StickRole role) { role_ = role; }
  // Fraction of the full travel below which touch input reads 0 (default 0.08).
  float DeadZone() const { return deadZone_; }
  void SetDeadZone(float fraction) { deadZone_ = fraction; }
  // The handle's travel as a fraction of the base radius (default 0.75).
  float HandleRange() const { return handleRange_; }
  void SetHandleRange(float fraction) { handleRange_ = fraction > 0.05f ? fraction : 0.05f; }

  // Floating base of `baseDiameter` reference pixels resting at `restPoint` (fractions of the
  // rectangle, (0, 0) top-left); a diameter of 0 or less goes back to the fixed base.
  void SetFloating(float baseDiameter, Vec2 restPoint);
  bool Floating() const { return baseDiameter_ > 0; }
  // The base as it is drawn now, in the canvas's reference pixels: centre and diameter.
  Vec2 BaseCentre() const;
  float BaseDiameter() const;

  // Output pixel that the mouse aims from (the player's place on the screen); the centre of the
  // screen until set. The action map's aim origin (one for the world, as there is one mouse).
  Vec2 AimOrigin() const;
  void SetAimOrigin(Vec2 screenPixels);

  UiEvent& PointerDownEvent() { return downEvent_; }
  UiEvent& PointerUpEvent() { return upEvent_; }

  // Lets go at once: both axes 0, the handle back in the centre, the holding finger forgotten
  // (it moves nothing until lifted and pressed again; a stick hidden and shown again under a
  // finger still down is held by it again, see EventSystem.h). Raises the pointer-up event only
  // when `raiseUpEvent` is true: a panel that hides the stick usually does not want the release
  // handled as a real one (a sniper shot).
  void ForceRelease(bool raiseUpEvent = false);

  // 0 (hidden while a gamepad is used) to 1.
  float Visibility() const { return visibility_; }

  // Internal: called by the EventSystem in frame step 1, after pointer routing.
  void PollDevices(const platform::Input& input, float unscaledDt);

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Render(detail::Painter& painter, const Rect& canvasRect) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Source { None, Touch, Keyboard, Mouse, Gamepad };
  void Press(Source source);
  void Release(bool raiseUpEvent);
  void SetFromCanvasPoint(Vec2 canvasPoint);
  Vec2 BaseCentreIn(const Rect& r) const;
  float BaseDiameterIn(const Rect& r) const;

  StickRole role_ = StickRole::None;
  Source source_ = Source::None;
  int touchId_ = 0;
  Vec2 axes_{};
  float deadZone_ = 0.08f;
  float handleRange_ = 0.75f;
  Vec2 lastAim_{1, 0};
  float baseDiameter_ = 0;      // 0: the fixed base filling the shorter side
  Vec2 restPoint_{0.5f, 0.5f};  // fractions of the rectangle
  Vec2 pressPoint_{};           // the floating base's centre while a finger holds it, from the
                                // rectangle's top-left
  float visibility_ = 1;
  UiEvent downEvent_;
  UiEvent upEvent_;
};

}  // namespace platform::ui
