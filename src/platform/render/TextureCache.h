#pragma once
// GPU textures for sprites, one cache per SDL renderer. Inside platform/ only (exposes SDL types).
//
// A bitmap sprite (PNG) gets one texture, made on first use from its decoded surface. A vector
// sprite (SVG) is rasterised at the size it is drawn at, so it stays sharp at any zoom; sizes are
// rounded up to a step of 8 pixels and only the few most recent sizes of a sprite are kept, so a
// sprite whose size animates does not fill memory.
//
// Textures are owned by the cache and stay valid until the cache is cleared or destroyed, or the
// sprite they were made from is destroyed (the cache forgets it at once). Callers never destroy
// them, and must not keep them across frames without holding the sprite. The cache must be
// destroyed before its renderer.

#include <SDL2/SDL.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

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

  // Destroys every texture (for example before the renderer is recreated).
  void Clear();
  // Number of textures held.
  std::size_t Size() const;
  SDL_Renderer* Renderer() const { return renderer_; }

  // Called by Sprite's destructor: every live cache drops the textures of that sprite.
  static void ForgetSprite(unsigned long long spriteId);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // rasterised size (vector sprites); 0 for bitmaps
    unsigned long long lastUse = 0;
  };
  struct PerSprite {
    std::vector<Entry> entries;
    bool failed = false;  // creation failed once: do not retry (and re-log) every frame
  };
  void Forget(unsigned long long spriteId);

  SDL_Renderer* renderer_;
  std::unordered_map<unsigned long long, PerSprite> textures_;
  unsigned long long useCounter_ = 0;
};

}  // namespace platform
