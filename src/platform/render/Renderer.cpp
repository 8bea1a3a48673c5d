#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Node.h"

namespace platform {

namespace {

bool SeesLayer(const Camera& camera, const Node& node) {
  return (camera.CullingMask() & (1u << node.RenderLayer())) != 0;
}

// Viewport of `camera` on a width x height output, in whole pixels.
SDL_Rect ViewportPixels(const Camera& camera, int width, int height) {
  const Camera::Viewport v = camera.GetViewport();
  const int x0 = static_cast<int>(std::lround(v.x * width));
  const int y0 = static_cast<int>(std::lround(v.y * height));
  const int x1 = static_cast<int>(std::lround((v.x + v.w) * width));
  const int y1 = static_cast<int>(std::lround((v.y + v.h) * height));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Drawable::RegisterDrawable(Renderer& renderer) {
  if (renderer_ == &renderer) return;
  UnregisterDrawable();
  renderer.Add(*this);
}

void Drawable::UnregisterDrawable() {
  if (renderer_) renderer_->Remove(*this);
}

Renderer::Renderer(World& world) : world_(world) {
  items_.reserve(1024);
  drawables_.reserve(1024);
  cameras_.reserve(8);
  drawCameras_.reserve(8);
  layers_.reserve(16);
  drawOrder_.reserve(16);
  world_.AddSystem(this);
}

Renderer::~Renderer() {
  world_.RemoveSystem(this);
  for (Drawable* d : drawables_) {
    if (d) d->renderer_ = nullptr;
  }
  for (Camera* c : cameras_) c->registered_ = false;
}

void Renderer::SetTarget(SDL_Renderer* renderer, int width, int height) {
  target_ = renderer;
  SetOutputSize(width, height);
}

void Renderer::SetOutputSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void Renderer::LateUpdate() {
  for (Camera* cam : cameras_) cam->ApplyFollow();
  // Headless worlds may never draw: close the holes every frame so the list stays bounded.
  CloseHoles();
}

void Renderer::CloseHoles() {
  if (holes_ == 0) return;
  std::size_t w = 0;
  for (Drawable* d : drawables_) {
    if (!d) continue;
    d->slot_ = w;
    drawables_[w++] = d;
  }
  drawables_.resize(w);
  holes_ = 0;
}

void Renderer::LateFrame() {
  if (target_) Render(target_, width_, height_);
}

void Renderer::AddLayer(DrawLayer* layer) {
  if (layer && std::find(layers_.begin(), layers_.end(), layer) == layers_.end())
    layers_.push_back(layer);
}

void Renderer::RemoveLayer(DrawLayer* layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

void Renderer::Add(Drawable& d) {
  d.renderer_ = this;
  d.slot_ = drawables_.size();
  drawables_.push_back(&d);
}

void Renderer::Remove(Drawable& d) {
  if (d.renderer_ != this) return;
  // A hole, closed by the next Collect: the list keeps last frame's drawing order.
  drawables_[d.slot_] = nullptr;
  ++holes_;
  d.renderer_ = nullptr;
  // A drawable leaving while a frame draws must not be drawn by a later camera; between frames
  // the list is rebuilt anyway.
  if (drawing_) {
    for (Item& item : items_) {
      if (item.drawable == &d) item.drawable = nullptr;
    }
  }
}

void Renderer::AddCamera(Camera& camera) {
  if (camera.registered_) return;
  camera.registered_ = true;
  camera.slot_ = cameras_.size();
  cameras_.push_back(&camera);
}

void Renderer::RemoveCamera(Camera& camera) {
  if (!camera.registered_) return;
  Camera* last = cameras_.back();
  cameras_[camera.slot_] = last;
  last->slot_ = camera.slot_;
  cameras_.pop_back();
  camera.registered_ = false;
  for (Camera*& c : drawCameras_) {
    if (c == &camera) c = nullptr;
  }
}

std::size_t Renderer::DrawableCount() const {
  return drawables_.size() - holes_;
}

Camera* Renderer::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    if (c->TargetTexture()) continue;
    if (c->IsMain() != (best && best->IsMain())) {
      if (c->IsMain()) best = c;
      continue;
    }
    if (!best || c->CreationOrder() < best->CreationOrder()) best = c;
  }
  return best;
}

TextureCache& Renderer::Textures(SDL_Renderer* renderer) {
  auto& slot = caches_[renderer];
  if (!slot) slot = std::make_unique<TextureCache>(renderer);
  return *slot;
}

void Renderer::ForgetRenderer(SDL_Renderer* renderer) {
  caches_.erase(renderer);
}

int Renderer::Collect() {
  for (Camera* cam : cameras_) cam->ApplyFollow();
  // The list is in last frame's drawing order (newcomers at its end), so it is nearly sorted:
  // the items out of order are taken out, sorted and merged back in, which costs little more
  // than the walk. When most of the list moved (a whole scene joining) it is sorted anew. Sequences
  // are unique, so the order is total and both ways give the same result every time, without
  // allocating.
  items_.clear();
  int prepared = 0;
  for (Drawable* d : drawables_) {
    if (!d) continue;
    const bool ready = d->Prepare();
    prepared += ready ? 1 : 0;
    items_.push_back({d->DrawOrder(), d->BatchKey(), d->Sequence(), d, ready});
  }
  const auto less = [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.key != b.key) return a.key < b.key;
    return a.sequence < b.sequence;
  };
  if (displaced_.capacity() < items_.size()) displaced_.reserve(items_.capacity());
  displaced_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (kept == 0 || !less(items_[i], items_[kept - 1])) {
      items_[kept++] = items_[i];
    } else {
      displaced_.push_back(items_[i]);
    }
  }
  if (displaced_.size() > items_.size() / 2) {
    std::copy(displaced_.begin(), displaced_.end(), items_.begin() + static_cast<long>(kept));
    std::sort(items_.begin(), items_.end(), less);
  } else if (!displaced_.empty()) {
    std::sort(displaced_.begin(), displaced_.end(), less);
    // Merge from the back: the kept run is items_[0, kept), the free room behind it as large as
    // what was taken out.
    std::size_t i = kept, j = displaced_.size(), w = items_.size();
    while (j > 0) {
      if (i > 0 && less(displaced_[j - 1], items_[i - 1])) {
        items_[--w] = items_[--i];
      } else {
        items_[--w] = displaced_[--j];
      }
    }
  }
  drawables_.resize(items_.size());
  holes_ = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    drawables_[i] = items_[i].drawable;
    drawables_[i]->slot_ = i;
  }
  drawCameras_.assign(cameras_.begin(), cameras_.end());
  std::sort(drawCameras_.begin(), drawCameras_.end(), [](const Camera* a, const Camera* b) {
    if (a->Depth() != b->Depth()) return a->Depth() < b->Depth();
    return a->CreationOrder() < b->CreationOrder();
  });
  return prepared;
}

