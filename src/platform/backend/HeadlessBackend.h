#pragma once
// No window and no sound: a fixed step of 1/60 s per frame, events only from SDL's queue
// (synthesised by tests, or the quit signal), pixels only off-screen when asked for.

#include "platform/backend/Backend.h"

namespace platform {

class HeadlessBackend final : public Backend {
 public:
  static constexpr double kStep = 1.0 / 60;
  explicit HeadlessBackend(const BackendOptions& options);
  ~HeadlessBackend() override;

  bool IsHeadless() const override { return true; }

 protected:
  double NextStep() override { return kStep; }
  void PresentWindow(Renderer&) override {}
  void Pace() override;

 private:
  bool eventsInited_ = false;
};

}  // namespace platform
