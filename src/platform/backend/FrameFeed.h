#pragma once
// Who else takes part in a backend's frames besides the clock and the devices: a recorder that
// notes each frame's step and input, a replay that gives them instead, or a program playing
// through the devices' own input (a bot). No platform library here; the backend calls these.

#include <functional>

namespace platform {

class Input;

class FrameFeed {
 public:
  virtual ~FrameFeed() = default;
  // True when this feed gives the frames: the clock's step and the devices' input are not used
  // (the window's own events, such as a close, still are).
  virtual bool Replaying() const = 0;
  // Before each frame. Recording: `seconds` is the step about to run, to note. Replaying: set
  // it to the recorded step; false when no frame is left (the backend then quits).
  virtual bool Step(double& seconds) = 0;
  // Frame step 1, after the devices filled `input` (replaying: after Input::BeginFrame only).
  // Recording: `input` and `focused` (whether the app has focus) are what this frame got, to
  // note. Replaying: set both to the recorded ones; the backend applies a change of focus (the
  // pause and the flush of a lost focus) after this returns.
  virtual void FrameInput(platform::Input& input, bool& focused) = 0;
};

// A program that plays through the input a player's devices give (keys, pad, touches): called in
// frame step 1 after the devices' events and before any recorder, so that a recording of its run
// replays without it. Not called while a feed replays.
using InputSource = std::function<void(platform::Input&)>;

}  // namespace platform
