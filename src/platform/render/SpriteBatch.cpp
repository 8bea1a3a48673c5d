#include "platform/render/SpriteBatch.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace platform {

void SpriteBatch::OnEnable() {
  RegisterDrawable(GetWorld().Service<Renderer>());
}

void SpriteBatch::OnDisable() {
  UnregisterDrawable();
}

unsigned long long SpriteBatch::BatchKey() const {
  for (const Quad& q : quads_) {
    if (q.sprite) return q.sprite->TextureId();
  }
  return 0;
}

bool SpriteBatch::Prepare() {
  if (quads_.empty() || color_.a <= 0) return false;
  const Node::Pose& pose = GetNode().WorldPose();
  drawPosition_ = pose.position;
  drawRotation_ = pose.euler.z;
  drawScale_ = {pose.scale.x, pose.scale.y};
  return true;
}

int SpriteBatch::Draw(const WorldView& view) {
  const float ppu = view.pixelsPerUnit;
  const float sx = drawScale_.x, sy = drawScale_.y;
  if (sx == 0 || sy == 0) return 0;
  // The whole batch first: a chunk off screen costs one test.
  {
    const Vec2 c = (min_ + max_) * 0.5f;
    const Vec2 half = (max_ - min_) * 0.5f;
    const Vec2 centre = drawPosition_.xy() + Rotate({c.x * sx, c.y * sy}, drawRotation_);
    const float reach = std::hypot(half.x * sx, half.y * sy) * ppu;
    if (!view.Touches(view.ToPixels(centre), reach)) return 0;
  }
  const bool mirrorX = sx < 0, mirrorY = sy < 0;
  const float ax = std::fabs(sx), ay = std::fabs(sy);
  // Unturned (or half-turned) batches lie on the pixel grid: their edges are snapped.
  const bool snapEdges = std::fabs(std::remainder(drawRotation_, 180.0f)) < 1e-3f;
  int drawn = 0;
  for (const Quad& q : quads_) {
    if (!q.sprite || q.color.a <= 0) continue;
    const float w = std::fabs(q.size.x) * ax * ppu, h = std::fabs(q.size.y) * ay * ppu;
    if (w <= 0 || h <= 0) continue;
    const Vec2 world =
        drawPosition_.xy() + Rotate({q.center.x * sx, q.center.y * sy}, drawRotation_);
    const Vec2 at = view.ToPixels(world);
    if (!view.Touches(at, std::hypot(w, h) * 0.5f)) continue;
    if (!view.sdl) {  // culling only
      ++drawn;
      continue;
    }
    const bool diagonal = (q.flips & kFlipDiagonal) != 0;
    bool fh = ((q.flips & kFlipHorizontal) != 0) != mirrorX;
    bool fv = ((q.flips & kFlipVertical) != 0) != mirrorY;
    double angle = -drawRotation_;
    // SDL flips, then turns clockwise on screen. The diagonal flip (transpose) is a vertical
    // flip then a quarter turn; a horizontal flip after the turn is a vertical one before it and
    // a vertical one after is a horizontal one before. The picture is drawn h x w so that the
    // turn lays it over w x h.
    float dw = w, dh = h;
    if (diagonal) {
      dw = h;
      dh = w;
      angle += 90;
      const bool h0 = fh, v0 = fv;
      fh = v0;
      fv = !h0;
    }
    const TextureRegion region = view.textures->Region(*q.sprite, static_cast<int>(std::ceil(dw)),
                                                       static_cast<int>(std::ceil(dh)));
    if (!region.texture) continue;
    const Color c{q.color.r * color_.r, q.color.g * color_.g, q.color.b * color_.b,
                  q.color.a * color_.a};
    if (c.a <= 0) continue;
    SDL_SetTextureColorMod(region.texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(region.texture, ToByte(c.a));
    SDL_FRect dst{at.x - dw * 0.5f, at.y - dh * 0.5f, dw, dh};
    if (snapEdges) {
      // Neighbouring tiles share their edges on whole pixels: the renderers round each
      // rectangle on its own, which at a fractional scale leaves hairline gaps between tiles.
      // The edges come from the quad's corners in the world, so two tiles (of one chunk or of
      // two) that share an edge compute the same pixel for it.
      const float hw = q.size.x * 0.5f, hh = q.size.y * 0.5f;
      const Vec2 pa =
          view.ToPixels(drawPosition_.xy() +
                        Rotate({(q.center.x - hw) * sx, (q.center.y - hh) * sy}, drawRotation_));
      const Vec2 pb =
          view.ToPixels(drawPosition_.xy() +
                        Rotate({(q.center.x + hw) * sx, (q.center.y + hh) * sy}, drawRotation_));
      const float x0 = std::round(std::min(pa.x, pb.x)), x1 = std::round(std::max(pa.x, pb.x));
      const float y0 = std::round(std::min(pa.y, pb.y)), y1 = std::round(std::max(pa.y, pb.y));
      const float fw = x1 - x0, fh0 = y1 - y0;
      if (fw <= 0 || fh0 <= 0) continue;
      dw = diagonal ? fh0 : fw;
      dh = diagonal ? fw : fh0;
      dst = {(x0 + x1 - dw) * 0.5f, (y0 + y1 - dh) * 0.5f, dw, dh};
    }
    int flip = SDL_FLIP_NONE;
    if (fh) flip |= SDL_FLIP_HORIZONTAL;
    if (fv) flip |= SDL_FLIP_VERTICAL;
    SDL_RenderCopyExF(view.sdl, region.texture, &region.source, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++drawn;
  }
  return drawn;
}

void SpriteBatch::Grow(const Quad& q) {
  const float hw = std::fabs(q.size.x) * 0.5f, hh = std::fabs(q.size.y) * 0.5f;
  const Vec2 lo{q.center.x - hw, q.center.y - hh}, hi{q.center.x + hw, q.center.y + hh};
  if (min_.x > max_.x) {
    min_ = lo;
    max_ = hi;
    return;
  }
  min_ = {std::min(min_.x, lo.x), std::min(min_.y, lo.y)};
  max_ = {std::max(max_.x, hi.x), std::max(max_.y, hi.y)};
}

std::size_t SpriteBatch::Add(SpritePtr sprite, Vec2 center, Vec2 size, unsigned flips,
                             Color color) {
  quads_.push_back({std::move(sprite), center, size, flips, color});
  Grow(quads_.back());
  return quads_.size() - 1;
}

void SpriteBatch::Set(std::size_t index, Quad quad) {
  if (index >= quads_.size()) return;
  quads_[index] = std::move(quad);
  min_ = {1, 1};
  max_ = {-1, -1};
  for (const Quad& q : quads_) Grow(q);
}

void SpriteBatch::Clear() {
  quads_.clear();
  min_ = {1, 1};
  max_ = {-1, -1};
}

}  // namespace platform
