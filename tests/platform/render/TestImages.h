#pragma once
// Helpers of the render and backend tests: tiny images written at test time into a temporary
// assets folder, and pixel reads from SDL surfaces.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/assets/Resources.h"

namespace testing_images {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

// A temporary assets folder set as the resource root while it lives.
class TempAssets {
 public:
  TempAssets() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("raidline-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Resources");
    previous_ = platform::Resources::Root();
    platform::Resources::SetRoot(root_);
  }
  ~TempAssets() {
    platform::Resources::SetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Resource(const std::string& relative) const {
    auto p = root_ / "Resources" / relative;
    std::filesystem::create_directories(p.parent_path());
    return p;
  }

  // A PNG at resource path `path` of w x h pixels; `left` fills the left half (or the top half
  // when `splitVertically`), `right` the rest.
  void WritePng(const std::string& path, int w, int h, Rgba left, Rgba right,
                bool splitVertically = false) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool first = splitVertically ? y < h / 2 : x < w / 2;
        const Rgba c = first ? left : right;
        auto* row = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4);
        row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                             static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
      }
    }
    IMG_SavePNG(s, Resource(path + ".png").string().c_str());
    SDL_FreeSurface(s);
  }
  void WriteText(const std::string& file, const std::string& text) const {
    SDL_RWops* rw = SDL_RWFromFile(Resource(file).string().c_str(), "wb");
    SDL_RWwrite(rw, text.data(), 1, text.size());
    SDL_RWclose(rw);
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  Rgba c;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1, -1};
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  const auto* row = static_cast<const Uint32*>(argb->pixels) + y * (argb->pitch / 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], argb->format, &r, &g, &b, &a);
  if (argb != s) SDL_FreeSurface(argb);
  c = {r, g, b, a};
  return c;
}

inline bool IsColor(Rgba c, Rgba want, int tolerance = 8) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

// The same colour, whatever the alpha.
inline bool Same(Rgba a, Rgba b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};

}  // namespace testing_images
