/*
 * Draws a world into a memory surface through a software renderer and reads the result back as
 * pixels or a PNG. The constructor makes the surface and then a renderer bound to it; Render fills
 * the surface, and the readers look straight at its memory, so they show what the last Render left
 * there.
 */
#include "platform/ui/Snapshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace platform::ui {

struct Snapshot::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

Snapshot::Snapshot(int width, int height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      impl_(std::make_unique<Impl>()) {
  // The 32-bit ARGB layout is what lets Pixel return a stored word unchanged as 0xAARRGGBB.
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) Log::Error(std::string("off-screen frame: ") + SDL_GetError());
}

// The renderer goes first because it draws into the surface and must not outlive it.
Snapshot::~Snapshot() {
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool Snapshot::Valid() const {
  return impl_->renderer != nullptr;
}

void Snapshot::Render(World& world) {
  if (!Valid()) return;
  Renderer& renderer = world.Service<Renderer>();
  renderer.Render(impl_->renderer, width_, height_);
  renderer.ForgetRenderer(impl_->renderer);
}

std::uint32_t Snapshot::Pixel(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  // The pitch counts bytes and may exceed width * 4, so the row is found in bytes before the cast
  // to whole pixels.
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

Color Snapshot::PixelColor(int x, int y) const {
  const std::uint32_t p = Pixel(x, y);
  return Color::Rgba(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                     static_cast<int>(p & 0xFF), static_cast<int>((p >> 24) & 0xFF));
}

bool Snapshot::SavePng(const std::filesystem::path& file) const {
  if (!impl_->surface) return false;
  if (IMG_SavePNG(impl_->surface, file.string().c_str()) != 0) {
    Log::Error("cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace platform::ui
