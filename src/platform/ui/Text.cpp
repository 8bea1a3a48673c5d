/*
 * Turns a string into a white raster at output resolution, then draws it tinted inside the
 * widget's rectangle. Setters only record values and mark what is stale; the work waits for
 * Render, which first settles the pixel size (shrinking if allowed), then rasterises if any input
 * changed, then places and draws the texture. Layout is in reference pixels and the raster in
 * output pixels, with the painter's scale converting between them.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/render/TextureCache.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/Painter.h"

namespace platform::ui {

namespace {

// Column and Row rely on TextAlign listing its values row by row: MiddleRight is 5, so column 5 %
// 3 = 2 and row 5 / 3 = 1.
int Column(TextAlign a) {
  return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAlign a) {
  return static_cast<int>(a) / 3;
}  // 0 top, 1 middle, 2 bottom

// The width of the widest line of `text` in output pixels at `font`.
int WidestLine(TTF_Font* font, const std::string& text) {
  int widest = 0;
  std::size_t start = 0;
  std::string line;
  // The last line sets start to size + 1, which ends the loop. Empty lines, such as the one after
  // a trailing break, count as width 0.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line.assign(text, start, end - start);
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
      widest = std::max(widest, w);
    start = end + 1;
  }
  return widest;
}

// The largest pixel size from `from` down to `least` at which `text` is at most `width` wide.
int FitPixelSize(const std::string& text, int from, int least, int width) {
  int size = from;
  // For example, at size 40 a text 260 wide in a box of 200 jumps to 40 * 200 / 260 = 30 and is
  // measured again. The cap of size - 1 makes each pass smaller, so the loop ends.
  while (size > least) {
    TTF_Font* font = detail::FontAtPixelSize(size);
    if (!font) return from;
    const int w = WidestLine(font, text);
    if (w <= width) return size;
    // Glyphs scale about with the size: jump near the answer, then step down from there.
    size = std::max(least, std::min(size - 1, size * width / std::max(1, w)));
  }
  return least;
}

}  // namespace

Text::Text() {
  // Labels sit on buttons and over panels: they should not catch presses meant for what is
  // under them unless asked to.
  SetRaycastTarget(false);
  text_.reserve(16);
}

void Text::SetText(std::string_view utf8) {
  if (utf8 == text_) return;
  text_.assign(utf8);
  dirty_ = true;
}

void Text::SetNumber(long long value) {
  // The longest value, the negative minimum, takes 20 characters. to_chars writes no terminator,
  // so the length comes from its end pointer.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  SetText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Text::SetFontSize(float size) {
  // Written as a negated test so that NaN is caught along with zero and negatives.
  if (!(size > 0)) size = 1;
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void Text::SetMinFontSize(float size) {
  if (!(size > 0)) size = 0;
  if (size == minFontSize_) return;
  minFontSize_ = size;
  // No real pixel size is -1, so the next Render fits again; the raster is remade only if the
  // fitted size differs.
  fitFromPixelSize_ = -1;
}

void Text::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  dirty_ = true;
}

// Measures at the nearest whole pixel size and scales the result back: 36.4 is measured at 36 and
// multiplied by 36.4 / 36. Wrapping and shrinking are not taken into account.
Vec2 Text::PreferredSize() const {
  if (text_.empty()) return {};
  TTF_Font* font = detail::FontAtPixelSize(static_cast<int>(std::lround(fontSize_)));
  if (!font) return {};
  const float width = static_cast<float>(WidestLine(font, text_));
  const auto lines = 1 + std::count(text_.begin(), text_.end(), '\n');
  const float scale = fontSize_ / std::lround(fontSize_);
  return {width * scale, static_cast<float>(lines * TTF_FontLineSkip(font)) * scale};
}

void Text::Render(detail::Painter& painter, const Rect& r) {
  const Color c = DrawColor();
  if (text_.empty() || c.a <= 0) return;
  const float scale = painter.Scale();
  int pixelSize = std::max(4, static_cast<int>(std::lround(fontSize_ * scale)));
  // A width of 0 tells SDL_ttf to break only at line breaks in the text, so a wrapped text in a
  // very narrow box must still pass at least 1.
  const int wrapWidth = wrap_ ? std::max(1, static_cast<int>(std::floor(r.w * scale))) : 0;
  drawnFontSize_ = fontSize_;
  if (minFontSize_ > 0 && !wrap_) {
    const int width = std::max(1, static_cast<int>(std::floor(r.w * scale)));
    if (dirty_ || pixelSize != fitFromPixelSize_ || width != fitWidth_) {
      fitFromPixelSize_ = pixelSize;
      fitWidth_ = width;
      const int least = std::max(4, static_cast<int>(std::lround(minFontSize_ * scale)));
      fittedPixelSize_ = FitPixelSize(text_, pixelSize, std::min(least, pixelSize), width);
    }
    if (fittedPixelSize_ < pixelSize) drawnFontSize_ = fittedPixelSize_ / scale;
    pixelSize = fittedPixelSize_;
  }
  const int align = Column(align_);
  // Only the column matters here, since vertical alignment just moves the finished raster. A
  // failed attempt leaves raster_ null, so the next Render tries again even though dirty_ is
  // already cleared.
  if (dirty_ || !raster_ || pixelSize != rasterPixelSize_ || wrapWidth != rasterWrapWidth_ ||
      align != rasterAlign_) {
    raster_.reset();
    dirty_ = false;
    rasterPixelSize_ = pixelSize;
    rasterWrapWidth_ = wrapWidth;
    rasterAlign_ = align;
    TTF_Font* font = detail::FontAtPixelSize(pixelSize);
    if (!font) return;
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
        font, text_.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    ++renderCount_;
    if (!s) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    raster_ = std::make_shared<const Sprite>("ui-text", s, s->w, s->h);
  }
  if (!raster_ || !painter.Context().textures) return;
  SDL_Texture* t = painter.Context().textures->Get(*raster_);
  if (!t) return;
  // The raster is in output pixels; place it in reference pixels.
  const float w = raster_->Width() / scale, h = raster_->Height() / scale;
  const int col = Column(align_), row = Row(align_);
  // With a box at x 100, 200 wide, and a text 40 wide, the left edge falls at 100, 180 or 260.
  const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w);
  const float y = row == 0 ? r.y : (row == 1 ? r.y + (r.h - h) * 0.5f : r.y + r.h - h);
  SDL_FRect dest = painter.ToScreen({x, y, w, h});
  // Whole output pixels keep the glyphs crisp.
  dest.x = std::round(dest.x);
  dest.y = std::round(dest.y);
  dest.w = static_cast<float>(raster_->Width());
  dest.h = static_cast<float>(raster_->Height());
  if (shadow_) {
    // The offset follows the font size but is at least one output pixel: size 36 at scale 1 gives
    // 2.16, rounded to 2. The shadow is drawn first so the glyphs cover it, and its alpha follows
    // the text's so both fade together.
    const float off = std::max(1.0f, std::round(fontSize_ * scale * 0.06f));
    SDL_FRect sd{dest.x + off, dest.y + off, dest.w, dest.h};
    painter.DrawTexture(t, nullptr, sd, Color{0, 0, 0, c.a * 0.55f});
  }
  painter.DrawTexture(t, nullptr, dest, c);
}

}  // namespace platform::ui
