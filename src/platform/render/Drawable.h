#pragma once
// What a world camera draws: sprite renderers, sprite batches, world-space canvases. Each
// registers with its world's Renderer while it is enabled on an active node (OnEnable /
// OnDisable of the component), so a frame never walks the scene tree to find them.
//
// A frame, for every registered drawable: Prepare() once (read the cached world transform, say
// whether there is anything to draw), then, for every camera whose culling mask holds the node's
// render layer, Draw() in the camera's view. Drawables are drawn by ascending sorting order; equal
// orders grouped by texture (so draws batch), then in creation order. Prepare and Draw must not
// create or destroy objects, and must not allocate in steady state.

#include <cstddef>

#include "platform/scene/Math.h"

struct SDL_Renderer;

namespace platform {

class Node;
class Renderer;
class TextureCache;

// A camera's view of the world for one draw, in pixels of its viewport (origin top-left, y
// down); the renderer has set SDL's viewport, so (0, 0) is the viewport's corner.
struct WorldView {
  SDL_Renderer* sdl = nullptr;
  TextureCache* textures = nullptr;
  Vec2 centre;                  // world point at the middle of the viewport
  float pixelsPerUnit = 1;      // viewport pixels per world unit
  float width = 0, height = 0;  // viewport size in pixels

  Vec2 ToPixels(Vec2 world) const {
    return {width * 0.5f + (world.x - centre.x) * pixelsPerUnit,
            height * 0.5f - (world.y - centre.y) * pixelsPerUnit};
  }
  // Whether a disc of `reach` pixels around `pixel` touches the viewport.
  bool Touches(Vec2 pixel, float reach) const {
    return pixel.x + reach >= 0 && pixel.x - reach <= width && pixel.y + reach >= 0 &&
           pixel.y - reach <= height;
  }
};

class Drawable {
 public:
  virtual ~Drawable() { UnregisterDrawable(); }

 protected:
  friend class Renderer;
  // Once per frame before any camera draws: refresh what Draw needs. False: nothing to draw
  // this frame (no sprite, fully transparent, empty).
  virtual bool Prepare() = 0;
  virtual int DrawOrder() const = 0;
  // Drawables with equal orders and equal keys are drawn next to each other (the texture's id).
  virtual unsigned long long BatchKey() const { return 0; }
  // The tie-break after order and key (the component's creation order).
  virtual unsigned long long Sequence() const = 0;
  // The node whose render layer the cameras' culling masks select.
  virtual const Node& DrawNode() const = 0;
  // Draws into the camera's view; returns how many sprites (quads) it drew. With a null
  // view.sdl (and view.textures) it only culls: returns how many it would draw.
  virtual int Draw(const WorldView& view) = 0;

  // Registration with the renderer (done by the component).
  void RegisterDrawable(Renderer& renderer);
  void UnregisterDrawable();

 private:
  Renderer* renderer_ = nullptr;
  std::size_t slot_ = 0;  // index in the renderer's list
};

}  // namespace platform
