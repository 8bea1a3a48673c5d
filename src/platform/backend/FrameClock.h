#pragma once
// Turns the real clock into frame times: the seconds since the previous frame, clamped to
// MaxStep() so that a stall (a breakpoint, a window drag, a slow disk) never becomes one huge
// step that carries a character through a wall. Also tells how long to sleep to hold a target
// rate, so the loop never busy-waits.

namespace platform {

class FrameClock final {
 public:
  static constexpr double kDefaultMaxStep = 1.0 / 15;
  static constexpr double kDefaultTargetRate = 60;

  // Seconds of the first frame (no previous frame to measure against).
  static constexpr double kFirstStep = 1.0 / 60;

  double MaxStep() const { return maxStep_; }
  void SetMaxStep(double seconds) {
    if (seconds > 0) maxStep_ = seconds;
  }
  double TargetPeriod() const { return period_; }
  // Frames per second to hold; <= 0 means as fast as possible.
  void SetTargetRate(double fps) { period_ = fps > 0 ? 1 / fps : 0; }

  // Call at the start of each frame with the real time in seconds; returns the clamped step.
  double Tick(double now);
  // Seconds to wait after a frame that ends at `now` to hold the target rate (0: none); the
  // deadline slips forward after a long frame instead of trying to catch up.
  double SleepNeeded(double now);

 private:
  double maxStep_ = kDefaultMaxStep;
  double period_ = 1 / kDefaultTargetRate;
  double last_ = 0;
  double deadline_ = 0;
  bool started_ = false;
};

}  // namespace platform
