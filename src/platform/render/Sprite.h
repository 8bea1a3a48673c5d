#pragma once
// A sprite: an image decoded once from a resource (PNG, or SVG rasterised at a chosen size),
// shared by everything that draws it, or a rectangle of another sprite's picture (a frame of a
// sprite sheet, a tile of a tileset, an icon of an atlas; see SpriteSheet.h). Sprites cut from
// one picture share its texture, so they draw in one batch. Game code holds SpritePtr; a null
// SpritePtr draws nothing. Decoding needs no window, so native sizes are known headless.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

// A rectangle of pixels, origin at the top-left of a picture, y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

class Sprite final : public std::enable_shared_from_this<Sprite> {
 public:
  // The sprite at resource path `path` (no extension: "PlayerSkin/猫"), from the shared cache.
  // nullptr, with the path logged once, when there is no such file or it cannot be decoded.
  static SpritePtr Load(std::string_view path);
  // Drops cached sprites nobody holds any more; returns how many were released.
  static int ReleaseUnused();

  // The sprite showing `region` of `picture`'s pixels (native pixels of the picture; a region of
  // a region is taken inside it). The region is clipped to the picture; nullptr when nothing of
  // it is left or there is no picture. The new sprite holds the picture. `name` is its Path()
  // (default: the picture's path with "#x,y,w,h").
  static SpritePtr Region(const SpritePtr& picture, PixelRect region, std::string name = {});

  const std::string& Path() const { return path_; }
  // Native size in pixels (of the region, for a sprite cut from a picture).
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The sprite that owns the decoded picture: this one, or the one a region was cut from.
  const Sprite& Picture() const { return picture_ ? *picture_ : *this; }
  // Where this sprite's pixels lie in Picture(), in its native pixels ({0, 0, w, h} for a whole
  // picture).
  PixelRect Region() const { return region_; }
  bool IsRegion() const { return picture_ != nullptr; }
  // The decoded pixels of the whole picture (an SDL_Surface*, opaque outside platform/); a
  // region's pixels are Region() of it.
  void* Surface() const { return Picture().surface_; }
  // Creation id: textures are cached under the picture's id, so every region of one picture
  // shares one texture.
  unsigned long long Id() const { return id_; }
  unsigned long long TextureId() const { return Picture().id_; }
  // True for an SVG sprite (or a region of one): Surface() holds it rasterised at its native
  // size, and renderers rasterise VectorSource() again at the size they draw it.
  bool IsVector() const { return !Picture().vectorSource_.empty(); }
  // The SVG document (empty for bitmaps).
  const std::string& VectorSource() const { return Picture().vectorSource_; }

  // Takes ownership of `surface` (an SDL_Surface*, freed with the sprite). Hold every sprite in a
  // SpritePtr (make_shared): renderers tell by it when a sprite is gone and free its textures.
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
  SpritePtr picture_;  // set for a region
  PixelRect region_;
};

}  // namespace platform
