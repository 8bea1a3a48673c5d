#pragma once
// An off-screen picture of a World: what its cameras and canvases show, drawn by the software
// renderer into memory. Needs no display; for screenshot tests and tools. The pixels are
// identical under every video driver.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/scene/Math.h"

namespace platform {
class World;
}

namespace platform::ui {

class Snapshot final {
 public:
  // A width x height frame (output pixels), black until Render.
  Snapshot(int width, int height);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // False when the frame could not be made (out of memory); everything else then does nothing.
  bool Valid() const;
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws one frame of `world` (world renderer, then its draw layers such as the canvases).
  // Textures made for it are dropped afterwards, so the world may be destroyed before or after.
  void Render(World& world);

  // The pixel at (x, y) as 0..255 channels packed 0xAARRGGBB (0 outside the frame).
  std::uint32_t Pixel(int x, int y) const;
  Color PixelColor(int x, int y) const;
  // Writes the frame as PNG; false (and a log line naming the file) when it cannot.
  bool SavePng(const std::filesystem::path& file) const;

 private:
  struct Impl;
  int width_, height_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
