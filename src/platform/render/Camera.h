#pragma once
// A 2D camera looking down the z axis at the world. The camera's node sets what it sees: its
// world x, y is the centre of the view and its local z is the zoom. At z = -10 (the default view)
// the camera shows ViewHeight() world units from the top to the bottom of its output; a more
// negative z shows proportionally more (z = -20 shows twice as much, everything at half size).
// A z of 0 or more is treated as the default -10. Cameras do not rotate.
//
// A camera without a target texture draws to the screen, into its viewport (the whole output by
// default); the enabled one marked main, else the first enabled one created, is the main camera.
// A camera with a target texture draws into it before the screen is drawn, in the frames in which
// something shows the texture (RenderTexture::Viewers() > 0), and not otherwise.
//
// Cameras register with the world's Renderer while enabled on an active node. Following a target
// happens in the frame's late step (after Update, tasks and destruction, before drawing), also
// headless, so what a test reads of a camera is what a window would show.

#include <cstddef>
#include <vector>

#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Node;

class Camera final : public Component {
 public:
  static constexpr float kDefaultZ = -10;
  // 10.8 world units over the output height: at 1080 pixels, 100 pixels per unit.
  static constexpr float kDefaultViewHeight = 10.8f;

  // World units visible from top to bottom at z = -10.
  float ViewHeight() const { return viewHeight_; }
  void SetViewHeight(float units) {
    if (units > 0) viewHeight_ = units;
  }
  // ViewHeight() scaled by the node's zoom (local z / -10).
  float VisibleHeight() const;
  // Output pixels per world unit for an output `outputHeight` pixels tall.
  float PixelsPerUnit(float outputHeight) const { return outputHeight / VisibleHeight(); }

  // The node whose x, y the camera copies every frame before it draws (none: it stays put).
  void Follow(Node* target, Vec2 offset = {});
  Node* Target() const { return target_.Get(); }

  // The part of the output drawn into, in fractions of the output (origin top-left, y down):
  // {0, 0, 1, 1} is the whole output. Sizes are clamped to 0..1; an empty viewport draws nothing.
  struct Viewport {
    float x = 0, y = 0, w = 1, h = 1;
    constexpr bool operator==(const Viewport&) const = default;
  };
  Viewport GetViewport() const { return viewport_; }
  void SetViewport(Viewport viewport);

  // Colour the view is cleared to before drawing (a screen camera other than the first clears its
  // viewport only when the viewport is not the whole output and the colour is not transparent).
  Color Background() const { return background_; }
  void SetBackground(Color c) { background_ = c; }
  // Bit i set: nodes whose render layer (Node::RenderLayer, not the physics layer) is i are
  // drawn. All layers by default.
  unsigned CullingMask() const { return cullingMask_; }
  void SetCullingMask(unsigned mask) { cullingMask_ = mask; }
  // Screen cameras draw in ascending depth; the lowest-depth one clears the screen.
  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  // Marks this camera as the main one (otherwise the first screen camera is).
  bool IsMain() const { return main_; }
  void SetMain(bool main) { main_ = main; }

  const RenderTexturePtr& TargetTexture() const { return targetTexture_; }
  void SetTargetTexture(RenderTexturePtr texture) { targetTexture_ = std::move(texture); }

  // Centre of the view in world units (the node's world x, y after following, plus the shake).
  Vec2 Center() const;
  // An offset of the view alone, in world units, that moves neither the node nor what follows
  // it (CameraShake sets it). Zero by default.
  Vec2 ShakeOffset() const { return shake_; }
  void SetShakeOffset(Vec2 offset) { shake_ = offset; }
  // Conversions between world units and pixels of an output of `outputSize` pixels (origin
  // top-left, y down), as this camera draws (inside its viewport).
  Vec2 WorldToScreen(Vec2 world, Vec2 outputSize) const;
  Vec2 ScreenToWorld(Vec2 screen, Vec2 outputSize) const;

  // Moves the camera's node onto its target (the renderer calls it in the frame's late step and
  // again before drawing).
  void ApplyFollow();

  // The main camera of `world`: the enabled screen camera marked main, else the first enabled
  // screen camera created; nullptr when there is none.
  static Camera* Main(World& world);
  // Every camera of `world` that is enabled on an active node, screen and texture cameras alike,
  // in no particular order. Valid until a camera is enabled or disabled.
  static const std::vector<Camera*>& All(World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  Viewport viewport_;
  std::size_t slot_ = 0;  // index in the renderer's camera list while registered
  bool registered_ = false;
  float viewHeight_ = kDefaultViewHeight;
  Ref<Node> target_;
  Vec2 offset_;
  Vec2 shake_;
  Color background_ = Color::Black();
  unsigned cullingMask_ = ~0u;
  int depth_ = 0;
  bool main_ = false;
  RenderTexturePtr targetTexture_;
};

}  // namespace platform
