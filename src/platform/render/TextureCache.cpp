/*
 * Makes and keeps the SDL textures one renderer needs for sprites and render textures. Region
 * finds the picture behind a sprite, gets its texture from Get and returns the part to draw;
 * Target does the like for render textures. Bitmap pictures have one texture each, vector pictures
 * a few rasterised sizes. Weak owners tell Sweep what nobody holds any more. The cache owns every
 * texture it returns, so a pointer is good only until Sweep, Clear or the making of another vector
 * size destroys it.
 */
#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr int kVectorStep = 8;           // vector sizes are rounded up to this many pixels
constexpr std::size_t kVectorSizes = 3;  // rasterised sizes kept per vector sprite
constexpr int kMaxVectorSide = 4096;

// Nearby sizes share a texture, so a slow zoom does not rasterise at every step: 33 to 40 all give
// 40. Clamping first turns 0 into 8 and keeps the addition from overflowing.
int RoundUp(int v) {
  v = std::clamp(v, 1, kMaxVectorSide);
  return (v + kVectorStep - 1) / kVectorStep * kVectorStep;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// SDL_DestroyRenderer frees its textures itself, so this cache has to go before its renderer does.
TextureCache::~TextureCache() {
  Clear();
}

// An untracked picture had no shared owner when its entry was set up, so its expired pointer says
// nothing about its life; its textures stay until Clear.
void TextureCache::Sweep() {
  std::erase_if(textures_, [](auto& entry) {
    const PerSprite& per = entry.second;
    if (!per.tracked || !per.owner.expired()) return false;
    for (const Entry& e : per.entries) SDL_DestroyTexture(e.texture);
    return true;
  });
  std::erase_if(targets_, [](auto& entry) {
    if (!entry.second.owner.expired()) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

void TextureCache::Clear() {
  for (auto& [id, per] : textures_) {
    for (Entry& e : per.entries) SDL_DestroyTexture(e.texture);
  }
  textures_.clear();
  for (auto& [rt, target] : targets_) {
    if (target.texture) SDL_DestroyTexture(target.texture);
  }
  targets_.clear();
}

// A lookup that creates nothing. It gives nullptr for a target not yet made, one that failed, or
// one whose render texture has died.
SDL_Texture* TextureCache::ExistingTarget(const RenderTexture& texture) const {
  auto it = targets_.find(&texture);
  if (it == targets_.end() || it->second.owner.expired()) return nullptr;
  return it->second.texture;
}

// The key is an address, which the allocator may reuse, so the weak owner decides whether an entry
// still belongs to this object. The render texture must be held by a shared_ptr; otherwise its
// owner is expired from the start and each call builds the target anew.
SDL_Texture* TextureCache::Target(const RenderTexture& texture) {
  if (!renderer_) return nullptr;
  auto it = targets_.find(&texture);
  // Another render texture at the address of a dead one: the old target goes.
  if (it != targets_.end() && it->second.owner.expired()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    targets_.erase(it);
    it = targets_.end();
  }
  if (it != targets_.end()) return it->second.texture;
  PerTarget target;
  target.owner = texture.weak_from_this();
  target.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     texture.Width(), texture.Height());
  if (!target.texture) {
    Log::Error("render texture " + std::to_string(texture.Width()) + "x" +
               std::to_string(texture.Height()) + " could not be made: " + SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(target.texture, SDL_BLENDMODE_BLEND);
  }
  // Kept even when it failed, so that the failure is said once.
  targets_.emplace(&texture, target);
  return target.texture;
}

std::size_t TextureCache::Size() {
  Sweep();
  std::size_t n = 0;
  for (const auto& [id, per] : textures_) n += per.entries.size();
  return n;
}

TextureRegion TextureCache::Region(const Sprite& sprite, int drawWidth, int drawHeight) {
  const Sprite& picture = sprite.Picture();
  const PixelRect r = sprite.Region();
  if (!sprite.IsRegion()) {
    SDL_Texture* t = Get(picture, drawWidth, drawHeight);
    if (!t || !picture.IsVector()) return {t, {0, 0, r.w, r.h}};
    // A vector picture was rasterised at the asked size: all of that texture is the sprite.
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    return {t, {0, 0, std::max(1, tw), std::max(1, th)}};
  }
  // A vector picture is rasterised so that the region comes out at the asked size.
  const int pw = std::max(1, picture.Width()), ph = std::max(1, picture.Height());
  // For a region 16 wide in a picture 64 wide, drawn 32 wide, the whole picture is asked for at 32
  // * 64 / 16 = 128. A size of 0 asks for nothing, and Get then uses the picture's own.
  const int askW = drawWidth > 0 && r.w > 0
                       ? static_cast<int>(std::ceil(static_cast<double>(drawWidth) * pw / r.w))
                       : 0;
  const int askH = drawHeight > 0 && r.h > 0
                       ? static_cast<int>(std::ceil(static_cast<double>(drawHeight) * ph / r.h))
                       : 0;
  SDL_Texture* t = Get(picture, askW, askH);
  if (!t) return {};
  if (!picture.IsVector()) return {t, {r.x, r.y, r.w, r.h}};
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  const double kx = static_cast<double>(tw) / pw, ky = static_cast<double>(th) / ph;
  // Both edges are rounded, not the start and the width, so regions that touch in the picture
  // still share an edge in the texture. With a scale of 2, x 16 and width 16 become 32 to 64.
  const int x0 = static_cast<int>(std::lround(r.x * kx)),
            y0 = static_cast<int>(std::lround(r.y * ky));
  const int x1 = static_cast<int>(std::lround((r.x + r.w) * kx));
  const int y1 = static_cast<int>(std::lround((r.y + r.h) * ky));
  return {t, {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)}};
}

SDL_Texture* TextureCache::Get(const Sprite& whole, int drawWidth, int drawHeight) {
  if (!renderer_) return nullptr;
  const Sprite& sprite = whole.Picture();
  PerSprite& per = textures_[sprite.Id()];
  ++useCounter_;
  const bool vector = sprite.IsVector();
  int w = 0, h = 0;
  if (vector) {
    // Keep the aspect ratio of the document: rasterise by the larger scale asked for.
    const int nw = std::max(1, sprite.Width()), nh = std::max(1, sprite.Height());
    const int askW = drawWidth > 0 ? drawWidth : nw;
    const int askH = drawHeight > 0 ? drawHeight : nh;
    // A 100 x 50 document asked for at 200 x 50 gives scales 2 and 1; taking 2 yields 200 x 100,
    // stored as 200 x 104 after rounding up.
    const double scale = std::max(static_cast<double>(askW) / nw, static_cast<double>(askH) / nh);
    w = RoundUp(static_cast<int>(nw * scale + 0.5));
    h = RoundUp(static_cast<int>(nh * scale + 0.5));
  }
  // For bitmaps w and h are both 0, so their one entry matches whatever size is drawn.
  for (Entry& e : per.entries) {
    if (e.width == w && e.height == h) {
      e.lastUse = useCounter_;
      return e.texture;
    }
  }
  // Set only when the picture has no texture at all, so a broken picture is tried and logged once,
  // not on every draw.
  if (per.failed) return nullptr;
  if (per.entries.empty()) {
    // Recorded before the texture is made, so that Sweep can also remove the entry of a picture
    // that failed.
    per.owner = sprite.weak_from_this();
    per.tracked = !per.owner.expired();
  }

  SDL_Texture* texture = nullptr;
  if (vector) {
    // The stream reads the sprite's bytes in place, and the SVG loader leaves it open, so it is
    // closed here whether or not loading worked.
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.VectorSource().data(),
                                       static_cast<int>(sprite.VectorSource().size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (surface) {
      texture = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  } else if (sprite.Surface()) {
    texture = SDL_CreateTextureFromSurface(renderer_, static_cast<SDL_Surface*>(sprite.Surface()));
  }
  if (!texture) {
    per.failed = per.entries.empty();
    Log::Error("texture for sprite \"" + sprite.Path() + "\" could not be made: " + SDL_GetError());
    if (per.entries.empty()) return nullptr;
    return per.entries.front().texture;  // a vector sprite keeps drawing at a size it had
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Room is made only once the new texture exists, so a failed rasterisation costs no size already
  // held. The size unused for longest goes, judged by the counter that each Get advances.
  if (vector && per.entries.size() >= kVectorSizes) {
    auto oldest =
        std::min_element(per.entries.begin(), per.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    SDL_DestroyTexture(oldest->texture);
    per.entries.erase(oldest);
  }
  per.entries.push_back({texture, w, h, useCounter_});
  return texture;
}

}  // namespace platform
