#pragma once
// Base of the widgets that draw something (Image, Text, FixedJoystick): colour with alpha, a tint
// that buttons set for their pressed and disabled looks, and the raycast-target flag that makes
// the widget catch pointers (and hide what lies under it from them).

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

namespace detail {
class Painter;
}
class RectTransform;

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a < 0 ? 0 : (a > 1 ? 1 : a); }
  // Multiplied into the colour when drawn.
  Color Tint() const { return tint_; }
  void SetTint(Color t) { tint_ = t; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

  // The node's rectangle (nullptr when the node has none).
  RectTransform* GetRectTransform() const;

  // Internal: draws the widget into `canvasRect` (reference pixels). Called by the canvas.
  virtual void Render(detail::Painter& painter, const Rect& canvasRect) = 0;
  // Internal: whether a pointer at `canvasPoint` hits it; by default anywhere in its rectangle.
  virtual bool HitTest(const Rect& canvasRect, Vec2 canvasPoint) const {
    return canvasRect.Contains(canvasPoint);
  }

 protected:
  Graphic() = default;
  // The colour to draw with: colour times tint.
  Color DrawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
  }

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace platform::ui
