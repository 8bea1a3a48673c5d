#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

Renderer::Renderer(World& world) : world_(world) {
  items_.reserve(1024);
  cameras_.reserve(8);
}

Renderer::~Renderer() {
  for (auto& [sdl, cache] : caches_) RenderTexture::ForgetRenderer(sdl);
}

void Renderer::SetTarget(SDL_Renderer* renderer, int width, int height) {
  target_ = renderer;
  width_ = width;
  height_ = height;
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

TextureCache& Renderer::Textures(SDL_Renderer* renderer) {
  auto& slot = caches_[renderer];
  if (!slot) slot = std::make_unique<TextureCache>(renderer);
  return *slot;
}

void Renderer::ForgetRenderer(SDL_Renderer* renderer) {
  caches_.erase(renderer);
  RenderTexture::ForgetRenderer(renderer);
}

void Renderer::CollectNode(const Node& node) {
  if (!node.ActiveInHierarchy()) return;
  for (const auto& c : node.Components()) {
    if (!c->Alive() || !c->Enabled()) continue;
    Component* comp = c.get();
    if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
      const SpritePtr& sprite = sr->GetSprite();
      if (!sprite || sr->GetColor().a <= 0) continue;
      items_.push_back({sr->SortingOrder(), sprite->Id(), sr, node.Position(), node.Euler().z,
                        node.LossyScale()});
    } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
      cameras_.push_back(cam);
    }
  }
  for (const auto& child : node.Children()) CollectNode(*child);
}

void Renderer::Collect() {
  items_.clear();
  cameras_.clear();
  for (const auto& scene : world_.Scenes()) CollectNode(scene->Root());
  // Equal orders keep scene order among themselves but are grouped by texture for batching.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.spriteId < b.spriteId;
  });
}

void Renderer::DrawCamera(SDL_Renderer* sdl, TextureCache& cache, const Camera& camera, int width,
                          int height) {
  const float ppu = camera.PixelsPerUnit(static_cast<float>(height));
  const Vec2 centre = camera.Center();
  const float halfW = width * 0.5f, halfH = height * 0.5f;
  const unsigned mask = camera.CullingMask();
  for (const Item& item : items_) {
    const SpriteRenderer& sr = *item.renderer;
    const int layer = sr.GetNode().Layer();
    if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
    const Vec2 size = sr.Size();
    const float w = size.x * std::fabs(item.scale.x) * ppu;
    const float h = size.y * std::fabs(item.scale.y) * ppu;
    if (w <= 0 || h <= 0) continue;
    const float sx = halfW + (item.position.x - centre.x) * ppu;
    const float sy = halfH - (item.position.y - centre.y) * ppu;
    const bool flipX = (item.scale.x < 0) != sr.FlipX();
    const bool flipY = (item.scale.y < 0) != sr.FlipY();
    // Pivot inside the destination rectangle, y down, mirrored with the picture.
    float px = sr.Pivot().x, py = 1 - sr.Pivot().y;
    if (flipX) px = 1 - px;
    if (flipY) py = 1 - py;
    const float reach = std::hypot(std::max(px, 1 - px) * w, std::max(py, 1 - py) * h);
    if (sx + reach < 0 || sx - reach > width || sy + reach < 0 || sy - reach > height) continue;

    SDL_Texture* texture =
        cache.Get(*sr.GetSprite(), static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    if (!texture) continue;
    const Color color = sr.GetColor();
    SDL_SetTextureColorMod(texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(color.a));
    const SDL_FRect dst{sx - px * w, sy - py * h, w, h};
    const SDL_FPoint pivot{px * w, py * h};
    int flip = SDL_FLIP_NONE;
    if (flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY) flip |= SDL_FLIP_VERTICAL;
    // Our angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    SDL_RenderCopyExF(sdl, texture, nullptr, &dst, -item.rotation, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
    ++lastSpriteCount_;
  }
}

void Renderer::Render(SDL_Renderer* renderer, int width, int height) {
  if (!renderer || width <= 0 || height <= 0) return;
  lastSpriteCount_ = 0;
  Collect();
  TextureCache& cache = Textures(renderer);
  for (Camera* cam : cameras_) cam->ApplyFollow();

  // Off-screen cameras first, so the UI can show their pictures this very frame.
  for (Camera* cam : cameras_) {
    const RenderTexturePtr& rt = cam->TargetTexture();
    if (!rt) continue;
    auto* texture = static_cast<SDL_Texture*>(rt->TextureFor(renderer));
    if (!texture || SDL_SetRenderTarget(renderer, texture) != 0) continue;
    const Color bg = cam->Background();
    SDL_SetRenderDrawColor(renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
    SDL_RenderClear(renderer);
    DrawCamera(renderer, cache, *cam, rt->Width(), rt->Height());
    SDL_SetRenderTarget(renderer, nullptr);
    rt->MarkDrawn();
  }

  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  Color clear = Color::Black();
  for (Camera* cam : cameras_) {
    if (!cam->TargetTexture()) {
      clear = cam->Background();
      break;
    }
  }
  SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderClear(renderer);
  for (Camera* cam : cameras_) {
    if (!cam->TargetTexture()) DrawCamera(renderer, cache, *cam, width, height);
  }

  const DrawContext context{renderer, width, height, &cache};
  // Lower orders first; equal orders in the order added (later ones over earlier ones).
  drawOrder_.assign(layers_.begin(), layers_.end());
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                   [](const DrawLayer* a, const DrawLayer* b) { return a->Order() < b->Order(); });
  for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
    DrawLayer* layer = drawOrder_[i];
    // A layer removed by one drawn before it is not drawn.
    if (std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) layer->Draw(context);
  }
  SDL_RenderFlush(renderer);
}

}  // namespace platform
