/*
 * Scales a picture evenly by the tighter of its two box ratios.
 */
#include "combat/SpriteFit.h"

#include <algorithm>

#include "platform/render/SpriteRenderer.h"

void FitSprite(platform::SpriteRenderer& renderer, platform::SpritePtr sprite, platform::Vec2 box) {
  renderer.SetSprite(std::move(sprite));
  renderer.ResetSize();
  const platform::Vec2 native = renderer.Size();
  if (native.x <= 0 || native.y <= 0) return;
  // A 2 x 4 picture in a 1 x 1 box takes min(0.5, 0.25) and shows at 0.5 x 1.
  const float scale = std::min(box.x / native.x, box.y / native.y);
  renderer.SetSize(native * scale);
}
