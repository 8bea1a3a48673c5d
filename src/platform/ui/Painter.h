#pragma once
// Internal to platform/ui: draws UI shapes, sprites and text textures with SDL. Exposes SDL
// types, so only platform/ui sources include it.
//
// Shapes (rounded rectangles, circles, rings) are anti-aliased white masks made once per pixel
// size and tinted when drawn; they are held as Sprites so that the renderer's TextureCache owns
// their textures (and drops them with the sprite).

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/render/DrawLayer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"
#include "platform/ui/Geometry.h"

namespace platform::ui::detail {

// A white mask with coverage in alpha, in ARGB8888. Caller owns the surface.
// Rounded box of w x h pixels with corner radius r (r = min(w, h) / 2 gives a circle or capsule);
// with thickness > 0 only a ring of that width along the edge.
SDL_Surface* MakeShapeMask(int w, int h, float radius, float thickness);

class ShapeCache final {
 public:
  // A rounded box, circle or ring mask of exactly w x h pixels.
  const Sprite& Get(int w, int h, int radius, int thickness);
  std::size_t Size() const { return shapes_.size(); }

 private:
  std::unordered_map<std::uint64_t, SpritePtr> shapes_;
};

class Painter final {
 public:
  // `scale`: output pixels per reference pixel; `origin`: output pixel of canvas point (0, 0).
  Painter(const DrawContext& context, float scale, Vec2 origin, ShapeCache& shapes);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  float Scale() const { return scale_; }
  SDL_Renderer* Renderer() const { return context_.renderer; }
  const DrawContext& Context() const { return context_; }
  SDL_FRect ToScreen(const Rect& canvasRect) const;

  void FillRect(const Rect& r, Color c);
  // Corner radius in reference pixels (clamped to half the shorter side).
  void FillRounded(const Rect& r, float radius, Color c);
  // An outline of `thickness` reference pixels along a rounded rectangle.
  void StrokeRounded(const Rect& r, float radius, float thickness, Color c);
  // The ellipse (circle for a square) inside r.
  void FillCircle(const Rect& r, Color c) { FillRounded(r, r.w < r.h ? r.w : r.h, c); }
  void Ring(const Rect& r, float thickness, Color c) {
    StrokeRounded(r, r.w < r.h ? r.w : r.h, thickness, c);
  }
  // A sprite stretched over r; with border > 0 (sprite pixels) drawn as a nine-slice whose
  // corners keep their size.
  void DrawSprite(const Sprite& sprite, const Rect& r, Color c, float border = 0);
  // What a camera drew into `texture` for this painter's renderer, stretched over `r`.
  void DrawRenderTexture(RenderTexture& texture, const Rect& r, Color c);
  void DrawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest, Color c);

  // Restricts drawing to r (intersected with the current clip) until PopClip.
  void PushClip(const Rect& r);
  void PopClip();

  // Multiplied into the alpha of everything drawn after it is set (a whole canvas fading).
  void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }

 private:
  // `from`: the sprite's rectangle of the texture.
  void NineSlice(SDL_Texture* texture, const SDL_Rect& from, float sourceBorder,
                 const SDL_FRect& dest, float destBorder, Color c);
  void ApplyClip();
  Color Faded(Color c) const { return {c.r, c.g, c.b, c.a * alpha_}; }

  DrawContext context_;
  float scale_;
  Vec2 origin_;
  ShapeCache& shapes_;
  static constexpr int kMaxClip = 16;
  std::array<SDL_Rect, kMaxClip> clips_{};
  int clipDepth_ = 0;
  int clipOverflow_ = 0;
  float alpha_ = 1;
};

}  // namespace platform::ui::detail
