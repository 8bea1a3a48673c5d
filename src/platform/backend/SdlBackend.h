#pragma once
// The desktop and phone backend: a resizable, high-DPI aware window, an accelerated renderer with
// vsync (OpenGL, then OpenGL ES 2, then the software renderer), input from SDL events, the sound
// device through SDL_mixer, fullscreen toggled by F11 or Alt+Enter and remembered in the store.

#include <string>

#include "platform/backend/Backend.h"

struct SDL_Window;

namespace platform {

class SdlBackend final : public Backend {
 public:
  // Check Ok() after construction; Error() says why it failed.
  explicit SdlBackend(const BackendOptions& options);
  ~SdlBackend() override;

  bool Ok() const { return renderer_ != nullptr; }
  const std::string& Error() const { return error_; }
  bool IsHeadless() const override { return false; }
  // Name of the SDL render driver in use ("opengl", "software", ...).
  const std::string& RendererName() const { return rendererName_; }
  bool Fullscreen() const { return fullscreen_; }
  // The window's size in window units (0 x 0 without a window).
  void WindowSize(int* width, int* height) const;
  // Asks for a new window size, as a user dragging its edge would (kept at the minimum).
  void ResizeWindow(int width, int height);

 protected:
  double NextStep() override;
  void PresentWindow(Renderer& renderer) override;
  void Pace() override;
  void ToggleFullscreen() override;
  void HandleWindowEvent(const SDL_Event& event) override;
  SDL_Renderer* WindowRenderer() const override { return renderer_; }

 private:
  bool CreateRenderer(const std::string& driver);
  void UpdateOutputSize();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
  std::string rendererName_;
  bool fullscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went fullscreen
  bool videoInited_ = false;
};

}  // namespace platform
