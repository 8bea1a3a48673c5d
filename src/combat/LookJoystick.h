#pragma once
// Finger-motion sticks of the game's own: they report how far the finger moved since the last
// frame, as a direction (a motion of 10 output pixels or more in a frame gives a unit vector,
// 1 to 10 pixels a proportionally shorter one, a still finger none). LookJoystick holds the first
// finger that presses it until that finger lifts, and can drag two buttons along under the
// finger while a press that began on them lasts; PlacingJoystick is the same without buttons.
// Invisible widgets: their rectangle is their touch area. Positions are output pixels.

#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

// The per-frame direction of both sticks: raw below 1 pixel (that sample ends the motion),
// divided by 10 up to 10 pixels, normalised beyond.
platform::Vec2 FingerMotionInput(platform::Vec2 touch, platform::Vec2& delta, bool& drag);

class LookJoystick final : public platform::ui::Graphic, public platform::ui::PointerHandler {
 public:
  LookJoystick();

  // Buttons that follow the finger (children of this stick's node; may be unset).
  platform::Ref<platform::ui::RectTransform> shoot_Btn, gravy_Btn;
  platform::ui::UiEvent shootDownEvent, shootUpEvent, gravyDownEvent, gravyUpEvent;
  platform::Vec2 delta, touch, input;
  platform::Vec2 shootPoint, gravyPoint;  // the buttons' resting places, taken at start
  platform::Ref<platform::ui::RectTransform> baseRect;
  platform::Ref<platform::ui::Canvas> canvas;
  bool shoot_follow = false, gravy_follow = false, drag = false, touched = false;
  int pointer_Id = 0;

  float Horizontal() const { return input.x; }
  float vertical() const { return input.y; }

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const platform::ui::PointerEventData& e) override;
  void OnDrag(const platform::ui::PointerEventData& e) override;
  void OnPointerUp(const platform::ui::PointerEventData& e) override;
  void OnPointerExit(const platform::ui::PointerEventData& e) override;
  void Render(platform::ui::detail::Painter&, const platform::ui::Rect&) override {}

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Lift(int pointerId);
  bool Hits(const platform::ui::RectTransform* button, platform::Vec2 screen) const;
  platform::Vec2 ToBaseLocal(platform::Vec2 screen) const;
};

class PlacingJoystick final : public platform::ui::Graphic, public platform::ui::PointerHandler {
 public:
  platform::Vec2 delta, touch, input;
  bool drag = false;
  bool place = false;  // from a press until the first drag or exit

  float Horizontal() const { return input.x; }
  float vertical() const { return input.y; }

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const platform::ui::PointerEventData& e) override;
  void OnDrag(const platform::ui::PointerEventData& e) override;
  void OnPointerUp(const platform::ui::PointerEventData& e) override;
  void OnPointerExit(const platform::ui::PointerEventData& e) override;
  void Render(platform::ui::detail::Painter&, const platform::ui::Rect&) override {}

 protected:
  void Update() override;
};
