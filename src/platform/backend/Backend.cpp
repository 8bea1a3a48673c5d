/*
 * Drives an attached world frame by frame and connects it to SDL events, drawing, sound and saved
 * preferences. Step picks the frame time and calls World::Frame, which calls back into Input and
 * LateFrame here. Focus changes from the window or from a replay meet in ApplyFocus, which pauses
 * and mutes. The off-screen surface and its software renderer are made on demand and must be
 * forgotten by the world's Renderer before they are destroyed.
 */
#include "platform/backend/Backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/audio/AudioOutput.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"

namespace platform {

Backend::Backend(const BackendOptions& options)
    : options_(options), width_(options.width), height_(options.height) {}

std::string Backend::DefaultDataFolder(const std::string& organisation, const std::string& app) {
  char* path = SDL_GetPrefPath(organisation.c_str(), app.c_str());
  if (!path) return {};
  std::string result(path);
  SDL_free(path);
  return result;
}

bool Backend::ShowErrorBox(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) ==
         0;
}

// Virtual calls made here reach Backend's own WindowRenderer, which returns nullptr. A derived
// class with a window renderer has to detach in its own destructor for that renderer to be
// forgotten.
Backend::~Backend() {
  Detach();
  DestroyOffscreen();
}

// Attaching the same world again does nothing; a different one is first detached, so its sound
// device is free before the new world asks for it.
void Backend::Attach(World& world) {
  if (world_ == &world) return;
  Detach();
  world_ = &world;
  world.AddSystem(this);
  world.Service<Renderer>().SetOutputSize(width_, height_);
  world.Service<platform::Input>().SetScreenSize(
      {static_cast<float>(width_), static_cast<float>(height_)});
  // The sound device goes with the world the backend runs; headless runs stay silent.
  if (options_.audio && !IsHeadless()) AudioOutput::Of(world).Open();
}

// Runs while the SDL renderers still exist, so the world's Renderer can let go of what it made for
// them.
void Backend::Detach() {
  if (!world_) return;
  Renderer& renderer = world_->Service<Renderer>();
  renderer.SetTarget(nullptr, 0, 0);
  if (WindowRenderer()) renderer.ForgetRenderer(WindowRenderer());
  if (offscreenRenderer_) renderer.ForgetRenderer(offscreenRenderer_);
  AudioOutput::Of(*world_).Close();  // only if it holds the device
  world_->RemoveSystem(this);
  world_ = nullptr;
}

// A size of zero or less is ignored and the last good one stays. The off-screen surface is not
// touched here; RenderOffscreen notices the mismatch at its next draw.
void Backend::SetOutputSize(int width, int height, float scaleX, float scaleY) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  sdlInput_.SetOutput({static_cast<float>(width), static_cast<float>(height)}, {scaleX, scaleY});
  if (world_) world_->Service<Renderer>().SetOutputSize(width_, height_);
}

bool Backend::Step() {
  if (quit_) return false;
  lastStep_ = NextStep();
  // The feed can end the run before the world's frame; that step is then neither run nor counted.
  // A quit asked for during the frame still lets it finish and be counted.
  if (feed_ && !feed_->Step(lastStep_)) {
    quit_ = true;
    return false;
  }
  if (world_) world_->Frame(static_cast<float>(lastStep_));
  ++framesRun_;
  Pace();
  return !quit_;
}

long long Backend::Run(long long frames) {
  const long long start = framesRun_;
  while (!quit_ && (frames <= 0 || framesRun_ - start < frames)) Step();
  const long long run = framesRun_ - start;
  if (PrefStore::Shared().Dirty()) PrefStore::Shared().Flush();
  return run;
}

void Backend::RequestScreenshot(std::string pngPath) {
  screenshotPath_ = std::move(pngPath);
  screenshotWritten_ = false;
}

void Backend::HandleWindowEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    // Both background events may arrive, and a window focus loss as well; ApplyFocus ignores the
    // repeats.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      OnFocusChanged(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      OnFocusChanged(true);
      break;
    case SDL_APP_TERMINATING:
      if (world_) world_->Suspend();
      PrefStore::Shared().Flush();
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) OnFocusChanged(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) OnFocusChanged(true);
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, so holding F11 or Alt+Enter toggles once.
      if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                            ((e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                              e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                             (e.key.keysym.mod & KMOD_ALT)))) {
        ToggleFullscreen();
      }
      break;
    default:
      break;
  }
}

void Backend::OnFocusChanged(bool focused) {
  // While a replay runs, focus is what the recording says (the window's own is not the game's).
  if (feed_ && feed_->Replaying()) return;
  ApplyFocus(focused, true);
}

