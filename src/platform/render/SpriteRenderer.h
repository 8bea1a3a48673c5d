#pragma once
// Draws a sprite at its node: centred on the node's world position (or on the pivot), turned by
// the node's world z rotation, mirrored by a negative world scale component, tinted by a colour
// whose alpha fades it. Drawn by the world's Renderer through every camera whose culling mask holds
// the node's render layer, in ascending sorting order (equal orders: grouped by texture, then in
// creation order). A fill amount below 1 shows only part of the sprite (a hit-point bar).

#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class SpriteRenderer final : public Component, public Drawable {
 public:
  // The side a partly filled sprite keeps, in the sprite's own axes (before mirroring).
  enum class FillOrigin { Left, Right, Bottom, Top };

  static constexpr float kDefaultPixelsPerUnit = 100;

  SpriteRenderer() = default;
  explicit SpriteRenderer(SpritePtr sprite) : sprite_(std::move(sprite)) {}

  // nullptr draws nothing.
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // A glow: the picture drawn once more onto itself through this colour (alpha is the strength;
  // 0, the default, for none), so it brightens toward the colour inside its own shape. What a
  // tint (which only darkens) cannot do: a hit flash.
  static constexpr Color kNoFlash{0, 0, 0, 0};
  Color GetFlash() const { return flash_; }
  void SetFlash(Color flash) { flash_ = flash; }

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Size of the sprite in world units at scale 1. Unless set, the sprite's native pixel size
  // divided by PixelsPerUnit().
  Vec2 Size() const;
  void SetSize(Vec2 worldUnits) {
    size_ = worldUnits;
    hasSize_ = true;
  }
  void ResetSize() { hasSize_ = false; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // Values <= 0 are ignored.
  void SetPixelsPerUnit(float ppu) {
    if (ppu > 0) pixelsPerUnit_ = ppu;
  }

  // Point of the sprite placed on the node, in 0..1 of its size from the bottom-left
  // (0.5, 0.5 is the centre).
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }

  // Extra mirroring on top of the node's scale.
  bool FlipX() const { return flipX_; }
  bool FlipY() const { return flipY_; }
  void SetFlipX(bool f) { flipX_ = f; }
  void SetFlipY(bool f) { flipY_ = f; }

  // The visible part of the sprite, 0 (nothing) to 1 (all; the default), cut across from the
  // fill origin; what stays visible does not move. Clamped to 0..1 (NaN counts as 0). The cut
  // falls on whole pixels of the sprite.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool Prepare() override;
  int DrawOrder() const override { return sortingOrder_; }
  unsigned long long BatchKey() const override;
  unsigned long long Sequence() const override { return CreationOrder(); }
  const Node& DrawNode() const override { return GetNode(); }
  int Draw(const WorldView& view) override;

 private:
  SpritePtr sprite_;
  Color color_ = Color::White();
  Color flash_ = kNoFlash;
  int sortingOrder_ = 0;
  Vec2 size_;
  bool hasSize_ = false;
  float pixelsPerUnit_ = kDefaultPixelsPerUnit;
  Vec2 pivot_{0.5f, 0.5f};
  bool flipX_ = false, flipY_ = false;
  float fillAmount_ = 1;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  // Read in Prepare for this frame's draws.
  Vec3 drawPosition_;
  float drawRotation_ = 0;
  Vec2 drawScale_;
};

}  // namespace platform
