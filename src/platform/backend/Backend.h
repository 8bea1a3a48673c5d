#pragma once
// What runs the World on a machine: the SDL backend (a window, the renderer, input, sound) or the
// headless one (no window, no sound, a fixed 1/60 s step, optional off-screen software rendering
// for screenshots). Both share the frame logic below, so a headless run is the same game.
//
// Per frame (Step): measure and clamp the frame time, World::Frame. Inside it the backend is a
// WorldSystem: in Input() it turns the platform events into the world's Input service; in
// LateFrame() it draws (window, and/or off-screen when a screenshot is asked for), then flushes
// the preference store if it changed. Losing focus or going to the background flushes the store
// at once, pauses the world (time scale 0; restored on return unless someone changed it
// meanwhile) and mutes the sound.

#include <memory>
#include <string>

#include "platform/backend/FrameClock.h"
#include "platform/backend/FrameFeed.h"
#include "platform/backend/SdlInput.h"
#include "platform/scene/World.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class Renderer;

struct BackendOptions {
  // The smallest window the SDL backend makes or lets the user make (window units): below it the
  // touch targets of the landscape layout would be smaller than a mouse can comfortably hit.
  static constexpr int kMinWindowWidth = 960;
  static constexpr int kMinWindowHeight = 540;

  bool headless = false;
  int width =
      1920;  // window (or off-screen frame) size in pixels; a window is at least the minimum
  int height = 1080;
  bool fullscreen = false;  // forced on for this run (otherwise the stored choice)
  std::string renderer;     // "", "software", "opengl" or "opengles2"
  std::string title = "Raidline";
  bool audio = true;  // open a sound device for the attached world (SDL backend only)
  // Headless only: hold 60 frames per real second instead of running as fast as possible (an
  // endless headless run should not spin a core).
  bool realTimeHeadless = false;
};

class Backend : public WorldSystem {
 public:
  // The SDL backend, or the headless one when options.headless is set. When the window cannot
  // be made (no display), `fellBack` is set, `message` says why and the headless backend is
  // returned. Returns nullptr (with `message`) only when SDL itself cannot start.
  static std::unique_ptr<Backend> Create(const BackendOptions& options, std::string* message,
                                         bool* fellBack = nullptr);
  ~Backend() override;

  // The folder the platform keeps per-user data of this app in (created if missing), or an
  // empty path when there is none.
  static std::string DefaultDataFolder(const std::string& organisation, const std::string& app);
  // Shows `message` in a message box of its own window (works before any backend exists) and
  // waits for the user to close it. False when there is no display to show it on.
  static bool ShowErrorBox(const std::string& title, const std::string& message);

  virtual bool IsHeadless() const = 0;

  // Runs `world` from now on: registers the frame hooks and gives the world's Renderer its target.
  // The world must outlive the backend or be detached first (the backend's destructor detaches,
  // dropping the textures the world's Renderer made for the backend's renderers).
  void Attach(World& world);
  void Detach();
  World* AttachedWorld() const { return world_; }

  // One frame. Returns false once quitting was asked (SDL_QUIT, RequestQuit).
  bool Step();
  // Steps until quit, or `frames` frames when frames > 0. Returns the frames run.
  long long Run(long long frames);
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // The next rendered frame is also drawn off-screen (software renderer, output size) and
  // written to `pngPath`. Works without a display.
  void RequestScreenshot(std::string pngPath);
  // Result of the last screenshot: true when the file was written.
  bool LastScreenshotWritten() const { return screenshotWritten_; }
  // Draw every frame off-screen (tests and benchmarks read the pixels through OffscreenSurface()).
  void SetOffscreenEveryFrame(bool on) { offscreenEveryFrame_ = on; }
  // The off-screen frame (an SDL_Surface*, ARGB8888), nullptr before the first off-screen draw.
  SDL_Surface* OffscreenSurface() const { return offscreenSurface_; }

  // Output size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }

  FrameClock& Clock() { return clock_; }
  // Seconds of the last step handed to World::Frame.
  double LastStep() const { return lastStep_; }

  // Records or replays this backend's frames (see FrameFeed.h); nullptr for none. Not owned.
  // Set before the first Step.
  void SetFrameFeed(FrameFeed* feed) { feed_ = feed; }
  FrameFeed* GetFrameFeed() const { return feed_; }
  // Input given each frame after the devices' (see InputSource); empty for none.
  void SetInputSource(InputSource source) { inputSource_ = std::move(source); }

  // Focus changes (window focus, app background); called by the event loop, public for tests.
  void OnFocusChanged(bool focused);
  bool Focused() const { return focused_; }

  // WorldSystem hooks (run by World::Frame).
  void Input() override;
  void LateFrame() override;

 protected:
  explicit Backend(const BackendOptions& options);
  // Seconds for the next frame (the clamped real time, or the fixed headless step).
  virtual double NextStep() = 0;
  // Draws the frame to the window, if there is one.
  virtual void PresentWindow(Renderer& renderer) = 0;
  // After the frame: wait to hold the frame rate.
  virtual void Pace() = 0;
  virtual void ToggleFullscreen() {}
  // Window and app events the backend itself handles (focus, size, fullscreen keys).
  virtual void HandleWindowEvent(const SDL_Event& event);
  // The renderer drawing to the window (nullptr headless).
  virtual SDL_Renderer* WindowRenderer() const { return nullptr; }
  void SetOutputSize(int width, int height, float scaleX = 1, float scaleY = 1);
  // Destroys the off-screen renderer (derived destructors call it before shutting SDL down).
  void ReleaseOffscreen();

  BackendOptions options_;
  SdlInput sdlInput_;
  FrameClock clock_;

 private:
  void RenderOffscreen(Renderer& renderer);
  void DestroyOffscreen();
  // `releaseInput`: let go of every finger, key and button (not when a replay gives the input).
  void ApplyFocus(bool focused, bool releaseInput);

  World* world_ = nullptr;
  int width_, height_;
  bool quit_ = false;
  bool focused_ = true;
  bool pausedByUs_ = false;
  float savedTimeScale_ = 1;
  std::string screenshotPath_;
  bool screenshotWritten_ = false;
  bool offscreenEveryFrame_ = false;
  SDL_Surface* offscreenSurface_ = nullptr;
  SDL_Renderer* offscreenRenderer_ = nullptr;
  double lastStep_ = 0;
  long long framesRun_ = 0;
  FrameFeed* feed_ = nullptr;
  InputSource inputSource_;
};

}  // namespace platform
