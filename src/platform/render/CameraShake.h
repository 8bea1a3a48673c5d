#pragma once
// A short shake of the camera on the same node: the view (Camera::SetShakeOffset) trembles around
// where the camera is, without moving the node, so following and zooming go on undisturbed.
// Kick starts a shake; a kick during a shake takes the stronger of the two and starts the decay
// again. The tremble is a fixed pattern (two sines of different frequencies) that fades linearly
// to nothing over the kick's duration: no random draw, so the same fight shakes the same way.
// Runs in game time: a paused game does not shake, and the offset is cleared when it ends or the
// component is disabled.

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class Camera;

class CameraShake final : public Component {
 public:
  // A shake of `amplitude` world units (the largest offset) lasting `duration` seconds.
  void Kick(float amplitude, float duration);
  bool Shaking() const { return left_ > 0; }
  // The offset applied this frame (world units).
  Vec2 Offset() const { return offset_; }

  // The shake of the camera `camera` (added to its node on first use).
  static CameraShake& Of(Camera& camera);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Apply(Vec2 offset);
  float amplitude_ = 0;
  float duration_ = 0;
  float left_ = 0;
  float elapsed_ = 0;
  Vec2 offset_;
};

}  // namespace platform
