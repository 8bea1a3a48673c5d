#pragma once
// A line of straight segments through points (an aim line, a path, a laser): each segment a band
// Width() world units wide, in one colour, drawn by the world cameras and sorted with the
// sprites by its sorting order. Points are in the node's local space (moved, turned and scaled
// with the node) unless world space is asked for. Fewer than two points draw nothing. Changing
// the points allocates nothing as long as their number does not grow past what was reserved.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/render/Drawable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class LineRenderer final : public Component, public Drawable {
 public:
  void Reserve(std::size_t points);
  void SetPoints(std::span<const Vec2> points);
  // Sets point `index`, growing the line to index + 1 points if it is shorter.
  void SetPoint(std::size_t index, Vec2 point);
  void SetPointCount(std::size_t count);
  std::size_t PointCount() const { return points_.size(); }
  Vec2 Point(std::size_t index) const { return points_[index]; }

  // Points in world units, ignoring the node's transform.
  bool UsesWorldSpace() const { return worldSpace_; }
  void SetUseWorldSpace(bool world) { worldSpace_ = world; }
  // World units across (the node's scale does not widen it); values < 0 count as 0.
  float Width() const { return width_; }
  void SetWidth(float units) { width_ = units < 0 ? 0 : units; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool Prepare() override;
  int DrawOrder() const override { return sortingOrder_; }
  unsigned long long Sequence() const override { return CreationOrder(); }
  const Node& DrawNode() const override { return GetNode(); }
  int Draw(const WorldView& view) override;

 private:
  std::vector<Vec2> points_;
  std::vector<Vec2> world_;  // this frame's points in world units
  bool worldSpace_ = false;
  float width_ = 0.05f;
  Color color_ = Color::White();
  int sortingOrder_ = 0;
};

}  // namespace platform
