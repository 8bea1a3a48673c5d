/*
 * Turns a list of points into quads in pixels, one for each pair of neighbours. While enabled, the
 * line is registered with the world's Renderer, whose Collect calls Prepare to fill world_; Draw
 * then runs for each camera that sees the node. Draw takes its positions from world_, so moved
 * points show only after the next Prepare.
 */
#include "platform/render/LineRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace platform {

void LineRenderer::Reserve(std::size_t points) {
  points_.reserve(points);
  world_.reserve(points);
}

void LineRenderer::SetPoints(std::span<const Vec2> points) {
  points_.assign(points.begin(), points.end());
}

void LineRenderer::SetPoint(std::size_t index, Vec2 point) {
  if (index >= points_.size()) points_.resize(index + 1);
  points_[index] = point;
}

void LineRenderer::SetPointCount(std::size_t count) {
  points_.resize(count);
}

void LineRenderer::OnEnable() {
  RegisterDrawable(GetWorld().Service<Renderer>());
}

void LineRenderer::OnDisable() {
  UnregisterDrawable();
}

bool LineRenderer::Prepare() {
  // False keeps the Renderer from calling Draw, so world_ may stay stale here.
  if (points_.size() < 2 || width_ <= 0 || color_.a <= 0) return false;
  world_.resize(points_.size());
  if (worldSpace_) {
    std::copy(points_.begin(), points_.end(), world_.begin());
    return true;
  }
  const Node::Pose& pose = GetNode().WorldPose();
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const Vec2 p = points_[i];
    // Scale, then turn, then move: under scale (2, 1) the point (1, 0) becomes (2, 0) before it is
    // rotated.
    world_[i] = pose.position.xy() + Rotate({p.x * pose.scale.x, p.y * pose.scale.y}, pose.euler.z);
  }
  return true;
}

int LineRenderer::Draw(const WorldView& view) {
  const float half = width_ * 0.5f * view.pixelsPerUnit;
  const SDL_Color c{ToByte(color_.r), ToByte(color_.g), ToByte(color_.b), ToByte(color_.a)};
  int drawn = 0;
  // Written as i + 1 < size because size - 1 would wrap around on an empty vector.
  for (std::size_t i = 0; i + 1 < world_.size(); ++i) {
    const Vec2 a = view.ToPixels(world_[i]), b = view.ToPixels(world_[i + 1]);
    const Vec2 d = b - a;
    const float length = d.Length();
    // Coinciding points have no direction, and the normal below divides by length.
    if (length <= 0) continue;
    // Cull by the segment's box grown by the half width.
    if (std::max(a.x, b.x) + half < 0 || std::min(a.x, b.x) - half > view.width ||
        std::max(a.y, b.y) + half < 0 || std::min(a.y, b.y) - half > view.height)
      continue;
    if (!view.sdl) {  // culling only
      ++drawn;
      continue;
    }
    // The direction turned a quarter and scaled to half the width: d = (10, 0) with half = 2 gives
    // n = (0, 2).
    const Vec2 n{-d.y / length * half, d.x / length * half};
    const SDL_Vertex v[4] = {{{a.x + n.x, a.y + n.y}, c, {0, 0}},
                             {{b.x + n.x, b.y + n.y}, c, {0, 0}},
                             {{b.x - n.x, b.y - n.y}, c, {0, 0}},
                             {{a.x - n.x, a.y - n.y}, c, {0, 0}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(view.sdl, nullptr, v, 4, kIndices, 6);
    ++drawn;
  }
  return drawn;
}

}  // namespace platform
