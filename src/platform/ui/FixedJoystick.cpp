#include "platform/ui/FixedJoystick.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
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

}  // namespace

Vec2 FixedJoystick::AimOrigin() const {
  return ActionMap::Of(GetWorld()).AimOrigin();
}

void FixedJoystick::SetAimOrigin(Vec2 screenPixels) {
  ActionMap::Of(GetWorld()).SetAimOrigin(screenPixels);
}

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

void FixedJoystick::SetFloating(float baseDiameter, Vec2 restPoint) {
  baseDiameter_ = baseDiameter > 0 ? baseDiameter : 0;
  restPoint_ = {std::clamp(restPoint.x, 0.0f, 1.0f), std::clamp(restPoint.y, 0.0f, 1.0f)};
}

float FixedJoystick::BaseDiameterIn(const Rect& r) const {
  return baseDiameter_ > 0 ? baseDiameter_ : std::min(r.w, r.h);
}

Vec2 FixedJoystick::BaseCentreIn(const Rect& r) const {
  if (baseDiameter_ <= 0) return r.Center();
  if (source_ == Source::Touch) return Vec2{r.x, r.y} + pressPoint_;
  return {r.x + r.w * restPoint_.x, r.y + r.h * restPoint_.y};
}

Vec2 FixedJoystick::BaseCentre() const {
  return BaseCentreIn(StickRect(GetNode()));
}

float FixedJoystick::BaseDiameter() const {
  return BaseDiameterIn(StickRect(GetNode()));
}

void FixedJoystick::SetFromCanvasPoint(Vec2 canvasPoint) {
  const Rect r = StickRect(GetNode());
  const float radius = BaseDiameterIn(r) * 0.5f * handleRange_;
  if (radius <= 0) {
    axes_ = {};
    return;
  }
  const Vec2 d = canvasPoint - BaseCentreIn(r);
  Vec2 v = ClampLength(Vec2{d.x, -d.y} / radius, 1.0f);  // y up
  if (v.Length() < deadZone_) {
    // A floating shooting stick keeps pointing where it pointed last: a tap is no aim.
    v = baseDiameter_ > 0 && role_ == StickRole::Shoot ? lastAim_ : Vec2{};
  } else if (baseDiameter_ > 0 && role_ == StickRole::Shoot) {
    lastAim_ = v;
  }
  axes_ = v;
}

void FixedJoystick::OnPointerDown(const PointerEventData& e) {
  if (source_ == Source::Touch) return;  // another finger holds it
  touchId_ = e.pointerId;
  const Source before = source_;
  if (baseDiameter_ > 0) {
    // The base comes under the thumb, kept inside the press area when it fits.
    const Rect r = StickRect(GetNode());
    const float half = BaseDiameterIn(r) * 0.5f;
    auto inside = [half](float at, float from, float length) {
      return length > 2 * half ? std::clamp(at, from + half, from + length - half)
                               : from + length * 0.5f;
    };
    pressPoint_ =
        Vec2{inside(e.position.x, r.x, r.w), inside(e.position.y, r.y, r.h)} - Vec2{r.x, r.y};
    source_ = Source::Touch;  // so that the reading below measures from the new base
  }
  SetFromCanvasPoint(e.position);
  source_ = before;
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

  // The desktop devices come through the action map: the movement stick is Move; the shooting
  // stick is held while Fire is (unless only by a mouse press that landed on a widget) or, on a
  // pad, while the aiming stick is pushed, and points where Aim points.
  ActionMap& actions = ActionMap::Of(GetWorld());
  const ActionState& state = actions.State();
  Source source = Source::None;
  Vec2 v;
  if (role_ == StickRole::Move) {
    v = state.move;
    if (v.SqrLength() > 0) {
      source = device == InputDevice::Gamepad ? Source::Gamepad : Source::Keyboard;
    }
  } else if (role_ == StickRole::Shoot && device != InputDevice::Touch) {
    const bool firing =
        state.Held(Action::Fire) &&
        !(state.HeldOnlyByMouse(Action::Fire) &&
          EventSystem::Of(GetWorld()).IsPressOverUi(platform::Input::kMousePointer));
    const bool padAiming = device == InputDevice::Gamepad && state.aim.SqrLength() > 0;
    if (firing || padAiming) {
      // Fired with the aiming stick at rest: the way it pointed last.
      if (state.aim.SqrLength() > 0) lastAim_ = state.aim;
      v = lastAim_;
      source = state.HeldOnlyByMouse(Action::Fire) || device == InputDevice::MouseKeyboard
                   ? Source::Mouse
                   : Source::Gamepad;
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
  const float d = BaseDiameterIn(r);
  const Vec2 c = BaseCentreIn(r);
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
