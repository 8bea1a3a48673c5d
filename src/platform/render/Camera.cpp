#include "platform/render/Camera.h"

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

Camera* FindMain(const Node& node, Camera*& firstScreen) {
  if (!node.ActiveInHierarchy()) return nullptr;
  for (const auto& c : node.Components()) {
    if (!c->Alive() || !c->Enabled()) continue;
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && !cam->TargetTexture()) {
      if (cam->IsMain()) return cam;
      if (!firstScreen) firstScreen = cam;
    }
  }
  for (const auto& child : node.Children()) {
    if (Camera* found = FindMain(*child, firstScreen)) return found;
  }
  return nullptr;
}

}  // namespace

float Camera::VisibleHeight() const {
  const float z = GetNode().LocalPosition().z;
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
  return GetNode().Position().xy();
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 outputSize) const {
  const float ppu = PixelsPerUnit(outputSize.y);
  const Vec2 c = Center();
  return {outputSize.x * 0.5f + (world.x - c.x) * ppu, outputSize.y * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 outputSize) const {
  const float ppu = PixelsPerUnit(outputSize.y);
  const Vec2 c = Center();
  return {c.x + (screen.x - outputSize.x * 0.5f) / ppu,
          c.y - (screen.y - outputSize.y * 0.5f) / ppu};
}

Camera* Camera::Main(World& world) {
  Camera* firstScreen = nullptr;
  for (const auto& scene : world.Scenes()) {
    if (Camera* found = FindMain(scene->Root(), firstScreen)) return found;
  }
  return firstScreen;
}

}  // namespace platform
