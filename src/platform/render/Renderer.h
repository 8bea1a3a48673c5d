#pragma once
// Draws a World: every camera with a target texture into its texture, then the screen cameras
// in ascending depth, then every DrawLayer (the UI canvas) by ascending Order(), equal orders in
// the order added.
// A per-world service (world.Service<Renderer>()) and a WorldSystem whose LateFrame draws to
// the target the backend set. Inside platform/ only: exposes SDL types.
//
// Draw calls go out sorted by sorting order, then by texture, so SDL's render batching can merge
// them; sprites wholly outside a camera's view are skipped.

#include <SDL2/SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawLayer.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/World.h"

namespace platform {

class Camera;
class Node;
class SpriteRenderer;

class Renderer final : public WorldSystem {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Where LateFrame draws (not owned; nullptr: LateFrame draws nothing, as headless).
  void SetTarget(SDL_Renderer* renderer, int width, int height);
  SDL_Renderer* Target() const { return target_; }
  int OutputWidth() const { return width_; }
  int OutputHeight() const { return height_; }

  void LateFrame() override;
  // Draws one frame of the world into `renderer`, `width` x `height` pixels, and flushes the
  // batched commands (the pixels are in place when it returns; presenting is the caller's).
  void Render(SDL_Renderer* renderer, int width, int height);

  // Layers drawn over the world, by ascending Order() and then in the order added. Not owned;
  // remove before destroying.
  void AddLayer(DrawLayer* layer);
  void RemoveLayer(DrawLayer* layer);

  // The texture cache for `renderer` (made on first use, owned here).
  TextureCache& Textures(SDL_Renderer* renderer);
  // Drops every texture made for `renderer`; call before destroying it.
  void ForgetRenderer(SDL_Renderer* renderer);

  // Sprites drawn in the last Render (all cameras), for tests and benchmarks.
  int LastSpriteCount() const { return lastSpriteCount_; }

 private:
  struct Item {
    int order;
    unsigned long long spriteId;
    const SpriteRenderer* renderer;
    Vec3 position;
    float rotation;
    Vec3 scale;
  };
  void Collect();
  void CollectNode(const Node& node);
  void DrawCamera(SDL_Renderer* sdl, TextureCache& cache, const Camera& camera, int width,
                  int height);

  World& world_;
  SDL_Renderer* target_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<DrawLayer*> layers_;     // in the order added
  std::vector<DrawLayer*> drawOrder_;  // this frame's drawing order
  std::unordered_map<SDL_Renderer*, std::unique_ptr<TextureCache>> caches_;
  std::vector<Item> items_;
  std::vector<Camera*> cameras_;
  int lastSpriteCount_ = 0;
};

}  // namespace platform
