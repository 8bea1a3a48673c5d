#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <string>

#include "platform/log/Log.h"

namespace platform {

namespace {

// Every live cache, so a dying sprite can take its textures with it. Main thread only.
std::vector<TextureCache*>& LiveCaches() {
  static std::vector<TextureCache*> caches;
  return caches;
}

constexpr int kVectorStep = 8;           // vector sizes are rounded up to this many pixels
constexpr std::size_t kVectorSizes = 3;  // rasterised sizes kept per vector sprite
constexpr int kMaxVectorSide = 4096;

int RoundUp(int v) {
  v = std::clamp(v, 1, kMaxVectorSide);
  return (v + kVectorStep - 1) / kVectorStep * kVectorStep;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  LiveCaches().push_back(this);
}

TextureCache::~TextureCache() {
  Clear();
  auto& caches = LiveCaches();
  caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void TextureCache::ForgetSprite(unsigned long long spriteId) {
  for (TextureCache* cache : LiveCaches()) cache->Forget(spriteId);
}

void TextureCache::Forget(unsigned long long spriteId) {
  auto it = textures_.find(spriteId);
  if (it == textures_.end()) return;
  for (Entry& e : it->second.entries) SDL_DestroyTexture(e.texture);
  textures_.erase(it);
}

void TextureCache::Clear() {
  for (auto& [id, per] : textures_) {
    for (Entry& e : per.entries) SDL_DestroyTexture(e.texture);
  }
  textures_.clear();
}

std::size_t TextureCache::Size() const {
  std::size_t n = 0;
  for (const auto& [id, per] : textures_) n += per.entries.size();
  return n;
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int drawWidth, int drawHeight) {
  if (!renderer_) return nullptr;
  PerSprite& per = textures_[sprite.Id()];
  ++useCounter_;
  const bool vector = sprite.IsVector();
  int w = 0, h = 0;
  if (vector) {
    // Keep the aspect ratio of the document: rasterise by the larger scale asked for.
    const int nw = std::max(1, sprite.Width()), nh = std::max(1, sprite.Height());
    const int askW = drawWidth > 0 ? drawWidth : nw;
    const int askH = drawHeight > 0 ? drawHeight : nh;
    const double scale = std::max(static_cast<double>(askW) / nw, static_cast<double>(askH) / nh);
    w = RoundUp(static_cast<int>(nw * scale + 0.5));
    h = RoundUp(static_cast<int>(nh * scale + 0.5));
  }
  for (Entry& e : per.entries) {
    if (e.width == w && e.height == h) {
      e.lastUse = useCounter_;
      return e.texture;
    }
  }
  if (per.failed) return nullptr;

  SDL_Texture* texture = nullptr;
  if (vector) {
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
