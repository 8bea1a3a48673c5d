/*
 * Holds a collider's shape settings and tells the world's Physics when they change. Enabling finds
 * Physics and registers, disabling unregisters, and destruction cuts the link. Setters work before
 * registration too: with no Physics yet, they only store the value.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"

namespace platform {

namespace {
float Sanitized(float v) {
  return std::isfinite(v) ? std::fabs(v) : 0.0f;
}
}  // namespace

Collider::~Collider() {
  // Normally OnDestroy has already let go; this covers destruction paths that skip it.
  if (physics_) physics_->Destroyed(*this);
}

void Collider::OnEnable() {
  if (!physics_) physics_ = &Physics::Of(GetWorld());
  physics_->Register(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
  // Destroyed also clears physics_, so the destructor does not report a second time.
  if (physics_) physics_->Destroyed(*this);
}

void Collider::ResetSweep() {
  if (physics_) physics_->ResetSweep(*this);
}

void Collider::SetOffset(Vec2 offset) {
  offset_ = {std::isfinite(offset.x) ? offset.x : 0.0f, std::isfinite(offset.y) ? offset.y : 0.0f};
  if (static_) RefreshStatic();
}

void Collider::SetTrigger(bool trigger) {
  trigger_ = trigger;
  if (static_) RefreshStatic();
}

void Collider::SetStatic(bool isStatic) {
  if (static_ == isStatic) return;
  static_ = isStatic;
  // Calls Physics directly because RefreshStatic does nothing once static_ is false, and the
  // collider must still leave the static grid.
  if (physics_) physics_->StaticChanged(*this);
}

void Collider::RefreshStatic() {
  if (physics_ && static_) physics_->StaticChanged(*this);
}

const std::string& Collider::Tag() const {
  return GetNode().Tag();
}

bool Collider::CompareTag(std::string_view tag) const {
  return GetNode().CompareTag(tag);
}

int Collider::Layer() const {
  return GetNode().Layer();
}

Vec2 Collider::WorldCenter() const {
  const Node& node = GetNode();
  // With no offset the centre is the node's position, so the transform can be skipped.
  if (offset_.x == 0 && offset_.y == 0) return node.Position().xy();
  return node.TransformPoint(Vec3(offset_)).xy();
}

// Mirrored scales count as positive: a 2 by 1 box at scale (-3, 2) gives (3, 1), and a circle of
// radius 0.5 gives 1.5 on both axes.
Vec2 Collider::WorldHalfExtents(Vec3 scale) const {
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (shape_ == Shape::Circle) {
    const float r = radius_ * std::max(sx, sy);
    return {r, r};
  }
  return {size_.x * sx * 0.5f, size_.y * sy * 0.5f};
}

Aabb Collider::WorldBounds() const {
  const Vec2 c = WorldCenter();
  const Vec2 h = WorldHalfExtents(GetNode().LossyScale());
  return {c - h, c + h};
}

void BoxCollider::SetSize(Vec2 size) {
  size_ = {Sanitized(size.x), Sanitized(size.y)};
  RefreshStatic();
}

void CircleCollider::SetRadius(float radius) {
  radius_ = Sanitized(radius);
  RefreshStatic();
}

}  // namespace platform
