/*
 * Holds an off-screen picture's size and counters, not pixels; a zero or negative side becomes one
 * pixel.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace platform {

RenderTexturePtr RenderTexture::Create(int width, int height) {
  return std::make_shared<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, 4096)), height_(std::clamp(height, 1, 4096)) {}

}  // namespace platform
