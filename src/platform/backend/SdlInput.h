#pragma once
// Turns SDL events into Input: each touch finger gets its own pointer id (the lowest free one,
// stable while the finger is down), the mouse is Input::kMousePointer, and mouse events that SDL
// synthesises from touches are dropped so a touch never counts twice. Keys by scancode, the wheel
// in notches, game controllers (hot-plugged) as two sticks. Inside platform/ only.

#include <SDL2/SDL.h>

#include <array>
#include <vector>

#include "platform/backend/Input.h"

namespace platform {

class SdlInput final {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Output size in pixels and the ratio of output pixels to window coordinates (high DPI).
  void SetOutput(Vec2 sizePixels, Vec2 pixelsPerWindowUnit);
  // Applies one event; returns true when it was an input event.
  bool Apply(const SDL_Event& event, Input& input);
  // After the frame's events: sticks, connection state and screen size.
  void EndEvents(Input& input);
  // Ends every held touch and the mouse button with Cancel (focus lost).
  void CancelAll(Input& input);
  // Fingers currently held.
  int HeldFingers() const;

 private:
  int FingerSlot(SDL_FingerID finger, bool create);
  Vec2 size_{1920, 1080};
  Vec2 scale_{1, 1};
  struct Finger {
    SDL_FingerID id = 0;
    bool held = false;
  };
  std::array<Finger, 16> fingers_{};
  bool mouseHeld_ = false;
  Vec2 mouse_;
  struct Pad {
    SDL_JoystickID instance;
    SDL_GameController* controller;
  };
  std::vector<Pad> pads_;
  std::array<float, SDL_CONTROLLER_AXIS_MAX> axes_{};
  bool axesSeen_ = false;
};

}  // namespace platform
