#pragma once
// GPU textures for sprites, one cache per SDL renderer. Inside platform/ only (exposes SDL types).
//
// A bitmap sprite (PNG) gets one texture, made on first use from its decoded surface. A vector
// sprite (SVG) is rasterised at the size it is drawn at, so it stays sharp at any zoom; sizes are
// rounded up to a step of 8 pixels and only the few most recent sizes of a sprite are kept, so a
// sprite whose size animates does not fill memory.
//
// The cache also holds the render targets of the render textures drawn with its renderer.
//
// Textures are owned by the cache and stay valid until the cache is cleared or destroyed, or
// until Sweep() finds the sprite or render texture they were made from gone (the world's
// Renderer sweeps every frame it draws; Size() sweeps too). Callers never destroy them, and must
// not keep them across frames without holding the sprite. The cache must be destroyed before its
// renderer. Nothing here is static: a sprite knows nothing of the caches that drew it.

#include <SDL2/SDL.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <memory>

#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"

namespace platform {

// Where a sprite's pixels are: a texture (shared by every sprite cut from one picture) and the
// rectangle of it, in texture pixels.
struct TextureRegion {
  SDL_Texture* texture = nullptr;
  SDL_Rect source{};
};

class TextureCache final {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of `sprite`'s whole picture (see Sprite::Picture) for drawing at about drawWidth x
  // drawHeight output pixels (only vector sprites use the size; 0 means the native size). nullptr
  // when the texture cannot be made (logged once per sprite). Blend mode is alpha blending; colour
  // and alpha modulation are left to the caller, who sets them before each draw.
  SDL_Texture* Get(const Sprite& sprite, int drawWidth = 0, int drawHeight = 0);
  SDL_Texture* Get(const SpritePtr& sprite, int drawWidth = 0, int drawHeight = 0) {
    return sprite ? Get(*sprite, drawWidth, drawHeight) : nullptr;
  }
  // Get() for a sprite that may be a region of a picture: the picture's texture (made once for
  // all its regions) and the sprite's rectangle in it. drawWidth x drawHeight is the size the
  // sprite (not the picture) is drawn at. A null texture when it cannot be made.
  TextureRegion Region(const Sprite& sprite, int drawWidth = 0, int drawHeight = 0);

  // The render target of `texture` for this cache's renderer (made on first use), or nullptr
  // (logged once) when the renderer cannot render to textures.
  SDL_Texture* Target(const RenderTexture& texture);
  // The target made for `texture`, or nullptr before the first Target().
  SDL_Texture* ExistingTarget(const RenderTexture& texture) const;

  // Drops the textures of sprites and render textures that no longer exist.
  void Sweep();
  // Destroys every texture (for example before the renderer is recreated).
  void Clear();
  // Number of textures held for sprites that still exist (sweeps first).
  std::size_t Size();
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // rasterised size (vector sprites); 0 for bitmaps
    unsigned long long lastUse = 0;
  };
  struct PerSprite {
    std::vector<Entry> entries;
    std::weak_ptr<const Sprite> owner;  // expired once the sprite is gone
    bool tracked = false;               // the sprite was held by a SpritePtr when first drawn
    bool failed = false;  // creation failed once: do not retry (and re-log) every frame
  };
  struct PerTarget {
    std::weak_ptr<const RenderTexture> owner;
    SDL_Texture* texture = nullptr;
  };

  SDL_Renderer* renderer_;
  std::unordered_map<unsigned long long, PerSprite> textures_;
  std::unordered_map<const RenderTexture*, PerTarget> targets_;
  unsigned long long useCounter_ = 0;
};

}  // namespace platform
