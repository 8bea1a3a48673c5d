#pragma once
// A sprite sheet: one picture cut into sprites (the frames of an animation, the tiles of a
// tileset, the icons of an atlas). Every sprite of a sheet is a region of the same picture (see
// Sprite::Region), so they share one texture and what draws them batches.
//
// Sheets are made in code (Grid, Add) or read from a description beside the picture. The
// description is the text resource `<path>.json` (see Resources::LoadText), for example:
//   { "image": "Characters/Cat",               // optional: the picture, default the same path
//     "cellWidth": 32, "cellHeight": 32,       // optional: cut a grid of cells, row by row
//     "margin": 0, "spacing": 0,               // optional, pixels (as Tiled's tilesets)
//     "names": ["idle0", "idle1"],             // optional: names of the first grid cells
//     "frames": [ {"name": "gun", "x": 0, "y": 64, "w": 48, "h": 16} ] }  // optional regions
// Grid cells come first (indices 0..), then the listed frames. Frame names are unique.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

namespace platform {

class SpriteSheet;
using SpriteSheetPtr = std::shared_ptr<const SpriteSheet>;

class SpriteSheet final {
 public:
  explicit SpriteSheet(SpritePtr picture) : picture_(std::move(picture)) {}

  // The sheet described by `<path>.json` (see above), from a shared cache like sprites. nullptr
  // when the description or the picture is missing or malformed; the message names the file and
  // the entry, once per path.
  static SpriteSheetPtr Load(std::string_view path);
  // Drops cached sheets nobody holds any more; returns how many were released.
  static int ReleaseUnused();

  // Appends the cells of a grid over the picture: cells of cellWidth x cellHeight pixels,
  // `margin` pixels from the picture's edges, `spacing` pixels between cells, row by row from
  // the top-left; `count` > 0 stops after that many cells. Cells that do not fit whole are
  // left out (as Tiled does). Returns the number of cells added; 0 for sizes <= 0 or no picture.
  int AddGrid(int cellWidth, int cellHeight, int margin = 0, int spacing = 0, int count = 0);
  // Appends one region (clipped to the picture) under `name` (may be empty). Returns its index,
  // or -1 when nothing of it lies on the picture or the name is taken.
  int Add(PixelRect region, std::string name = {});

  const SpritePtr& Picture() const { return picture_; }
  std::size_t Count() const { return frames_.size(); }
  // The sprite at `index` in the order added; nullptr out of range.
  SpritePtr Frame(std::size_t index) const;
  SpritePtr Frame(int index) const {
    return index < 0 ? nullptr : Frame(static_cast<std::size_t>(index));
  }
  // The sprite named `name`, or nullptr.
  SpritePtr Find(std::string_view name) const;
  // Index of the sprite named `name`, or -1.
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(std::size_t index) const;

 private:
  struct Entry {
    std::string name;
    SpritePtr sprite;
  };
  SpritePtr picture_;
  std::vector<Entry> frames_;
};

}  // namespace platform
