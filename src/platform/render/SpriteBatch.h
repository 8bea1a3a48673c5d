#pragma once
// Many sprites drawn as one: a list of quads in the node's local space, sorted with the other
// renderers as one item (one sorting order) and culled by its bounds, then quad by quad. Meant
// for what is drawn from one picture in bulk and rarely changes: the tiles of a chunk of a tile
// layer (tiles of one tileset share a texture, so the whole chunk batches), decals, a field of
// debris. Quads may come from different pictures; they draw in the order added.
//
// The node's world transform places the batch (position, z rotation, scale; a negative scale
// mirrors it). A batch that is not turned (or turned by 180°) puts every quad's edges on whole
// output pixels, so tiles meet without seams at any zoom (a diagonally flipped quad is turned by
// the SDL renderer, whose rounding may still leave a hairline beside it). Editing the quads is
// cheap but not free (bounds are kept up to date); Add after Reserve allocates nothing.

#include <cstddef>
#include <vector>

#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class SpriteBatch final : public Component, public Drawable {
 public:
  // Flips of a quad, as a tile layer stores them: the diagonal flip (swap of the x and y axes)
  // comes first, then the horizontal and the vertical one.
  enum Flip : unsigned {
    kFlipNone = 0,
    kFlipHorizontal = 1u << 0,
    kFlipVertical = 1u << 1,
    kFlipDiagonal = 1u << 2,
  };

  struct Quad {
    SpritePtr sprite;
    Vec2 center;  // local units
    Vec2 size;    // local units covered; a diagonal flip turns the picture inside it
    unsigned flips = kFlipNone;
    Color color = Color::White();
  };

  void Reserve(std::size_t quads) { quads_.reserve(quads); }
  // Appends a quad showing `sprite` centred on `center` over `size` local units. Null sprites
  // and empty sizes are kept (they draw nothing) so indices stay those of the caller.
  std::size_t Add(SpritePtr sprite, Vec2 center, Vec2 size, unsigned flips = kFlipNone,
                  Color color = Color::White());
  // Changes quad `index` (out of range: nothing).
  void Set(std::size_t index, Quad quad);
  void Clear();
  std::size_t Count() const { return quads_.size(); }
  const Quad& At(std::size_t index) const { return quads_[index]; }
  const std::vector<Quad>& Quads() const { return quads_; }

  // Multiplies every quad's colour (alpha 0 hides the batch).
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The rectangle holding every quad, in local units (empty: min > max).
  Vec2 BoundsMin() const { return min_; }
  Vec2 BoundsMax() const { return max_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool Prepare() override;
  int DrawOrder() const override { return sortingOrder_; }
  // The first quad's texture: a batch from one tileset groups with its neighbours.
  unsigned long long BatchKey() const override;
  unsigned long long Sequence() const override { return CreationOrder(); }
  const Node& DrawNode() const override { return GetNode(); }
  int Draw(const WorldView& view) override;

 private:
  void Grow(const Quad& q);
  std::vector<Quad> quads_;
  Color color_ = Color::White();
  int sortingOrder_ = 0;
  Vec2 min_{1, 1}, max_{-1, -1};
  Vec3 drawPosition_;  // read in Prepare
  float drawRotation_ = 0;
  Vec2 drawScale_;
};

}  // namespace platform
