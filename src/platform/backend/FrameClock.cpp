#include "platform/backend/FrameClock.h"

#include <algorithm>

namespace platform {

double FrameClock::Tick(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    deadline_ = now + period_;
    return kFirstStep;
  }
  const double step = std::clamp(now - last_, 0.0, maxStep_);
  last_ = now;
  return step;
}

double FrameClock::SleepNeeded(double now) {
  if (period_ <= 0 || !started_) return 0;
  if (now >= deadline_) {
    // Late: start the next period from now rather than rushing frames to catch up.
    deadline_ = now - deadline_ < period_ ? deadline_ + period_ : now + period_;
    return 0;
  }
  const double wait = deadline_ - now;
  deadline_ += period_;
  return wait;
}

}  // namespace platform
