#pragma once
// Rectangles and insets of the UI. Unless a header says otherwise, UI coordinates are reference
// pixels on the canvas (see Canvas.h): origin at the top-left of the canvas, x to the right,
// y downwards.

#include "platform/scene/Math.h"

namespace platform::ui {

struct Rect {
  float x = 0, y = 0;  // top-left corner
  float w = 0, h = 0;  // size
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + w, y + h}; }
  constexpr Vec2 Size() const { return {w, h}; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Edges included on the top and left, excluded on the bottom and right, so that two rectangles
  // side by side never both contain a point.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Distances inwards from the four edges.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Insets&) const = default;
};

}  // namespace platform::ui
