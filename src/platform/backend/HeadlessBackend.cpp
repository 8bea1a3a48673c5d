/*
 * Runs frames without a window: it starts only SDL's event subsystem, takes the output size from
 * the options and sleeps between frames only when real time is asked for.
 */
#include "platform/backend/HeadlessBackend.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace platform {

HeadlessBackend::HeadlessBackend(const BackendOptions& options) : Backend(options) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  eventsInited_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  SetOutputSize(options.width, options.height);
  clock_.SetTargetRate(options.realTimeHeadless ? FrameClock::kDefaultTargetRate : 0);
}

HeadlessBackend::~HeadlessBackend() {
  Detach();
  ReleaseOffscreen();
  if (eventsInited_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void HeadlessBackend::Pace() {
  if (clock_.TargetPeriod() <= 0) return;
  const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
  // NextStep leaves the clock alone here, so this Tick is what starts it; before that SleepNeeded
  // returns 0.
  clock_.Tick(now);
  const double wait = clock_.SleepNeeded(now);
  if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(std::floor(wait * 1000)));
}

}  // namespace platform
