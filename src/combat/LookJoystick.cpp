/*
 * Turns finger positions into a motion vector that is polled once a frame. Pointer events store
 * the newest position in touch, and Update measures it against delta, the last position used,
 * through FingerMotionInput. LookJoystick also ties itself to one finger by its id and ends the
 * press in Lift, whether the finger rose or left. Start has to note the buttons' resting places
 * before Update first moves them.
 */
#include "combat/LookJoystick.h"

#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ui = platform::ui;

platform::Vec2 FingerMotionInput(platform::Vec2 touch, platform::Vec2& delta, bool& drag) {
  if (!drag) return {};
  platform::Vec2 input = touch - delta;
  const float length = input.Length();
  if (length < 1) {
    drag = false;  // the raw small value stands for this frame
    return input;
  }
  input = length > 10 ? input / length : input / 10;
  // Moves of 4 and 25 pixels give lengths of 0.4 and 1. The short branch above leaves delta alone,
  // so slow motion adds up until it counts.
  delta = touch;
  return input;
}

// ------------------------------------------------------------------------------ LookJoystick

LookJoystick::LookJoystick() {
  for (ui::UiEvent* e : {&shootDownEvent, &shootUpEvent, &gravyDownEvent, &gravyUpEvent})
    e->SetOwner(this);
}

void LookJoystick::Start() {
  touched = false;
  baseRect = GetRectTransform();
  canvas = baseRect ? baseRect->GetCanvas() : nullptr;
  if (shoot_Btn) shootPoint = shoot_Btn->AnchoredPosition();
  if (gravy_Btn) gravyPoint = gravy_Btn->AnchoredPosition();
}

void LookJoystick::OnEnable() {
  // A finger held when the stick was switched off may never report its lift; a stale touched would
  // block later presses.
  touched = false;
}

bool LookJoystick::Hits(const ui::RectTransform* button, platform::Vec2 screen) const {
  if (!button || !button->GetNode().ActiveInHierarchy()) return false;
  const ui::Canvas* c = canvas.Get();
  return c && button->ContainsCanvasPoint(c->ScreenToCanvas(screen));
}

platform::Vec2 LookJoystick::ToBaseLocal(platform::Vec2 screen) const {
  const ui::Canvas* c = canvas.Get();
  const ui::RectTransform* base = baseRect.Get();
  if (!c || !base) return {};
  return base->CanvasToLocal(c->ScreenToCanvas(screen));
}

void LookJoystick::OnPointerDown(const ui::PointerEventData& e) {
  if (touched) return;  // only the first finger counts
  touched = true;
  pointer_Id = e.pointerId;
  if (Hits(shoot_Btn.Get(), e.screenPosition)) {
    shoot_follow = true;
    shootDownEvent.Invoke();
  }
  if (Hits(gravy_Btn.Get(), e.screenPosition)) {
    gravyDownEvent.Invoke();
    gravy_follow = true;
  }
  // Measuring starts at the press itself, so a finger landing far from the last one causes no
  // jump.
  delta = e.screenPosition;
  input = {};
  drag = true;
  touch = e.screenPosition;
}

void LookJoystick::OnDrag(const ui::PointerEventData& e) {
  if (!touched) return;
  drag = true;
  touch = e.screenPosition;
}

void LookJoystick::Lift(int pointerId) {
  if (!touched || pointerId != pointer_Id) return;
  touched = false;
  shoot_follow = false;
  gravy_follow = false;
  // Both events fire after any press, even one that hit neither button, so listeners must accept
  // an up without a down.
  shootUpEvent.Invoke();
  gravyUpEvent.Invoke();
  input = {};
}

void LookJoystick::OnPointerUp(const ui::PointerEventData& e) {
  Lift(e.pointerId);
}
void LookJoystick::OnPointerExit(const ui::PointerEventData& e) {
  Lift(e.pointerId);
}

void LookJoystick::Update() {
  input = FingerMotionInput(touch, delta, drag);
  if (ui::RectTransform* b = shoot_Btn.Get())
    b->SetAnchoredPosition(shoot_follow ? ToBaseLocal(touch) : shootPoint);
  if (ui::RectTransform* b = gravy_Btn.Get())
    b->SetAnchoredPosition(gravy_follow ? ToBaseLocal(touch) : gravyPoint);
}

// --------------------------------------------------------------------------- PlacingJoystick

void PlacingJoystick::OnPointerDown(const ui::PointerEventData& e) {
  delta = e.screenPosition;
  input = {};
  place = true;
}

void PlacingJoystick::OnDrag(const ui::PointerEventData& e) {
  drag = true;
  place = false;
  touch = e.screenPosition;
}

// Leaves place as it is: after a press without a drag it still reads true once the finger is up.
void PlacingJoystick::OnPointerUp(const ui::PointerEventData&) {
  input = {};
}

void PlacingJoystick::OnPointerExit(const ui::PointerEventData&) {
  place = false;
  input = {};
}

void PlacingJoystick::Update() {
  input = FingerMotionInput(touch, delta, drag);
}
