#pragma once
// The seam between the renderer and what draws over the world (the UI canvas).
// The renderer (platform/render) owns the SDL renderer and the frame; each frame it draws the
// world through the cameras and then every DrawLayer by Order(), then in the order added. Inside
// platform/ only: this header exposes SDL types, so game code never includes it.

#include <SDL2/SDL.h>

namespace platform {

class TextureCache;

struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  int width = 0;  // output size in pixels
  int height = 0;
  TextureCache* textures = nullptr;
};

class DrawLayer {
 public:
  virtual ~DrawLayer() = default;
  // Draws this layer over what is already in the frame.
  virtual void Draw(const DrawContext& context) = 0;
  // Layers with a higher order are drawn later (over the others); equal orders in the order
  // added. A canvas's is its sort order, so what is drawn on top also takes the pointer first.
  virtual int Order() const { return 0; }
};

}  // namespace platform