int Renderer::DrawCamera(SDL_Renderer* sdl, TextureCache* cache, const Camera& camera, int x, int y,
                         int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  WorldView view;
  view.sdl = sdl;
  view.textures = cache;
  view.centre = camera.Center();
  view.pixelsPerUnit = camera.PixelsPerUnit(static_cast<float>(height));
  view.width = static_cast<float>(width);
  view.height = static_cast<float>(height);
  const SDL_Rect viewport{x, y, width, height};
  if (sdl) SDL_RenderSetViewport(sdl, &viewport);
  int drawn = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Drawable* d = items_[i].drawable;
    if (!d || !items_[i].ready || !SeesLayer(camera, d->DrawNode())) continue;
    drawn += d->Draw(view);
  }
  if (sdl) SDL_RenderSetViewport(sdl, nullptr);
  return drawn;
}

int Renderer::Cull(int width, int height) {
  Collect();
  int drawn = 0;
  for (Camera* cam : drawCameras_) {
    const RenderTexturePtr& rt = cam->TargetTexture();
    if (rt && rt->Viewers() <= 0) continue;
    const SDL_Rect vp =
        rt ? ViewportPixels(*cam, rt->Width(), rt->Height()) : ViewportPixels(*cam, width, height);
    drawn += DrawCamera(nullptr, nullptr, *cam, vp.x, vp.y, vp.w, vp.h);
  }
  return drawn;
}

void Renderer::Render(SDL_Renderer* renderer, int width, int height) {
  if (!renderer || width <= 0 || height <= 0) return;
  lastSpriteCount_ = 0;
  lastTextureCameras_ = 0;
  Collect();
  drawing_ = true;
  TextureCache& cache = Textures(renderer);
  cache.Sweep();  // textures of sprites and pictures gone since the last frame

  // Off-screen cameras first, so the UI can show their pictures this very frame; only those
  // whose picture something shows.
  for (std::size_t i = 0; i < drawCameras_.size(); ++i) {
    Camera* cam = drawCameras_[i];
    if (!cam) continue;
    const RenderTexturePtr& rt = cam->TargetTexture();
    if (!rt || rt->Viewers() <= 0) continue;
    SDL_Texture* texture = cache.Target(*rt);
    if (!texture || SDL_SetRenderTarget(renderer, texture) != 0) continue;
    const Color bg = cam->Background();
    SDL_SetRenderDrawColor(renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
    SDL_RenderClear(renderer);
    const SDL_Rect vp = ViewportPixels(*cam, rt->Width(), rt->Height());
    lastSpriteCount_ += DrawCamera(renderer, &cache, *cam, vp.x, vp.y, vp.w, vp.h);
    SDL_SetRenderTarget(renderer, nullptr);
    rt->MarkDrawn();
    ++lastTextureCameras_;
  }

  Color clear = Color::Black();
  Camera* first = nullptr;
  for (Camera* cam : drawCameras_) {
    if (cam && !cam->TargetTexture()) {
      first = cam;
      clear = cam->Background();
      break;
    }
  }
  SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderClear(renderer);
  for (std::size_t i = 0; i < drawCameras_.size(); ++i) {
    Camera* cam = drawCameras_[i];
    if (!cam || cam->TargetTexture()) continue;
    const SDL_Rect vp = ViewportPixels(*cam, width, height);
    const Color bg = cam->Background();
    // A camera over part of the screen (a picture in a picture) clears its own rectangle.
    if (cam != first && bg.a > 0 && (vp.w < width || vp.h < height)) {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
      SDL_RenderFillRect(renderer, &vp);
    }
    lastSpriteCount_ += DrawCamera(renderer, &cache, *cam, vp.x, vp.y, vp.w, vp.h);
  }

  const DrawContext context{renderer, width, height, &cache};
  // Lower orders first; equal orders in the order added (later ones over earlier ones). The index
  // added breaks ties, so an unstable sort keeps that order without allocating.
  drawOrder_.assign(layers_.begin(), layers_.end());
  std::sort(drawOrder_.begin(), drawOrder_.end(), [this](const DrawLayer* a, const DrawLayer* b) {
    if (a->Order() != b->Order()) return a->Order() < b->Order();
    return std::find(layers_.begin(), layers_.end(), a) <
           std::find(layers_.begin(), layers_.end(), b);
  });
  for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
    DrawLayer* layer = drawOrder_[i];
    // A layer removed by one drawn before it is not drawn.
    if (std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) layer->Draw(context);
  }
  SDL_RenderFlush(renderer);
  drawing_ = false;
}

}  // namespace platform
