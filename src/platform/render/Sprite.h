#pragma once
// A sprite: an image decoded once from a resource (PNG, or SVG rasterised at a chosen size),
// shared by everything that draws it. Game code holds SpritePtr; a null SpritePtr draws nothing.
// Decoding needs no window, so native sizes are known headless.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

class Sprite final {
 public:
  // The sprite at resource path `path` (no extension: "PlayerSkin/猫"), from the shared cache.
  // nullptr, with the path logged once, when there is no such file or it cannot be decoded.
  static SpritePtr Load(std::string_view path);
  // Drops cached sprites nobody holds any more; returns how many were released.
  static int ReleaseUnused();

  const std::string& Path() const { return path_; }
  // Native size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The decoded pixels (an SDL_Surface*, opaque outside platform/).
  void* Surface() const { return surface_; }
  // Creation id: textures made from this sprite are cached under it.
  unsigned long long Id() const { return id_; }

  Sprite(std::string path, void* surface, int width, int height);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

 private:
  std::string path_;
  void* surface_;
  int width_, height_;
  unsigned long long id_;
};

}  // namespace platform
