#include "platform/render/SpriteRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace platform {

Vec2 SpriteRenderer::Size() const {
  if (hasSize_) return size_;
  if (!sprite_) return {};
  return {sprite_->Width() / pixelsPerUnit_, sprite_->Height() / pixelsPerUnit_};
}

void SpriteRenderer::SetFillAmount(float amount) {
  if (std::isnan(amount)) amount = 0;
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void SpriteRenderer::OnEnable() {
  RegisterDrawable(GetWorld().Service<Renderer>());
}

void SpriteRenderer::OnDisable() {
  UnregisterDrawable();
}

unsigned long long SpriteRenderer::BatchKey() const {
  return sprite_ ? sprite_->TextureId() : 0;
}

bool SpriteRenderer::Prepare() {
  if (!sprite_ || color_.a <= 0 || fillAmount_ <= 0) return false;
  const Node::Pose& pose = GetNode().WorldPose();
  drawPosition_ = pose.position;
  drawRotation_ = pose.euler.z;
  drawScale_ = {pose.scale.x, pose.scale.y};
  return true;
}

int SpriteRenderer::Draw(const WorldView& view) {
  const float ppu = view.pixelsPerUnit;
  const Vec2 size = Size();
  float w = size.x * std::fabs(drawScale_.x) * ppu;
  float h = size.y * std::fabs(drawScale_.y) * ppu;
  if (w <= 0 || h <= 0) return 0;
  const Vec2 at = view.ToPixels(drawPosition_.xy());
  const bool flipX = (drawScale_.x < 0) != flipX_;
  const bool flipY = (drawScale_.y < 0) != flipY_;
  // Pivot inside the destination rectangle, y down, mirrored with the picture.
  float px = pivot_.x, py = 1 - pivot_.y;
  if (flipX) px = 1 - px;
  if (flipY) py = 1 - py;
  // A bound of the turned rectangle around the pivot (no square root: most sprites are culled).
  const float reach = std::max(px, 1 - px) * w + std::max(py, 1 - py) * h;
  if (!view.Touches(at, reach)) return 0;
  if (!view.sdl) return flash_.a > 0 ? 2 : 1;  // culling only

  const TextureRegion region = view.textures->Region(*sprite_, static_cast<int>(std::ceil(w)),
                                                     static_cast<int>(std::ceil(h)));
  if (!region.texture) return 0;
  SDL_Rect source = region.source;
  SDL_FRect dst{at.x - px * w, at.y - py * h, w, h};
  SDL_FPoint pivot{px * w, py * h};
  if (fillAmount_ < 1) {
    // Cut the source on whole pixels and the destination by the same fraction, on the side of
    // the screen where the kept edge of the picture is drawn.
    const bool horizontal = fillOrigin_ == FillOrigin::Left || fillOrigin_ == FillOrigin::Right;
    const int full = horizontal ? source.w : source.h;
    const int kept = static_cast<int>(std::lround(full * fillAmount_));
    if (kept <= 0) return 0;
    const float f = static_cast<float>(kept) / static_cast<float>(full);
    // Source: Left / Top keep the start of the rows / columns; Bottom / Right the end.
    const bool keepStart = fillOrigin_ == FillOrigin::Left || fillOrigin_ == FillOrigin::Top;
    if (horizontal) {
      if (!keepStart) source.x += full - kept;
      source.w = kept;
      const bool screenStart = keepStart != flipX;  // the kept side is on the screen's left
      const float cut = w * (1 - f);
      if (!screenStart) {
        dst.x += cut;
        pivot.x -= cut;
      }
      dst.w = w * f;
    } else {
      if (!keepStart) source.y += full - kept;
      source.h = kept;
      const bool screenStart = keepStart != flipY;  // the kept side is at the screen's top
      const float cut = h * (1 - f);
      if (!screenStart) {
        dst.y += cut;
        pivot.y -= cut;
      }
      dst.h = h * f;
    }
  }
  SDL_SetTextureColorMod(region.texture, ToByte(color_.r), ToByte(color_.g), ToByte(color_.b));
  SDL_SetTextureAlphaMod(region.texture, ToByte(color_.a));
  int flip = SDL_FLIP_NONE;
  if (flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY) flip |= SDL_FLIP_VERTICAL;
  // Our angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
  SDL_RenderCopyExF(view.sdl, region.texture, &source, &dst, -drawRotation_, &pivot,
                    static_cast<SDL_RendererFlip>(flip));
  if (flash_.a <= 0) return 1;
  // The glow: the same picture again, added onto what is drawn (the texture is shared, so its
  // blending goes back at once).
  SDL_SetTextureBlendMode(region.texture, SDL_BLENDMODE_ADD);
  SDL_SetTextureColorMod(region.texture, ToByte(flash_.r * flash_.a), ToByte(flash_.g * flash_.a),
                         ToByte(flash_.b * flash_.a));
  SDL_RenderCopyExF(view.sdl, region.texture, &source, &dst, -drawRotation_, &pivot,
                    static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureBlendMode(region.texture, SDL_BLENDMODE_BLEND);
  return 2;
}

}  // namespace platform
