#pragma once
// Internal to platform/ui: the font opened at each pixel size the UI draws text at.

#include <SDL2/SDL_ttf.h>

namespace platform::ui::detail {

// The font at `pixelSize` output pixels (clamped to 4..512), opened on first use; nullptr (logged
// once) when the font file cannot be opened.
TTF_Font* FontAtPixelSize(int pixelSize);

}  // namespace platform::ui::detail
