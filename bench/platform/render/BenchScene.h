#pragma once
// The scene both render benchmarks draw: 2000 sprites (four 64 x 64 pictures, turned, every
// third mirrored) and 50 text labels over a 1920 x 1080 frame, with the software renderer
// drawing into a surface. Positions come from a fixed seed so both loops draw the same thing.

#include <random>
#include <string>
#include <vector>

namespace bench_render {

inline constexpr int kWidth = 1920, kHeight = 1080;
inline constexpr int kSprites = 2000, kLabels = 50, kPictures = 4, kPictureSize = 64;
inline constexpr float kPixelsPerUnit = 100;  // the camera's 1080 px over 10.8 units

struct SpritePlacement {
  int picture;
  float x, y;   // world units, camera at the origin
  float angle;  // degrees, counter-clockwise
  bool mirrored;
};

struct LabelPlacement {
  std::string text;
  float x, y;  // top-left in pixels
};

inline std::vector<SpritePlacement> Sprites() {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> px(-9.2f, 9.2f), py(-5.0f, 5.0f), angle(0, 360);
  std::vector<SpritePlacement> out;
  for (int i = 0; i < kSprites; ++i)
    out.push_back({i % kPictures, px(rng), py(rng), angle(rng), i % 3 == 0});
  return out;
}

inline std::vector<LabelPlacement> Labels() {
  std::vector<LabelPlacement> out;
  for (int i = 0; i < kLabels; ++i) {
    out.push_back({"弹药 " + std::to_string(i * 37) + " 金币", 40.0f + (i % 5) * 370.0f,
                   40.0f + (i / 5) * 100.0f});
  }
  return out;
}

// The colour of picture `p` (opaque, distinct).
inline unsigned PictureColor(int p) {
  static const unsigned colors[kPictures] = {0xffd04040u, 0xff40d040u, 0xff4040d0u, 0xffd0d040u};
  return colors[p % kPictures];
}

// Writes picture p as <folder>/<p>.png (64 x 64, PictureColor(p)); false when it cannot.
// Lives with the bare SDL loop, the one benchmark file that talks to SDL directly.
bool WritePictures(const std::string& folder);

}  // namespace bench_render
