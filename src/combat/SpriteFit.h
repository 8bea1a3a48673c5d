#pragma once
// Pictures on characters come in their own pixel sizes (a skin portrait, an item icon); shown on
// a character they must fit the character's scale. FitSprite shows `sprite` on `renderer` as
// large as fits in `box` (world units), its aspect kept; nullptr shows nothing.

#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"

namespace platform {
class SpriteRenderer;
}

void FitSprite(platform::SpriteRenderer& renderer, platform::SpritePtr sprite, platform::Vec2 box);
