#pragma once
// Draws a World: every camera with a target texture that something shows into its texture, then
// the screen cameras in ascending depth (each into its viewport), then every DrawLayer (the
// screen UI canvases) by ascending Order(), equal orders in the order added.
// A per-world service (world.Service<Renderer>()) and a WorldSystem: in the frame's late step it
// moves the cameras onto their targets (also headless); its LateFrame draws to the target set
// with SetTarget, if any (the backends draw themselves). Inside platform/ only: exposes SDL types.
//
// What draws registers here (see Drawable.h): no walk of the scene tree, no type tests, no
// allocation in a steady frame. Draws go out sorted by sorting order, then by texture, then in
// creation order, so SDL's render batching can merge them; what lies wholly outside a camera's
// view is skipped.

#include <SDL2/SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawLayer.h"
#include "platform/render/Drawable.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/World.h"

namespace platform {

class Camera;

class Renderer final : public WorldSystem {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Where LateFrame draws (not owned; nullptr: LateFrame draws nothing, as headless).
  void SetTarget(SDL_Renderer* renderer, int width, int height);
  SDL_Renderer* Target() const { return target_; }
  // The size of the output the world is shown on (set by the backend, or with SetTarget).
  void SetOutputSize(int width, int height);
  int OutputWidth() const { return width_; }
  int OutputHeight() const { return height_; }

  void LateUpdate() override;
  void LateFrame() override;
  // Draws one frame of the world into `renderer`, `width` x `height` pixels, and flushes the
  // batched commands (the pixels are in place when it returns; presenting is the caller's).
  void Render(SDL_Renderer* renderer, int width, int height);
  // What Render does before drawing: cameras follow, every drawable prepares, the list is sorted.
  // Returns the drawables that have something to draw.
  int Collect();
  // Collect, then every camera that Render would draw culls the list against its view, as for
  // an output of width x height pixels, without drawing anything (benchmarks). Returns how many
  // sprites, quads and canvases the frame would draw.
  int Cull(int width, int height);

  // Layers drawn over the world, by ascending Order() and then in the order added. Not owned;
  // remove before destroying.
  void AddLayer(DrawLayer* layer);
  void RemoveLayer(DrawLayer* layer);

  // Cameras and drawables register themselves (Camera, SpriteRenderer, SpriteBatch, world
  // canvases); not owned, removed before they go.
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  // Registered cameras, in no particular order.
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  // See Camera::Main.
  Camera* MainCamera() const;
  std::size_t DrawableCount() const;

  // The texture cache for `renderer` (made on first use, owned here).
  TextureCache& Textures(SDL_Renderer* renderer);
  // Drops every texture made for `renderer`; call before destroying it.
  void ForgetRenderer(SDL_Renderer* renderer);

  // Sprites (and quads of batches) drawn in the last Render (all cameras), for tests and
  // benchmarks; render-texture cameras drawn in it.
  int LastSpriteCount() const { return lastSpriteCount_; }
  int LastTextureCameraCount() const { return lastTextureCameras_; }

 private:
  friend class Drawable;
  struct Item {
    int order;
    unsigned long long key;
    unsigned long long sequence;
    Drawable* drawable;  // nullptr once it leaves during the frame
    bool ready;          // Prepare said there is something to draw
  };
  void Add(Drawable& drawable);
  void CloseHoles();
  void Remove(Drawable& drawable);
  int DrawCamera(SDL_Renderer* sdl, TextureCache* cache, const Camera& camera, int x, int y,
                 int width, int height);

  World& world_;
  SDL_Renderer* target_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<DrawLayer*> layers_;     // in the order added
  std::vector<DrawLayer*> drawOrder_;  // this frame's drawing order
  std::unordered_map<SDL_Renderer*, std::unique_ptr<TextureCache>> caches_;
  // Registered, in last frame's drawing order, newcomers at the end; holes (nullptr) where one
  // left, closed by the next Collect.
  std::vector<Drawable*> drawables_;
  std::size_t holes_ = 0;
  std::vector<Item> items_;           // this frame's, sorted
  std::vector<Item> displaced_;       // scratch of the sort
  std::vector<Camera*> cameras_;      // registered
  std::vector<Camera*> drawCameras_;  // this frame's, by depth
  int lastSpriteCount_ = 0;
  int lastTextureCameras_ = 0;
  bool drawing_ = false;  // inside Render
};

}  // namespace platform
