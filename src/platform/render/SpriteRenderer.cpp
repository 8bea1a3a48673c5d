#include "platform/render/SpriteRenderer.h"

namespace platform {

Vec2 SpriteRenderer::Size() const {
  if (hasSize_) return size_;
  if (!sprite_) return {};
  return {sprite_->Width() / pixelsPerUnit_, sprite_->Height() / pixelsPerUnit_};
}

}  // namespace platform
