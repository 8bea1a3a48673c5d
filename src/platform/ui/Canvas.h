#pragma once
// The root of a UI: a component whose node's descendants are the widgets. It maps a reference
// resolution (1920 x 1080, landscape) onto the output and keeps the UI inside the safe area.
//
// Scaling. Let the safe area be the output less the safe-area insets (output pixels).
//   - Expand (default): one reference pixel is min(safeW / 1920, safeH / 1080) output pixels. On
//     a screen longer than 16:9 the canvas covers the whole safe area: 1080 reference pixels high
//     and wider than 1920, up to kMaxExpandAspect (a phone of 20:9 or a 21:9 monitor), so widgets
//     anchored to the corners go to the corners. Beyond that, and on a squarer or portrait screen,
//     it keeps the landscape layout whole: 1080 high and at most that wide, centred in the safe
//     area with bars beside or above and below it (never stretched, never squeezed into a part).
//   - Fit: the same scale, but the canvas stays 1920 x 1080, centred (letterboxed).
// Canvas coordinates: reference pixels, (0, 0) at the canvas's top-left corner, y downwards.
//
// Drawing: the renderer draws Layer() after the world, every frame (children after parents,
// later siblings over earlier ones). Input: the per-world EventSystem routes pointers to the
// widgets of every enabled canvas (see EventSystem.h).
//
// World space (SetRenderMode(RenderMode::World)): the canvas hangs on its node in the world,
// for hit-point bars, name labels and hints that go where a character goes. It is exactly
// ReferenceSize() reference pixels, one reference pixel being WorldUnitsPerPixel() world units
// times the magnitude of the node's world x scale; its WorldPivot() (fractions of its size from
// its top-left corner) sits on the node's world position. It stays upright and unmirrored
// whatever the node's rotation and scale signs, so texts stay readable. Every camera whose
// culling mask holds the node's render layer draws it, sorted with the sprites by SortOrder()
// as their sorting order (equal orders: in creation order); a canvas wholly outside a view is
// skipped. A world-space canvas takes no pointers and has no safe area.

#include <memory>

#include "platform/scene/Component.h"
#include "platform/ui/Geometry.h"

namespace platform {
class DrawLayer;
}

namespace platform::ui {

class Graphic;

enum class ScaleMode { Expand, Fit };
enum class RenderMode { Screen, World };

class Canvas final : public Component {
 public:
  static constexpr Vec2 kReferenceSize{1920, 1080};
  // The widest shape (width / height) Expand widens the canvas to.
  static constexpr float kMaxExpandAspect = 2.4f;

  Canvas();
  ~Canvas() override;

  Vec2 ReferenceSize() const { return referenceSize_; }
  void SetReferenceSize(Vec2 size);
  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  // Safe-area insets in output pixels (notches, rounded corners, system bars).
  Insets SafeArea() const { return safeArea_; }
  void SetSafeArea(Insets outputPixels) { safeArea_ = outputPixels; }
  // Canvases with a higher sort order take pointers first (screen) or draw over sprites of a
  // lower sorting order (world).
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // The whole canvas's opacity, 0..1 (1, the default): multiplied into every widget's own alpha
  // as it is drawn, so a label and its bar fade together. At 0 it draws nothing (a screen
  // canvas still takes pointers).
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // World units per reference pixel in world space (0.01 by default: 100 pixels a unit, as
  // sprites). Values <= 0 are ignored.
  float WorldUnitsPerPixel() const { return worldUnitsPerPixel_; }
  void SetWorldUnitsPerPixel(float units) {
    if (units > 0) worldUnitsPerPixel_ = units;
  }
  Vec2 WorldPivot() const { return worldPivot_; }
  void SetWorldPivot(Vec2 pivot) { worldPivot_ = pivot; }

  // The output size in pixels the canvas maps onto. Taken from the Input service before routing
  // and from the frame when drawn; tests may set it.
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 outputPixels) { screenSize_ = outputPixels; }

  // The canvas size in reference pixels (see Scaling above; ReferenceSize() in world space).
  Vec2 Size() const;
  // Output pixels per reference pixel.
  float ScaleFactor() const;
  // Output pixels <-> canvas reference pixels.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // The canvas's area on the output, in output pixels.
  Rect ScreenRect() const;

  // The topmost raycast-target widget under `canvasPoint` (active, enabled, not clipped away),
  // or nullptr.
  Graphic* Raycast(Vec2 canvasPoint) const;
  // Runs every active LayoutController under the canvas, children before parents.
  void UpdateLayout();

  // What the renderer draws after the world (owned by the canvas).
  DrawLayer& Layer();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  class Layer_;
  class WorldDraw_;
  void Register();
  void Unregister();
  Vec2 referenceSize_ = kReferenceSize;
  ScaleMode scaleMode_ = ScaleMode::Expand;
  Insets safeArea_{};
  int sortOrder_ = 0;
  Vec2 screenSize_{1920, 1080};
  std::unique_ptr<Layer_> layer_;
  std::unique_ptr<WorldDraw_> world_;
  RenderMode renderMode_ = RenderMode::Screen;
  float worldUnitsPerPixel_ = 0.01f;
  Vec2 worldPivot_{0.5f, 0.5f};
  float alpha_ = 1;
  bool registered_ = false;
};

}  // namespace platform::ui
