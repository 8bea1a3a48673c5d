#pragma once
// Frame time and game time of a World. Seconds throughout.
// Time scale 0 stops game time and the scaled frame time, never the frame loop.

namespace platform {

// Game and unscaled times are sums of float frame times; a wait or a tween that is due within
// this margin counts as due, so that 120 steps of 1/60 s make exactly 2 seconds.
inline constexpr double kTimeEpsilon = 1e-5;

class Time final {
 public:
  // Scaled seconds of the current frame (0 at time scale 0).
  float DeltaTime() const { return deltaTime_; }
  // Real seconds of the current frame, whatever the time scale.
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since the world was created.
  double GameTime() const { return gameTime_; }
  // Real seconds since the world was created.
  double UnscaledTime() const { return unscaledTime_; }
  float TimeScale() const { return timeScale_; }
  // Negative values are clamped to 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Frames begun since the world was created.
  long long FrameCount() const { return frameCount_; }

  // Called by World at the start of each frame.
  void BeginFrame(float unscaledDt) {
    unscaledDeltaTime_ = unscaledDt < 0 ? 0 : unscaledDt;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    gameTime_ += deltaTime_;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double gameTime_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  long long frameCount_ = 0;
};

}  // namespace platform
