#pragma once
// A text widget: UTF-8 (Chinese and English alike) in the UI font, at a size in reference pixels,
// aligned inside the node's rectangle and optionally wrapped to its width.
//
// The text is rasterised once (white, at the output pixel size) and kept until the string, the
// size, the wrap width or the canvas scale changes; colour and alpha are applied when drawing and
// never cause a new rasterisation. Setting the same string again costs a comparison, nothing more,
// so a panel may set its texts every frame.

#include <string>
#include <string_view>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text final : public Graphic {
 public:
  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view utf8);
  // The decimal text of `value`; with the font's digits all of one width, a changing number does
  // not make its neighbours jump. Allocates nothing when the value is unchanged.
  void SetNumber(long long value);

  // Font size in reference pixels (the height of a line is about 1.2 times this).
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAlign Alignment() const { return align_; }
  void SetAlignment(TextAlign a) { align_ = a; }
  // Breaks lines at the rectangle's width (Chinese may break between any two characters).
  // Without wrapping only line breaks in the text start new lines.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  // Shrinks an unwrapped text that is wider than its rectangle, down to `size` reference pixels
  // at the least, so labels whose texts vary (names in two languages) stay in their boxes. 0, the
  // default, never shrinks; a wrapped text is never shrunk either.
  float MinFontSize() const { return minFontSize_; }
  void SetMinFontSize(float size);
  // The size the text was last drawn at, in reference pixels: FontSize() unless it was shrunk to
  // fit (and before it is first drawn).
  float DrawnFontSize() const { return drawnFontSize_ > 0 ? drawnFontSize_ : fontSize_; }
  // A soft dark shadow under the glyphs, for texts drawn over the game world.
  bool Shadow() const { return shadow_; }
  void SetShadow(bool shadow) { shadow_ = shadow; }

  // The width and height of the text on one line per line break, in reference pixels (0, 0 when
  // empty or without the font).
  Vec2 PreferredSize() const;

  // How many times the text was rasterised (tests and benchmarks watch it).
  int RenderCount() const { return renderCount_; }

  void Render(detail::Painter& painter, const Rect& canvasRect) override;

 private:
  std::string text_;
  float fontSize_ = 36;
  TextAlign align_ = TextAlign::MiddleCenter;
  bool wrap_ = false;
  bool shadow_ = false;
  float minFontSize_ = 0;
  // The pixel size fitting chose, and the size and width it was chosen for.
  int fittedPixelSize_ = 0;
  int fitFromPixelSize_ = -1;
  int fitWidth_ = -1;
  float drawnFontSize_ = 0;
  // The rasterised text and what it was made from.
  SpritePtr raster_;
  bool dirty_ = true;
  int rasterPixelSize_ = 0;
  int rasterWrapWidth_ = -1;
  int rasterAlign_ = -1;
  int renderCount_ = 0;
};

}  // namespace platform::ui
