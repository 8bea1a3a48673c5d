#include "platform/render/RenderTexture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::vector<RenderTexture*>& Live() {
  static std::vector<RenderTexture*> live;
  return live;
}
}  // namespace

RenderTexturePtr RenderTexture::Create(int width, int height) {
  return std::make_shared<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, 4096)), height_(std::clamp(height, 1, 4096)) {
  Live().push_back(this);
}

RenderTexture::~RenderTexture() {
  DropTexture();
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void RenderTexture::DropTexture() {
  if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
  texture_ = nullptr;
  owner_ = nullptr;
  hasContent_ = false;
}

void RenderTexture::ForgetRenderer(void* sdlRenderer) {
  for (RenderTexture* rt : Live()) {
    if (rt->owner_ == sdlRenderer) rt->DropTexture();
  }
}

void* RenderTexture::TextureFor(void* sdlRenderer) {
  if (!sdlRenderer) return nullptr;
  if (owner_ == sdlRenderer && texture_) return texture_;
  DropTexture();
  auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!texture) {
    Log::Error("render texture " + std::to_string(width_) + "x" + std::to_string(height_) +
               " could not be made: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  owner_ = sdlRenderer;
  texture_ = texture;
  return texture_;
}

}  // namespace platform
