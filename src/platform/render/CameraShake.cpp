/*
 * Computes a fading offset and passes it to the Camera on the same node. Kick only sets the state;
 * the following Update calls count it down and write the offset. Expiry and disabling both write
 * zero, so the view does not stay displaced.
 */
#include "platform/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/time/Time.h"

namespace platform {

namespace {
// Radians per second of the two axes' trembles: fast enough to read as a jolt, apart enough not
// to trace a line.
constexpr float kFrequencyX = 71;
constexpr float kFrequencyY = 53;
}  // namespace

CameraShake& CameraShake::Of(Camera& camera) {
  if (auto* shake = camera.GetNode().GetComponent<CameraShake>()) return *shake;
  return *camera.GetNode().AddComponent<CameraShake>();
}

void CameraShake::Kick(float amplitude, float duration) {
  if (!(amplitude > 0) || !(duration > 0)) return;
  // Strength left in the running shake: amplitude 1 at half time gives 0.5, which beats a new kick
  // of 0.3. The left_ test avoids dividing by the initial zero duration_.
  const float now = left_ > 0 ? amplitude_ * left_ / duration_ : 0;
  amplitude_ = std::max(amplitude, now);
  duration_ = duration;
  left_ = duration;
  elapsed_ = 0;
}

void CameraShake::Update() {
  if (left_ <= 0) return;
  const float dt = GetTime().DeltaTime();
  left_ -= dt;
  elapsed_ += dt;
  if (left_ <= 0) {
    left_ = 0;
    Apply({});
    return;
  }
  const float a = amplitude_ * left_ / duration_;
  Apply({a * std::sin(elapsed_ * kFrequencyX), a * std::cos(elapsed_ * kFrequencyY)});
}

void CameraShake::OnDisable() {
  left_ = 0;
  Apply({});
}

void CameraShake::Apply(Vec2 offset) {
  offset_ = offset;
  if (auto* camera = GetNode().GetComponent<Camera>()) camera->SetShakeOffset(offset);
}

}  // namespace platform
