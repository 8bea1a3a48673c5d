#pragma once
// What the player did this frame, as the backend (SDL or headless) or a test put it: pointer
// events (each finger tracked on its own, the mouse as pointer 0), keys, mouse and gamepad.
// A per-world service: world.Service<Input>(). The backend fills it in frame step 1 before the UI
// reads it; tests push events directly. Positions are output pixels, origin top-left, y down.

#include <array>
#include <vector>

#include "platform/scene/Math.h"

namespace platform {

class World;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int id = 0;  // the mouse is kMousePointer; touches have their own ids, stable while held
  PointerPhase phase = PointerPhase::Down;
  Vec2 position;  // output pixels
  bool fromMouse = false;
};

enum class InputDevice { Touch, MouseKeyboard, Gamepad };

class Input final {
 public:
  static constexpr int kMousePointer = -1;
  static constexpr int kKeyCount = 512;  // SDL scancodes

  explicit Input(World&) { events_.reserve(32); }

  // Called by the backend at the start of frame step 1: clears this frame's events and presses.
  void BeginFrame() {
    events_.clear();
    pressed_.fill(false);
    wheel_ = 0;
  }

  // --- pointers ---
  void PushPointer(PointerEvent e) {
    events_.push_back(e);
    lastDevice_ = e.fromMouse ? InputDevice::MouseKeyboard : InputDevice::Touch;
    if (e.fromMouse) mousePosition_ = e.position;
  }
  const std::vector<PointerEvent>& PointerEvents() const { return events_; }

  // --- keyboard (SDL scancode numbers) ---
  void SetKey(int scancode, bool down) {
    if (scancode < 0 || scancode >= kKeyCount) return;
    if (down && !held_[scancode]) pressed_[scancode] = true;
    held_[scancode] = down;
    lastDevice_ = InputDevice::MouseKeyboard;
  }
  bool KeyHeld(int scancode) const {
    return scancode >= 0 && scancode < kKeyCount && held_[scancode];
  }
  // Went down this frame.
  bool KeyPressed(int scancode) const {
    return scancode >= 0 && scancode < kKeyCount && pressed_[scancode];
  }

  // --- mouse ---
  Vec2 MousePosition() const { return mousePosition_; }
  void SetMousePosition(Vec2 p) { mousePosition_ = p; }
  bool MouseLeftHeld() const { return mouseLeft_; }
  void SetMouseLeft(bool held) {
    mouseLeft_ = held;
    lastDevice_ = InputDevice::MouseKeyboard;
  }
  float Wheel() const { return wheel_; }  // notches this frame, positive away from the user
  void AddWheel(float notches) { wheel_ += notches; }

  // --- gamepad: sticks in -1..1, y up; dead zone not applied here ---
  Vec2 GamepadLeft() const { return padLeft_; }
  Vec2 GamepadRight() const { return padRight_; }
  void SetGamepadSticks(Vec2 left, Vec2 right) {
    padLeft_ = left;
    padRight_ = right;
    if (left.Length() > 0.2f || right.Length() > 0.2f) lastDevice_ = InputDevice::Gamepad;
  }
  bool GamepadConnected() const { return padConnected_; }
  void SetGamepadConnected(bool c) { padConnected_ = c; }

  // Whichever device was used last.
  InputDevice LastDevice() const { return lastDevice_; }

  // Size of the output in pixels (the window's drawable, or the headless frame).
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 s) { screenSize_ = s; }

 private:
  std::vector<PointerEvent> events_;
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> pressed_{};
  Vec2 mousePosition_;
  bool mouseLeft_ = false;
  float wheel_ = 0;
  Vec2 padLeft_, padRight_;
  bool padConnected_ = false;
  InputDevice lastDevice_ = InputDevice::Touch;
  Vec2 screenSize_{1920, 1080};
};

}  // namespace platform
