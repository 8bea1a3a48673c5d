#include "platform/backend/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"

namespace platform {

namespace {

constexpr const char* kFullscreenKey = "fullscreen";

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* message,
                                         bool* fellBack) {
  if (fellBack) *fellBack = false;
  if (!options.headless) {
    auto sdl = std::make_unique<SdlBackend>(options);
    if (sdl->Ok()) return sdl;
    if (message) *message = sdl->Error();
    if (fellBack) *fellBack = true;
  }
  return std::make_unique<HeadlessBackend>(options);
}

SdlBackend::SdlBackend(const BackendOptions& options) : Backend(options) {
  // Touches and the mouse stay apart: each finger is its own pointer, the mouse is another.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    // Game controllers are optional: retry without them.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error_ = std::string("no display available (") + SDL_GetError() + ")";
      return;
    }
  }
  videoInited_ = true;
  // SDL falls back to drivers that show nothing (an off-screen EGL surface, or no output at all)
  // when no display is reachable. Unless those were asked for on purpose, a window there is one
  // nobody can see: better to say so and run headless.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
      !(asked && *asked)) {
    error_ = std::string("no display available (only SDL's \"") + driver +
             "\" video driver could start)";
    return;
  }

  fullscreen_ = options.fullscreen || PrefStore::Shared().GetInt(kFullscreenKey, 0) != 0;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, BackendOptions::kMinWindowWidth),
                             std::max(options.height, BackendOptions::kMinWindowHeight), flags);
  if (!window_) {
    error_ = std::string("the window could not be made (") + SDL_GetError() + ")";
    return;
  }
  SDL_SetWindowMinimumSize(window_, BackendOptions::kMinWindowWidth,
                           BackendOptions::kMinWindowHeight);

  const std::string& wanted = options.renderer;
  bool made = false;
  if (wanted.empty()) {
    made = CreateRenderer("opengl") || CreateRenderer("opengles2") || CreateRenderer("software");
  } else {
    made = CreateRenderer(wanted);
    if (!made) {
      Log::Error("renderer \"" + wanted + "\" is not available; using the software renderer");
      made = CreateRenderer("software");
    }
  }
  if (!made) {
    error_ = std::string("no renderer could be made (") + SDL_GetError() + ")";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  Log::Info("renderer: " + rendererName_);
  UpdateOutputSize();
  clock_.SetTargetRate(FrameClock::kDefaultTargetRate);
}

SdlBackend::~SdlBackend() {
  Detach();
  ReleaseOffscreen();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool SdlBackend::CreateRenderer(const std::string& driver) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
  Uint32 flags = SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
  flags |= driver == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) return false;
  SDL_RendererInfo info;
  rendererName_ = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : driver;
  return true;
}

void SdlBackend::WindowSize(int* width, int* height) const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void SdlBackend::ResizeWindow(int width, int height) {
  if (!window_) return;
  SDL_SetWindowSize(window_, width, height);
  UpdateOutputSize();
}

void SdlBackend::UpdateOutputSize() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return;
  SetOutputSize(pw, ph, static_cast<float>(pw) / static_cast<float>(ww),
                static_cast<float>(ph) / static_cast<float>(wh));
}

double SdlBackend::NextStep() {
  return clock_.Tick(Seconds());
}

void SdlBackend::PresentWindow(Renderer& renderer) {
  renderer.Render(renderer_, Width(), Height());
  SDL_RenderPresent(renderer_);
}

void SdlBackend::Pace() {
  // With vsync the present already waited; this only sleeps when it did not (software renderer,
  // a driver that ignores vsync, a minimised window), never spinning.
  const double wait = clock_.SleepNeeded(Seconds());
  if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(std::floor(wait * 1000)));
}

void SdlBackend::ToggleFullscreen() {
  if (!window_) return;
  const bool on = !fullscreen_;
  if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("fullscreen could not be changed: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  PrefStore::Shared().SetInt(kFullscreenKey, on ? 1 : 0);
  // Back in a window: ask for the old size again. Where nothing honoured the fullscreen request
  // (X without a window manager) the window never changed, no resize event comes, and SDL would
  // otherwise keep reporting the display's size for it.
  if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
  UpdateOutputSize();
}

void SdlBackend::HandleWindowEvent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                    e.window.event == SDL_WINDOWEVENT_RESIZED)) {
    UpdateOutputSize();
  }
  Backend::HandleWindowEvent(e);
}

}  // namespace platform