void Backend::ApplyFocus(bool focused, bool releaseInput) {
  // Without this a second loss of focus would save the paused scale of 0 over the real one, and
  // the game would stay frozen on return.
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    // Suspend comes before the flush, so any preference changed while suspending is written too.
    if (world_) world_->Suspend();
    PrefStore::Shared().Flush();
    if (world_) AudioOutput::Of(*world_).SetMuted(true);
    if (world_) {
      if (releaseInput) sdlInput_.CancelAll(world_->Service<platform::Input>());
      Time& time = world_->GetTime();
      // A game already paused at 0 saves 0 and so comes back still paused; one running at 0.5 gets
      // 0.5 back.
      savedTimeScale_ = time.TimeScale();
      time.SetTimeScale(0);
      pausedByUs_ = true;
    }
    return;
  }
  if (world_) AudioOutput::Of(*world_).SetMuted(false);
  if (pausedByUs_ && world_) {
    Time& time = world_->GetTime();
    // Someone else set the time scale while we were away: theirs wins.
    if (time.TimeScale() == 0) time.SetTimeScale(savedTimeScale_);
  }
  pausedByUs_ = false;
}

namespace {
// Used during a replay to swallow device events, which includes the fullscreen keys, while quit
// and window events still get through.
bool IsInputEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      return true;
    default:
      return false;
  }
}
}  // namespace

// BeginFrame has to come before any event is applied. In a live run the devices go first, then the
// input source, then the feed, so a recording also holds what the source added.
void Backend::Input() {
  if (!world_) return;
  platform::Input& input = world_->Service<platform::Input>();
  input.BeginFrame();
  const bool replaying = feed_ && feed_->Replaying();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A replay's input is the recording's: the devices' events only reach the window (a close).
    const bool consumed = replaying ? IsInputEvent(e) : sdlInput_.Apply(e, input);
    // A live key press goes to the window handler even when the game's input took it, because the
    // fullscreen shortcut is handled there.
    if (!consumed || (!replaying && e.type == SDL_KEYDOWN)) HandleWindowEvent(e);
  }
  if (replaying) {
    bool focused = focused_;
    feed_->FrameInput(input, focused);
    // Goes straight to ApplyFocus because OnFocusChanged ignores calls during a replay. Input is
    // not released, since the recording supplies its state.
    ApplyFocus(focused, false);
    return;
  }
  sdlInput_.EndEvents(input);
  if (inputSource_) inputSource_(input);
  if (feed_) {
    bool focused = focused_;
    feed_->FrameInput(input, focused);
  }
}

void Backend::LateFrame() {
  if (!world_) return;
  Renderer& renderer = world_->Service<Renderer>();
  PresentWindow(renderer);
  if (!screenshotPath_.empty() || offscreenEveryFrame_) RenderOffscreen(renderer);
  PrefStore& store = PrefStore::Shared();
  if (store.Dirty()) store.Flush();
}

// Remakes the surface when the output size has changed, then draws, and saves a file only if a
// path is waiting. If the renderer cannot be made, the pending request is dropped with a logged
// error.
void Backend::RenderOffscreen(Renderer& renderer) {
  if (offscreenSurface_ && (offscreenSurface_->w != width_ || offscreenSurface_->h != height_)) {
    renderer.ForgetRenderer(offscreenRenderer_);
    DestroyOffscreen();
  }
  if (!offscreenSurface_) {
    offscreenSurface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    offscreenRenderer_ =
        offscreenSurface_ ? SDL_CreateSoftwareRenderer(offscreenSurface_) : nullptr;
    if (!offscreenRenderer_) {
      Log::Error(std::string("off-screen renderer could not be made: ") + SDL_GetError());
      DestroyOffscreen();
      screenshotPath_.clear();
      return;
    }
  }
  renderer.Render(offscreenRenderer_, width_, height_);
  if (screenshotPath_.empty()) return;
  const std::string path = std::move(screenshotPath_);
  // The path is cleared before saving, so one request makes one attempt even if the write fails;
  // screenshotWritten_ then stays false from RequestScreenshot.
  screenshotPath_.clear();
  if (IMG_SavePNG(offscreenSurface_, path.c_str()) == 0) {
    screenshotWritten_ = true;
    Log::Info("screenshot written to " + path);
  } else {
    Log::Error("screenshot " + path + " could not be written: " + IMG_GetError());
  }
}

void Backend::ReleaseOffscreen() {
  if (world_ && offscreenRenderer_) world_->Service<Renderer>().ForgetRenderer(offscreenRenderer_);
  DestroyOffscreen();
}

// The renderer goes first because it draws into the surface. Resetting both pointers makes a
// second call harmless, which the destructor relies on after ReleaseOffscreen.
void Backend::DestroyOffscreen() {
  if (offscreenRenderer_) SDL_DestroyRenderer(offscreenRenderer_);
  if (offscreenSurface_) SDL_FreeSurface(offscreenSurface_);
  offscreenRenderer_ = nullptr;
  offscreenSurface_ = nullptr;
}

}  // namespace platform
