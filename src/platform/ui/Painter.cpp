/*
 * Turns canvas rectangles into output pixels and draws them with SDL as plain fills, tinted shape
 * masks, sprites or camera targets. Rounded fills, circles and rings go through StrokeRounded,
 * which takes a white mask from the ShapeCache and passes its texture to DrawTexture or NineSlice.
 * Canvas alpha is applied once, at the last step before SDL, so the methods above that step pass
 * the colour on unfaded. Clips form a stack of already intersected rectangles in output pixels,
 * and each PushClip needs its own PopClip.
 */
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/TextureCache.h"

namespace platform::ui::detail {

namespace {

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Signed distance from pixel centre (px, py) to a rounded box of w x h with radius r.
float RoundedBoxDistance(float px, float py, float w, float h, float r) {
  // Folding about the centre lets one corner stand for all four; q is measured from the centre of
  // that corner's arc. In a 10 x 10 box with r = 2 the middle gives q = -3 on both axes and a
  // distance of -3 - 2 = -5: negative inside, positive outside.
  const float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - r);
  const float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Modulation stays on the texture, and cached masks are shared between shapes, so it is set again
// before each copy; otherwise the previous tint would carry over.
void SetModulation(SDL_Texture* texture, Color c) {
  SDL_SetTextureColorMod(texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(texture, ToByte(c.a));
}

}  // namespace

SDL_Surface* MakeShapeMask(int w, int h, float radius, float thickness) {
  if (w <= 0 || h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float r = std::min(radius, std::min(w, h) * 0.5f);
  const float innerR = std::max(r - thickness, 0.0f);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Alpha falls from 1 at half a pixel inside the edge to 0 at half a pixel outside, so
      // straight sides stay solid and only the curves are softened.
      float a = Clamp01(
          0.5f - RoundedBoxDistance(px, py, static_cast<float>(w), static_cast<float>(h), r));
      if (thickness > 0) {
        // The inner box is the outer one inset by the thickness, and its coverage is subtracted.
        // With w = 10 and thickness 2, halfway down, column 0 keeps alpha 1 while column 2 lies in
        // the inner box and gets 0.
        const float inner =
            Clamp01(0.5f - RoundedBoxDistance(px - thickness, py - thickness, w - 2 * thickness,
                                              h - 2 * thickness, innerR));
        a = Clamp01(a - inner);
      }
      row[x] = (static_cast<Uint32>(ToByte(a)) << 24) | 0x00FFFFFFu;
    }
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

// The returned reference holds only until a later call misses the cache, since that call may empty
// the whole map.
const Sprite& ShapeCache::Get(int w, int h, int radius, int thickness) {
  const std::uint64_t key = (static_cast<std::uint64_t>(w & 0xFFFF) << 48) |
                            (static_cast<std::uint64_t>(h & 0xFFFF) << 32) |
                            (static_cast<std::uint64_t>(radius & 0xFFFF) << 16) |
                            static_cast<std::uint64_t>(thickness & 0xFFFF);
  if (auto it = shapes_.find(key); it != shapes_.end()) return *it->second;
  // Shapes whose size animates would otherwise pile up.
  if (shapes_.size() > 96) shapes_.clear();
  SDL_Surface* s = MakeShapeMask(w, h, static_cast<float>(radius), static_cast<float>(thickness));
  // A failed surface is cached too, as a sprite of size 0 x 0, so the same shape is not attempted
  // again until the map is emptied.
  auto sprite = std::make_shared<const Sprite>("ui-shape", s, s ? s->w : 0, s ? s->h : 0);
  return *shapes_.emplace(key, std::move(sprite)).first->second;
}

Painter::Painter(const DrawContext& context, float scale, Vec2 origin, ShapeCache& shapes)
    : context_(context), scale_(scale), origin_(origin), shapes_(shapes) {}

Painter::~Painter() {
  if (context_.renderer && clipDepth_ > 0) SDL_RenderSetClipRect(context_.renderer, nullptr);
}

SDL_FRect Painter::ToScreen(const Rect& r) const {
  return {origin_.x + r.x * scale_, origin_.y + r.y * scale_, r.w * scale_, r.h * scale_};
}

void Painter::FillRect(const Rect& r, Color c) {
  c = Faded(c);
  if (!context_.renderer || c.a <= 0) return;
  const SDL_FRect d = ToScreen(r);
  SDL_SetRenderDrawBlendMode(context_.renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(context_.renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectF(context_.renderer, &d);
}

void Painter::FillRounded(const Rect& r, float radius, Color c) {
  StrokeRounded(r, radius, 0, c);
}

void Painter::StrokeRounded(const Rect& r, float radius, float thickness, Color c) {
  if (!context_.renderer || !context_.textures || c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  const SDL_FRect d = ToScreen(r);
  const float maxR = std::min(d.w, d.h) * 0.5f;
  // The clamp is what lets FillCircle and Ring pass the whole shorter side as the radius: it comes
  // out as half of it.
  const float rPx = std::min(radius * scale_, maxR);
  const float tPx = thickness * scale_;
  if (rPx < 0.75f && thickness <= 0) {
    FillRect(r, c);
    return;
  }
  const int w = std::max(1, static_cast<int>(std::lround(d.w)));
  const int h = std::max(1, static_cast<int>(std::lround(d.h)));
  const int ri = static_cast<int>(std::lround(rPx));
  // A ring must stay at least one pixel thick, because MakeShapeMask takes thickness 0 as a filled
  // shape: an outline of 0.3 pixels would otherwise round to a solid box.
  const int ti = thickness > 0 ? std::max(1, static_cast<int>(std::lround(tPx))) : 0;
  // Small shapes (stick knobs, round buttons) get a mask of their exact size; large panels a
  // nine-slice of a small mask, so a full-screen panel costs no full-screen texture.
  const int border = std::max(ri, ti) + 1;
  if (w <= 256 && h <= 256) {
    const Sprite& mask = shapes_.Get(w, h, ri, ti);
    SDL_Texture* t = context_.textures->Get(mask);
    if (!t) return;
    const SDL_FRect exact{d.x, d.y, static_cast<float>(w), static_cast<float>(h)};
    DrawTexture(t, nullptr, exact, c);
    return;
  }
  // Two corners plus two middle pixels that can be stretched. A radius of 12 gives border 13 and a
  // 28 x 28 mask, whatever the panel's size; the extra pixel in the border keeps the curve out of
  // the stretched part.
  const int n = 2 * border + 2;
  const Sprite& mask = shapes_.Get(n, n, ri, ti);
  SDL_Texture* t = context_.textures->Get(mask);
  if (!t) return;
  NineSlice(t, SDL_Rect{0, 0, n, n}, static_cast<float>(border), d, static_cast<float>(border), c);
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& r, Color c, float border) {
  if (!context_.renderer || !context_.textures || c.a <= 0) return;
  const SDL_FRect d = ToScreen(r);
  const TextureRegion region = context_.textures->Region(sprite, static_cast<int>(std::lround(d.w)),
                                                         static_cast<int>(std::lround(d.h)));
  SDL_Texture* t = region.texture;
  if (!t) return;
  if (border > 0) {
    // A vector sprite may be rasterised larger than its native size: scale the border with it.
    const float k =
        sprite.Width() > 0 ? static_cast<float>(region.source.w) / sprite.Width() : 1.0f;
    // The two borders are in different units. With border 10, a region twice the sprite's width
    // and a scale of 1.5, 20 texture pixels are cut and drawn 15 output pixels wide.
    NineSlice(t, region.source, border * k, d, border * scale_, c);
    return;
  }
  DrawTexture(t, &region.source, d, c);
}

void Painter::DrawRenderTexture(RenderTexture& texture, const Rect& r, Color c) {
  if (!context_.renderer || c.a <= 0) return;
  // The world is drawn before the UI in a frame, so the camera has filled this renderer's
  // target already.
  if (!context_.textures) return;
  // If there is no target the lookup's null ends in DrawTexture, which then draws nothing.
  DrawTexture(context_.textures->ExistingTarget(texture), nullptr, ToScreen(r), c);
}

void Painter::DrawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest,
                          Color c) {
  c = Faded(c);
  if (!texture || c.a <= 0) return;
  SetModulation(texture, c);
  SDL_RenderCopyF(context_.renderer, texture, source, &dest);
}

void Painter::NineSlice(SDL_Texture* texture, const SDL_Rect& from, float sb, const SDL_FRect& d,
                        float db, Color c) {
  SetModulation(texture, Faded(c));
  db = std::min(db, std::min(d.w, d.h) * 0.5f);
  const int s = static_cast<int>(sb);
  // Four edges bound three columns: a 28 pixel mask with border 13 is cut at 0, 13, 15 and 28,
  // shifted by where the region starts in its texture.
  const int sx[4] = {from.x, from.x + s, from.x + from.w - s, from.x + from.w};
  const int sy[4] = {from.y, from.y + s, from.y + from.h - s, from.y + from.h};
  // Every slice edge on a whole output pixel, shared by the slices on both sides of it: the
  // renderers truncate fractional rectangles each on its own, which leaves hairline seams.
  const auto snap = [](float v) { return std::round(v); };
  float dx[4] = {snap(d.x), snap(d.x + db), snap(d.x + d.w - db), snap(d.x + d.w)};
  float dy[4] = {snap(d.y), snap(d.y + db), snap(d.y + d.h - db), snap(d.y + d.h)};
  for (float* e : {dx, dy}) {
    e[2] = std::max(e[2], e[1]);  // a slice smaller than its corners keeps them apart
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      const SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      SDL_RenderCopyF(context_.renderer, texture, &src, &dst);
    }
  }
}

void Painter::PushClip(const Rect& r) {
  // Past the limit a clip is only counted, and drawing stays restricted to the last stored one.
  // PopClip uses up this count first, so that pushes and pops still pair up.
  if (clipDepth_ >= kMaxClip) {
    ++clipOverflow_;
    return;
  }
  const SDL_FRect f = ToScreen(r);
  // Rounds outward so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21, a
  // width of 11.
  SDL_Rect rect{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)), 0, 0};
  rect.w = static_cast<int>(std::ceil(f.x + f.w)) - rect.x;
  rect.h = static_cast<int>(std::ceil(f.y + f.h)) - rect.y;
  if (clipDepth_ > 0) {
    SDL_Rect both{};
    if (!SDL_IntersectRect(&clips_[clipDepth_ - 1], &rect, &both)) both = {rect.x, rect.y, 0, 0};
    rect = both;
  }
  clips_[clipDepth_++] = rect;
  ApplyClip();
}

void Painter::PopClip() {
  if (clipOverflow_ > 0) {
    --clipOverflow_;
    return;
  }
  if (clipDepth_ == 0) return;
  --clipDepth_;
  ApplyClip();
}

void Painter::ApplyClip() {
  if (!context_.renderer) return;
  if (clipDepth_ == 0) {
    SDL_RenderSetClipRect(context_.renderer, nullptr);
    return;
  }
  SDL_Rect r = clips_[clipDepth_ - 1];
  // SDL treats an empty clip rectangle as "no clipping": keep a 0-area clip drawing nothing.
  if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(context_.renderer, &r);
}

}  // namespace platform::ui::detail
