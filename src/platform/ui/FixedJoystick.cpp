#include "platform/ui/FixedJoystick.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Painter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"

namespace platform::ui {

namespace {

// The rectangle the stick lives in (its node's, or the canvas's when it has none).
Rect StickRect(const Node& node) {
  return detail::ResolveFrame(node).CanvasRect();
}

Vec2 ClampLength(Vec2 v, float max) {
  const float len = v.Length();
  return len > max && len > 0 ? v * (max / len) : v;
}

Vec2 Keys(const platform::Input& in) {
  Vec2 v;
  if (in.KeyHeld(SDL_SCANCODE_D) || in.KeyHeld(SDL_SCANCODE_RIGHT)) v.x += 1;
  if (in.KeyHeld(SDL_SCANCODE_A) || in.KeyHeld(SDL_SCANCODE_LEFT)) v.x -= 1;
  if (in.KeyHeld(SDL_SCANCODE_W) || in.KeyHeld(SDL_SCANCODE_UP)) v.y += 1;
  if (in.KeyHeld(SDL_SCANCODE_S) || in.KeyHeld(SDL_SCANCODE_DOWN)) v.y -= 1;
  return v.Normalized();  // diagonals are no faster
}

// Past the dead zone the stick's travel is rescaled to start from 0.
Vec2 PadStick(Vec2 raw, float deadZone) {
  const float len = raw.Length();
  if (len <= deadZone || len <= 0) return {};
  const float scaled = std::min(1.0f, (len - deadZone) / std::max(1e-3f, 1.0f - deadZone));
  return raw * (scaled / len);
}

}  // namespace

void FixedJoystick::OnEnable() {
  EventSystem::Of(GetWorld()).AddJoystick(this);
}

void FixedJoystick::OnDisable() {
  ForceRelease();
  EventSystem::Of(GetWorld()).RemoveJoystick(this);
}

void FixedJoystick::Press(Source source) {
  const bool wasHeld = source_ != Source::None;
  source_ = source;
  if (!wasHeld) downEvent_.Invoke();
}

void FixedJoystick::Release(bool raiseUpEvent) {
  const bool wasHeld = source_ != Source::None;
  source_ = Source::None;
  axes_ = {};
  if (wasHeld && raiseUpEvent) upEvent_.Invoke();
}

void FixedJoystick::ForceRelease(bool raiseUpEvent) {
  Release(raiseUpEvent);
}

void FixedJoystick::SetFromCanvasPoint(Vec2 canvasPoint) {
  const Rect r = StickRect(GetNode());
  const float radius = std::min(r.w, r.h) * 0.5f * handleRange_;
  if (radius <= 0) {
    axes_ = {};
    return;
  }
  const Vec2 d = canvasPoint - r.Center();
  Vec2 v = ClampLength(Vec2{d.x, -d.y} / radius, 1.0f);  // y up
  if (v.Length() < deadZone_) v = {};
  axes_ = v;
}

void FixedJoystick::OnPointerDown(const PointerEventData& e) {
  if (source_ == Source::Touch) return;  // another finger holds it
  touchId_ = e.pointerId;
  SetFromCanvasPoint(e.position);
  Press(Source::Touch);
}

void FixedJoystick::OnDrag(const PointerEventData& e) {
  if (source_ != Source::Touch || e.pointerId != touchId_) return;
  SetFromCanvasPoint(e.position);
}

void FixedJoystick::OnPointerUp(const PointerEventData& e) {
  if (source_ != Source::Touch || e.pointerId != touchId_) return;
  Release(true);
}

void FixedJoystick::PollDevices(const platform::Input& input, float unscaledDt) {
  const InputDevice device = input.LastDevice();
  const float target = device == InputDevice::Gamepad ? 0.0f : 1.0f;
  const float step = unscaledDt * 4.0f;  // a quarter of a second to fade
  visibility_ = visibility_ < target ? std::min(target, visibility_ + step)
                                     : std::max(target, visibility_ - step);
  if (source_ == Source::Touch) return;  // a finger on the stick wins until it lifts

  Source source = Source::None;
  Vec2 v;
  if (device == InputDevice::MouseKeyboard) {
    if (role_ == StickRole::Move) {
      v = Keys(input);
      if (v.SqrLength() > 0) source = Source::Keyboard;
    } else if (role_ == StickRole::Shoot && input.MouseLeftHeld() &&
               !EventSystem::Of(GetWorld()).IsPressOverUi(platform::Input::kMousePointer)) {
      const Vec2 origin = hasAimOrigin_ ? aimOrigin_ : input.ScreenSize() * 0.5f;
      const Vec2 d = input.MousePosition() - origin;
      v = Vec2{d.x, -d.y}.Normalized();
      source = Source::Mouse;
    }
  } else if (device == InputDevice::Gamepad) {
    if (role_ == StickRole::Move || role_ == StickRole::Shoot) {
      v = PadStick(role_ == StickRole::Move ? input.GamepadLeft() : input.GamepadRight(),
                   gamepadDeadZone_);
      if (v.SqrLength() > 0) source = Source::Gamepad;
    }
  }
  if (source != Source::None) {
    axes_ = ClampLength(v, 1.0f);
    Press(source);
  } else if (source_ != Source::None) {
    Release(true);
  }
}

void FixedJoystick::Render(detail::Painter& painter, const Rect& r) {
  const Color tint = DrawColor();
  const float alpha = tint.a * visibility_;
  if (alpha <= 0.01f) return;
  const float d = std::min(r.w, r.h);
  const Vec2 c = r.Center();
  const ui::Rect base{c.x - d * 0.5f, c.y - d * 0.5f, d, d};
  auto withAlpha = [&](Color col, float extra = 1) {
    return Color{col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * alpha * extra};
  };
  const bool held = IsHeld();
  painter.FillCircle(base, withAlpha(style::kStickBase));
  painter.Ring(base, std::max(3.0f, d * 0.02f), withAlpha(style::kStickRing, held ? 1.0f : 0.7f));
  // The handle travels as far as the axes reach.
  const float travel = d * 0.5f * handleRange_;
  const Vec2 h = c + Vec2{axes_.x, -axes_.y} * travel;
  const float hd = d * 0.42f;
  const ui::Rect handle{h.x - hd * 0.5f, h.y - hd * 0.5f, hd, hd};
  const Color handleColor =
      role_ == StickRole::Shoot ? style::kStickHandleShoot : style::kStickHandle;
  painter.FillCircle(handle, withAlpha(handleColor, held ? 1.0f : 0.8f));
  if (role_ == StickRole::Shoot) {
    // A small crosshair tells the shooting stick from the movement stick.
    const float arm = hd * 0.22f, t = std::max(2.0f, hd * 0.05f);
    const Color mark = withAlpha(style::kTextOnAccent, 0.8f);
    painter.FillRect({h.x - arm, h.y - t * 0.5f, arm * 2, t}, mark);
    painter.FillRect({h.x - t * 0.5f, h.y - arm, t, arm * 2}, mark);
  }
}

}  // namespace platform::ui
