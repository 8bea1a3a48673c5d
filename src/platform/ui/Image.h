#pragma once
// An image widget: a sprite (or, without one, a plain rectangle of its colour) over the node's
// rectangle, tinted by its colour and alpha, filled horizontally by a fill amount. It can show
// a camera's render texture instead (the small map).

#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class FillOrigin { Left, Right };

class Image final : public Graphic {
 public:
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  // Sets the node's rectangle to the sprite's own size (one sprite pixel per reference pixel).
  // Without a sprite, or without a RectTransform, nothing changes.
  void SetNativeSize();

  // A picture a camera draws into, shown stretched over the rectangle in place of the sprite
  // (tinted and filled like one); nothing is drawn until the camera has drawn into it. The
  // same pointer is given to the camera (Camera::SetTargetTexture). nullptr: the sprite again.
  // While the image is enabled on an active node it counts as a viewer of the texture, so the
  // camera draws only while the image can be seen.
  const RenderTexturePtr& GetRenderTexture() const { return renderTexture_; }
  void SetRenderTexture(RenderTexturePtr texture);

  // The visible part, 0 (nothing) to 1 (all), cut along x from the fill origin; clamped to 0..1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }

  // Keeps the sprite's aspect ratio inside the rectangle (centred) instead of stretching it.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }
  // Rounded corners (reference pixels) of the plain rectangle drawn without a sprite.
  float CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float radius) { cornerRadius_ = radius < 0 ? 0 : radius; }
  // Nine-slice border of the sprite, in sprite pixels: corners keep their size when stretched.
  float SliceBorder() const { return sliceBorder_; }
  void SetSliceBorder(float border) { sliceBorder_ = border < 0 ? 0 : border; }
  // An outline (reference pixels wide) drawn inside the edge of the plain rectangle.
  void SetOutline(Color color, float width) {
    outlineColor_ = color;
    outlineWidth_ = width < 0 ? 0 : width;
  }
  float OutlineWidth() const { return outlineWidth_; }

  // The part of `canvasRect` the fill leaves visible.
  Rect FilledRect(const Rect& canvasRect) const;

  void Render(detail::Painter& painter, const Rect& canvasRect) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool viewing_ = false;  // counted as a viewer of renderTexture_
  SpritePtr sprite_;
  RenderTexturePtr renderTexture_;
  float fillAmount_ = 1;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool preserveAspect_ = false;
  float cornerRadius_ = 0;
  float sliceBorder_ = 0;
  Color outlineColor_ = Color::White();
  float outlineWidth_ = 0;
};

}  // namespace platform::ui
