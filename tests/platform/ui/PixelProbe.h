#pragma once
// Reads what an off-screen frame shows: where "ink" (pixels unlike the background) lies in a
// region, and how close a pixel is to a colour.

#include <algorithm>
#include <cmath>

#include "platform/scene/Math.h"
#include "platform/ui/Snapshot.h"

namespace ui_test {

// The pixels of a region that differ from the background, and their bounding box (inclusive).
struct Ink {
  int count = 0;
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  bool Empty() const { return count == 0; }
  int Width() const { return Empty() ? 0 : maxX - minX + 1; }
  int Height() const { return Empty() ? 0 : maxY - minY + 1; }
  float CentreX() const { return (minX + maxX) * 0.5f; }
  float CentreY() const { return (minY + maxY) * 0.5f; }
};

// Largest difference of the r, g, b channels, 0..1.
inline float ColourDistance(platform::Color a, platform::Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Ink in the output pixels [x0, x1) x [y0, y1): pixels farther than `tolerance` from `background`.
inline Ink FindInk(const platform::ui::Snapshot& shot, int x0, int y0, int x1, int y1,
                   platform::Color background, float tolerance = 0.12f) {
  Ink ink;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, shot.Width());
  y1 = std::min(y1, shot.Height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (ColourDistance(shot.PixelColor(x, y), background) <= tolerance) continue;
      if (ink.count == 0) {
        ink.minX = ink.maxX = x;
        ink.minY = ink.maxY = y;
      }
      ++ink.count;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

// How many pixels of a region are within `tolerance` of `colour`.
inline int CountNear(const platform::ui::Snapshot& shot, int x0, int y0, int x1, int y1,
                     platform::Color colour, float tolerance = 0.06f) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, shot.Height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, shot.Width()); ++x) {
      if (ColourDistance(shot.PixelColor(x, y), colour) <= tolerance) ++n;
    }
  }
  return n;
}

}  // namespace ui_test
