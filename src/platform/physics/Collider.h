#pragma once
// Colliders: axis-aligned boxes and circles attached to a Node. They take part in the contact
// system of their World (see Physics.h) while they are enabled and their node is active.
//
// Shape in world space: the centre is the node's world transform applied to `Offset()` (so the
// offset turns and scales with the node); a box's size is multiplied by the absolute lossy scale
// and the box stays axis-aligned whatever the rotation; a circle's radius is multiplied by the
// larger absolute lossy scale component. Units are world units.
//
// The collider's tag and layer are its node's (Node::Tag, Node::Layer), read at every step
// (a static collider's layer: when it is placed, see SetStatic).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class Physics;

// An axis-aligned rectangle in world units. Empty when max < min on an axis.
struct Aabb {
  Vec2 min{}, max{};
  Vec2 Center() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
  constexpr bool operator==(const Aabb&) const = default;
};

// How two solid (non-trigger) colliders touch, as OnCollisionStay reports it to one of them.
struct ContactPoint {
  // Unit vector pointing from the other collider towards the receiving one: the way the
  // receiver would move to get out. For a continuous collider that met the other along its path
  // and ends clear of it, the normal of the other's surface where they met.
  Vec2 normal{};
  // How far the receiver would move along `normal` for the shapes no longer to overlap (world
  // units, 0 when they only met along a path).
  float depth = 0;
};

class Collider : public Component {
 public:
  enum class Shape : std::uint8_t { Box, Circle };

  ~Collider() override;

  Shape GetShape() const { return shape_; }

  // A trigger reports OnTriggerEnter / Stay / Exit; a contact between two non-triggers reports
  // OnCollisionStay (no physical response: nothing is pushed, the game moves its objects itself).
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  // A static collider (a wall, a fixed trigger zone) is placed once, from its node's transform
  // at the first step after it is enabled, into the contact system's static grid, and stays
  // there: moving its node, or changing the node's layer, is not seen until RefreshStatic() is
  // called (changing its shape, offset or trigger flag through the setters refreshes it). Two
  // static colliders never contact each other. Static colliders are never continuous.
  bool IsStatic() const { return static_; }
  void SetStatic(bool isStatic);
  // Places a static collider again at the next step, from its node as it stands then.
  void RefreshStatic();

  // Continuous colliders (small fast movers such as bullets) are swept from where they were at
  // the previous physics step to where they are now: everything touched along the way is
  // contacted, in the order met along the path, even when both end positions are clear. After
  // a jump that is not a flight (a teleport), call ResetSweep() so the jump is not swept.
  bool IsContinuous() const { return continuous_ && !static_; }
  void SetContinuous(bool continuous) { continuous_ = continuous; }
  // The next step starts this collider's sweep at its position of that step (no sweep).
  void ResetSweep();

  // Centre of the shape in the node's local space (world units before the node's scale).
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;
  int Layer() const;

  // The world-space shape as the node stands now (not as of the last physics step).
  Vec2 WorldCenter() const;
  Aabb WorldBounds() const;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shape parameters, in local units; kept here so the contact system reads them without a
  // virtual call. Box: full size. Circle: radius.
  Vec2 size_{1, 1};
  float radius_ = 0.5f;

 private:
  friend class Physics;
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;

  // Half extents of the world-space shape (a circle's radius on both axes) at scale `scale`.
  Vec2 WorldHalfExtents(Vec3 scale) const;

  Physics* physics_ = nullptr;  // set while registered; cleared when the world's physics goes
  std::uint32_t slot_ = kNoSlot;
  Shape shape_;
  bool trigger_ = false;
  bool static_ = false;
  bool continuous_ = false;
  Vec2 offset_{};
};

// A box of `Size()` (full width and height in local units) centred on the offset.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  explicit BoxCollider(Vec2 size, Vec2 offset = {}) : Collider(Shape::Box) {
    SetSize(size);
    SetOffset(offset);
  }

  Vec2 Size() const { return size_; }
  // Negative components count as their absolute value; a non-finite component becomes 0.
  void SetSize(Vec2 size);
};

// A circle of `Radius()` (local units) centred on the offset.
class CircleCollider final : public Collider {
 public:
  CircleCollider() : Collider(Shape::Circle) {}
  explicit CircleCollider(float radius, Vec2 offset = {}) : Collider(Shape::Circle) {
    SetRadius(radius);
    SetOffset(offset);
  }

  float Radius() const { return radius_; }
  // A negative radius counts as its absolute value; a non-finite one becomes 0.
  void SetRadius(float radius);
};

}  // namespace platform
