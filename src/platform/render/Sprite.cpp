/*
 * Decodes pictures by path into a shared cache and cuts rectangles out of them. Load tries the
 * cached sprites, then the paths that failed before, and only then reads a file, so a failed path
 * is not tried again. A cut sprite has no surface of its own and shares ownership of the sprite
 * that does.
 */
#include "platform/render/Sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/assets/LoadedCache.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// Regions take an id too, but textures go by the picture's id, so ids must not repeat.
unsigned long long nextSpriteId = 1;

struct SpriteCache {
  LoadedByPath<Sprite> loaded;
  std::set<std::string, std::less<>> missing;  // paths already reported
};

// The static initialiser registers the callbacks once, on first use. They call Cache() themselves,
// so they must not run before that first call has finished.
SpriteCache& Cache() {
  static SpriteCache cache;
  static const int releaser = Resources::AddReleaser(
      [] { return Sprite::ReleaseUnused(); },
      [](std::vector<std::string>& held) { ListEntries(Cache().loaded, "sprite", held); });
  (void)releaser;
  return cache;
}

// Also marks the path as failed, which makes later Loads return early.
void ReportOnce(std::string_view path, const std::string& what) {
  auto& missing = Cache().missing;
  if (missing.contains(path)) return;
  missing.emplace(path);
  Log::Error("sprite \"" + std::string(path) + "\": " + what);
}

// Decoded pixels in one format, so every renderer and every test reads them the same way.
SDL_Surface* ToArgb(SDL_Surface* surface) {
  // Takes over the surface: it comes back as it is or is freed after conversion, so callers may
  // use only the result.
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return converted;
}

}  // namespace

Sprite::Sprite(std::string path, void* surface, int width, int height, std::string vectorSource)
    : path_(std::move(path)),
      surface_(surface),
      width_(width),
      height_(height),
      id_(nextSpriteId++),
      vectorSource_(std::move(vectorSource)),
      region_{0, 0, width, height} {}

Sprite::~Sprite() {
  // Null for regions, so the pixels are freed once, by their owner.
  if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
}

SpritePtr Sprite::Region(const SpritePtr& picture, PixelRect region, std::string name) {
  if (!picture) return nullptr;
  const PixelRect outer = picture->Region();
  // Inside the region of a region; clipped to it.
  const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
  // Asking for x = -4, w = 20 in a picture 64 wide gives x0 = 0 and x1 = 16, so 16 columns remain.
  const int x1 = std::min(region.x + region.w, outer.w),
            y1 = std::min(region.y + region.h, outer.h);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  // From here on in the whole picture's pixels: x0 = 8 inside a region starting at 32 becomes 40.
  const PixelRect clipped{outer.x + x0, outer.y + y0, x1 - x0, y1 - y0};
  if (name.empty()) {
    name = picture->Picture().Path() + "#" + std::to_string(clipped.x) + "," +
           std::to_string(clipped.y) + "," + std::to_string(clipped.w) + "," +
           std::to_string(clipped.h);
  }
  auto sprite =
      std::make_shared<Sprite>(std::move(name), nullptr, clipped.w, clipped.h, std::string{});
  // The region keeps the picture alive (through the picture's own holder, never a region's).
  sprite->picture_ = picture->IsRegion() ? picture->picture_ : picture;
  // Replaces the rectangle at the origin that the constructor set.
  sprite->region_ = clipped;
  return sprite;
}

SpritePtr Sprite::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.loaded.find(path); it != cache.loaded.end()) return it->second;
  if (cache.missing.contains(path)) return nullptr;

  const auto file = Resources::FindSprite(path);
  if (!file) {
    cache.missing.emplace(path);  // Resources has already said which file it looked for
    return nullptr;
  }
  const bool vector = file->extension() == ".svg";
  std::string source;
  SDL_Surface* surface = nullptr;
  if (vector) {
    auto text = Resources::ReadFile(*file);
    if (text) {
      source = std::move(*text);
      // The stream reads source in place without copying, so source must stay untouched until the
      // stream is closed; it is moved into the sprite only later.
      SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
      surface = rw ? IMG_LoadSVG_RW(rw) : nullptr;
      if (rw) SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(file->string().c_str());
  }
  surface = ToArgb(surface);
  if (!surface) {
    ReportOnce(path, "cannot decode " + file->string() + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  auto sprite = std::make_shared<const Sprite>(std::string(path), surface, surface->w, surface->h,
                                               std::move(source));
  cache.loaded.emplace(std::string(path), sprite);
  return sprite;
}

// A region in use keeps its picture held through picture_, even when nobody else holds the
// picture.
int Sprite::ReleaseUnused() {
  return ReleaseUnusedEntries(Cache().loaded);
}

}  // namespace platform
