#include "platform/ui/Image.h"

#include <cmath>

#include "platform/scene/Node.h"
#include "platform/ui/Painter.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

RectTransform* Graphic::GetRectTransform() const {
  return GetNode().GetComponent<RectTransform>();
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!sprite_ || !rt) return;
  rt->SetSize({static_cast<float>(sprite_->Width()), static_cast<float>(sprite_->Height())});
}

void Image::SetRenderTexture(RenderTexturePtr texture) {
  if (viewing_ && renderTexture_) renderTexture_->RemoveViewer();
  renderTexture_ = std::move(texture);
  if (viewing_ && renderTexture_) renderTexture_->AddViewer();
}

void Image::OnEnable() {
  viewing_ = true;
  if (renderTexture_) renderTexture_->AddViewer();
}

void Image::OnDisable() {
  if (viewing_ && renderTexture_) renderTexture_->RemoveViewer();
  viewing_ = false;
}

void Image::SetFillAmount(float amount) {
  if (std::isnan(amount)) amount = 0;
  fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
}

ui::Rect Image::FilledRect(const Rect& r) const {
  const float w = r.w * fillAmount_;
  if (fillOrigin_ == FillOrigin::Left) return {r.x, r.y, w, r.h};
  return {r.x + r.w - w, r.y, w, r.h};
}

void Image::Render(detail::Painter& painter, const Rect& canvasRect) {
  const Color c = DrawColor();
  if (c.a <= 0 || fillAmount_ <= 0) return;
  ui::Rect area = canvasRect;
  if (sprite_ && preserveAspect_ && sprite_->Width() > 0 && sprite_->Height() > 0) {
    const float aspect = static_cast<float>(sprite_->Width()) / sprite_->Height();
    if (area.w / area.h > aspect) {
      const float w = area.h * aspect;
      area = {area.x + (area.w - w) * 0.5f, area.y, w, area.h};
    } else {
      const float h = area.w / aspect;
      area = {area.x, area.y + (area.h - h) * 0.5f, area.w, h};
    }
  }
  const bool clipped = fillAmount_ < 1;
  if (clipped) painter.PushClip(FilledRect(canvasRect));
  if (renderTexture_) {
    if (renderTexture_->HasContent()) painter.DrawRenderTexture(*renderTexture_, area, c);
  } else if (sprite_) {
    painter.DrawSprite(*sprite_, area, c, sliceBorder_);
  } else if (outlineWidth_ > 0) {
    painter.FillRounded(area, cornerRadius_, c);
    // The outline takes the tint too, so a held or greyed-out button changes as a whole.
    const Color t = Tint();
    const Color o{outlineColor_.r * t.r, outlineColor_.g * t.g, outlineColor_.b * t.b,
                  outlineColor_.a * c.a};
    painter.StrokeRounded(area, cornerRadius_, outlineWidth_, o);
  } else {
    // A filled bar is drawn as the shorter shape itself, not the whole one cut by the clip: a
    // renderer that stretches a slice of the shape's mask may round a small cut part of it to
    // nothing (the software renderer drew a fifth of a bar as a sliver).
    painter.FillRounded(clipped ? FilledRect(area) : area, cornerRadius_, c);
  }
  if (clipped) painter.PopClip();
}

}  // namespace platform::ui
