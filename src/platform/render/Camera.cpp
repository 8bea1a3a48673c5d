/*
 * Derives the view from the camera's node: world position plus shake gives the centre, local z the
 * visible height, and both feed the two pixel conversions, which are inverses for the same output
 * size. A conversion sees a followed target's new position only after ApplyFollow has run.
 * Enabling and disabling keep the Renderer's camera list current, and the static lookups read from
 * it.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/render/Renderer.h"

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace platform {

float Camera::VisibleHeight() const {
  const float z = GetNode().LocalPosition().z;
  // At z = -20 the default 10.8 becomes 10.8 * 20 / 10 = 21.6 units; the fallback keeps
  // PixelsPerUnit from dividing by zero at z = 0.
  const float distance = z < 0 ? -z : -kDefaultZ;
  return viewHeight_ * distance / -kDefaultZ;
}

void Camera::Follow(Node* target, Vec2 offset) {
  target_ = target;
  offset_ = offset;
}

void Camera::ApplyFollow() {
  Node* target = target_.Get();
  if (!target) return;
  Node& self = GetNode();
  const Vec3 at = target->Position();
  const Vec3 mine = self.Position();
  self.SetPosition({at.x + offset_.x, at.y + offset_.y, mine.z});
}

Vec2 Camera::Center() const {
  return GetNode().Position().xy() + shake_;
}

void Camera::SetViewport(Viewport v) {
  v.x = std::clamp(v.x, 0.0f, 1.0f);
  v.y = std::clamp(v.y, 0.0f, 1.0f);
  // Uses the already clamped x, so x = 0.75 with w = 0.5 leaves w = 0.25.
  v.w = std::clamp(v.w, 0.0f, 1.0f - v.x);
  v.h = std::clamp(v.h, 0.0f, 1.0f - v.y);
  viewport_ = v;
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 outputSize) const {
  const Vec2 origin{viewport_.x * outputSize.x, viewport_.y * outputSize.y};
  const Vec2 size{viewport_.w * outputSize.x, viewport_.h * outputSize.y};
  const float ppu = PixelsPerUnit(size.y > 0 ? size.y : 1);
  const Vec2 c = Center();
  return {origin.x + size.x * 0.5f + (world.x - c.x) * ppu,
          origin.y + size.y * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 outputSize) const {
  const Vec2 origin{viewport_.x * outputSize.x, viewport_.y * outputSize.y};
  const Vec2 size{viewport_.w * outputSize.x, viewport_.h * outputSize.y};
  // An empty viewport would make ppu zero, and the divisions below need it non-zero.
  const float ppu = PixelsPerUnit(size.y > 0 ? size.y : 1);
  const Vec2 c = Center();
  return {c.x + (screen.x - origin.x - size.x * 0.5f) / ppu,
          c.y - (screen.y - origin.y - size.y * 0.5f) / ppu};
}

void Camera::OnEnable() {
  GetWorld().Service<Renderer>().AddCamera(*this);
}

void Camera::OnDisable() {
  GetWorld().Service<Renderer>().RemoveCamera(*this);
}

Camera* Camera::Main(World& world) {
  return world.Service<Renderer>().MainCamera();
}

const std::vector<Camera*>& Camera::All(World& world) {
  return world.Service<Renderer>().Cameras();
}

}  // namespace platform
