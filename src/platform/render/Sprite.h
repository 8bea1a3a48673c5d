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
  // True for an SVG sprite: Surface() holds it rasterised at its native size, and renderers
  // rasterise VectorSource() again at the size they draw it.
  bool IsVector() const { return !vectorSource_.empty(); }
  // The SVG document (empty for bitmaps).
  const std::string& VectorSource() const { return vectorSource_; }

  // Takes ownership of `surface` (an SDL_Surface*, freed with the sprite).
  Sprite(std::string path, void* surface, int width, int height, std::string vectorSource = {});
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

 private:
  std::string path_;
  void* surface_;
  int width_, height_;
  unsigned long long id_;
  std::string vectorSource_;
};

}  // namespace platform
