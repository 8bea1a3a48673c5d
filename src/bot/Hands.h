#pragma once
// The bots' finger on the touch screen: a tap is a press at the centre of a widget in one frame
// and the lift in the next; a swipe presses, moves over a few frames and lifts, as a finger
// scrolling a list does. Only what a player's finger can do: a widget is tapped only when its
// centre can be seen (inside every scroll view it lies in), otherwise the scroll view is swiped
// toward it first.

#include "platform/scene/Math.h"

namespace platform {
class Input;
class Node;
class World;
}  // namespace platform
namespace platform::ui {
class Button;
class Canvas;
class ScrollView;
}  // namespace platform::ui
class ItemGrid;

class Hands final {
 public:
  explicit Hands(int touchId) : touchId_(touchId) {}

  // First thing every frame: lifts what was pressed last frame, moves a swipe on. Answers
  // whether the finger is still busy (a swipe under way) and takes nothing new this frame.
  bool Begin(platform::Input& input);
  bool Busy() const { return held_ || swipeFrames_ > 0; }
  // Whether Begin lifted the finger this frame: what that lift presses happens later in the
  // frame, so the screen as seen now is not yet the one the next press would meet.
  bool JustLifted() const { return lifted_; }

  // Taps the centre of `widget` (a node with a RectTransform on a canvas). False when it has no
  // place on screen.
  bool Tap(platform::Input& input, const platform::Node& widget);
  // Taps `widget` when its centre can be seen; else swipes the scroll view that hides it toward
  // it. Answers true for the tap only.
  bool TapInSight(platform::Input& input, const platform::Node& widget);
  // Scrolls `grid` by a swipe toward list position `index` when that cell is out of sight of the
  // grid's scroll view; answers whether the cell can be seen (nothing done then).
  bool BringIntoSight(platform::Input& input, const ItemGrid& grid, int index);
  // A swipe over `view` that moves its content by about `dy` reference pixels (negative: the
  // finger goes up and the content with it, showing what is below).
  void Swipe(platform::Input& input, platform::ui::ScrollView& view, float dy);

  // Whether a press at the centre of `widget` reaches it (nothing over it there, a window or a
  // hint).
  static bool Reaches(platform::World& world, const platform::Node& widget);
  // Whether a tap can press `button`: it is shown, enabled and interactable (what the button
  // itself asks of a press). False for nullptr.
  static bool CanPress(const platform::ui::Button* button);

  long long Taps() const { return taps_; }

 private:
  // Swipes the scroll view around `inside` that hides `point` (canvas pixels) toward it;
  // false when none hides it.
  bool SwipeToward(platform::Input& input, const platform::Node& inside, platform::Vec2 point);

  int touchId_;
  bool held_ = false;
  bool lifted_ = false;
  platform::Vec2 at_;
  platform::Vec2 step_;
  int swipeFrames_ = 0;
  long long taps_ = 0;
};
