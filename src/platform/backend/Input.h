#pragma once
// What the player did this frame, as the backend (SDL or headless) or a test put it: pointer
// events (each finger tracked on its own, the mouse as kMousePointer), keys, mouse buttons and the
// wheel, and the gamepad (sticks, triggers, buttons). Keys and buttons are the platform-free
// names of platform/input/Keys.h.
// A per-world service: world.Service<Input>(). The backend fills it in frame step 1 before the UI
// reads it; tests push events directly. Positions are output pixels, origin top-left, y down.
// What a game reads is usually not this but the action map (platform/input/ActionMap.h).

#include <array>
#include <vector>

#include "platform/input/Keys.h"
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

class Input final {
 public:
  static constexpr int kMousePointer = -1;
  static constexpr int kKeyCount = platform::kKeyCount;
  // A trigger pulled further than this counts as pressed (as a button would).
  static constexpr float kTriggerPressed = 0.5f;
  // A stick pushed further than this makes the gamepad the last device used.
  static constexpr float kStickActivity = 0.2f;

  explicit Input(World&) { events_.reserve(32); }

  // Called by the backend at the start of frame step 1: clears this frame's events, presses and
  // key repeats (held state stays).
  void BeginFrame() {
    events_.clear();
    keyPressed_.fill(false);
    keyRepeated_.fill(false);
    mousePressed_.fill(false);
    padPressed_.fill(false);
    triggerPressed_.fill(false);
    wheel_ = 0;
  }

  // --- pointers ---
  void PushPointer(PointerEvent e) {
    events_.push_back(e);
    lastDevice_ = e.fromMouse ? InputDevice::MouseKeyboard : InputDevice::Touch;
    if (e.fromMouse) mousePosition_ = e.position;
  }
  const std::vector<PointerEvent>& PointerEvents() const { return events_; }

  // --- keyboard ---
  void SetKey(Key key, bool down) {
    const int k = static_cast<int>(key);
    if (k <= 0 || k >= kKeyCount) return;
    if (down && !keyHeld_[k]) keyPressed_[k] = true;
    keyHeld_[k] = down;
    lastDevice_ = InputDevice::MouseKeyboard;
  }
  // The key is held and the system repeated it (a held arrow key steps through a menu).
  void RepeatKey(Key key) {
    const int k = static_cast<int>(key);
    if (k <= 0 || k >= kKeyCount || !keyHeld_[k]) return;
    keyRepeated_[k] = true;
    lastDevice_ = InputDevice::MouseKeyboard;
  }
  bool KeyHeld(Key key) const { return Get(keyHeld_, static_cast<int>(key)); }
  // Went down this frame.
  bool KeyPressed(Key key) const { return Get(keyPressed_, static_cast<int>(key)); }
  // Went down or was repeated this frame.
  bool KeyPressedOrRepeated(Key key) const {
    return KeyPressed(key) || Get(keyRepeated_, static_cast<int>(key));
  }

  // --- mouse ---
  Vec2 MousePosition() const { return mousePosition_; }
  void SetMousePosition(Vec2 p) { mousePosition_ = p; }
  void SetMouseButton(MouseButton button, bool held) {
    const int b = static_cast<int>(button);
    if (b < 0 || b >= kMouseButtonCount) return;
    if (held && !mouseHeld_[b]) mousePressed_[b] = true;
    mouseHeld_[b] = held;
    lastDevice_ = InputDevice::MouseKeyboard;
  }
  bool MouseHeld(MouseButton button) const { return Get(mouseHeld_, static_cast<int>(button)); }
  bool MousePressed(MouseButton button) const {
    return Get(mousePressed_, static_cast<int>(button));
  }
  bool MouseLeftHeld() const { return MouseHeld(MouseButton::Left); }
  void SetMouseLeft(bool held) { SetMouseButton(MouseButton::Left, held); }
  float Wheel() const { return wheel_; }  // notches this frame, positive away from the user
  void AddWheel(float notches) {
    wheel_ += notches;
    if (notches != 0) lastDevice_ = InputDevice::MouseKeyboard;
  }

  // --- gamepad: sticks in -1..1, y up; dead zone not applied here ---
  Vec2 GamepadLeft() const { return padLeft_; }
  Vec2 GamepadRight() const { return padRight_; }
  void SetGamepadSticks(Vec2 left, Vec2 right) {
    padLeft_ = left;
    padRight_ = right;
    if (left.Length() > kStickActivity || right.Length() > kStickActivity) {
      lastDevice_ = InputDevice::Gamepad;
    }
  }
  void SetPadButton(PadButton button, bool held) {
    const int b = static_cast<int>(button);
    if (b < 0 || b >= kPadButtonCount) return;
    if (held && !padHeld_[b]) padPressed_[b] = true;
    padHeld_[b] = held;
    if (held) lastDevice_ = InputDevice::Gamepad;
  }
  bool PadHeld(PadButton button) const { return Get(padHeld_, static_cast<int>(button)); }
  bool PadPressed(PadButton button) const { return Get(padPressed_, static_cast<int>(button)); }
  // Triggers 0..1; past kTriggerPressed they count as held buttons.
  void SetPadTriggers(float left, float right) {
    const float values[kPadTriggerCount] = {left, right};
    for (int i = 0; i < kPadTriggerCount; ++i) {
      const float v = values[i] < 0 ? 0 : (values[i] > 1 ? 1 : values[i]);
      const bool held = v > kTriggerPressed;
      if (held && !(triggers_[static_cast<std::size_t>(i)] > kTriggerPressed)) {
        triggerPressed_[static_cast<std::size_t>(i)] = true;
      }
      if (held) lastDevice_ = InputDevice::Gamepad;
      triggers_[static_cast<std::size_t>(i)] = v;
    }
  }
  float Trigger(PadTrigger trigger) const {
    const auto i = static_cast<std::size_t>(trigger);
    return i < triggers_.size() ? triggers_[i] : 0;
  }
  bool TriggerHeld(PadTrigger trigger) const { return Trigger(trigger) > kTriggerPressed; }
  bool TriggerPressed(PadTrigger trigger) const {
    return Get(triggerPressed_, static_cast<int>(trigger));
  }
  bool GamepadConnected() const { return padConnected_; }
  void SetGamepadConnected(bool c) { padConnected_ = c; }
  // Lets go of every key and button (the window lost focus: their releases never reach us).
  void ReleaseAll() {
    keyHeld_.fill(false);
    mouseHeld_.fill(false);
    padHeld_.fill(false);
    triggers_.fill(0);
  }

  // Whichever device was used last.
  InputDevice LastDevice() const { return lastDevice_; }
  void SetLastDevice(InputDevice device) { lastDevice_ = device; }

  // Size of the output in pixels (the window's drawable, or the headless frame).
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 s) { screenSize_ = s; }

  // Everything the devices put here for one frame, held state and this frame's edges alike:
  // what a recording keeps and a replay puts back (platform/replay).
  struct Snapshot {
    std::vector<PointerEvent> events;
    std::array<bool, kKeyCount> keyHeld{}, keyPressed{}, keyRepeated{};
    std::array<bool, kMouseButtonCount> mouseHeld{}, mousePressed{};
    std::array<bool, kPadButtonCount> padHeld{}, padPressed{};
    std::array<float, kPadTriggerCount> triggers{};
    std::array<bool, kPadTriggerCount> triggerPressed{};
    Vec2 mousePosition;
    float wheel = 0;
    Vec2 padLeft, padRight;
    bool padConnected = false;
    InputDevice lastDevice = InputDevice::Touch;
    Vec2 screenSize{1920, 1080};
  };
  void Save(Snapshot& out) const {
    out.events = events_;
    out.keyHeld = keyHeld_;
    out.keyPressed = keyPressed_;
    out.keyRepeated = keyRepeated_;
    out.mouseHeld = mouseHeld_;
    out.mousePressed = mousePressed_;
    out.padHeld = padHeld_;
    out.padPressed = padPressed_;
    out.triggers = triggers_;
    out.triggerPressed = triggerPressed_;
    out.mousePosition = mousePosition_;
    out.wheel = wheel_;
    out.padLeft = padLeft_;
    out.padRight = padRight_;
    out.padConnected = padConnected_;
    out.lastDevice = lastDevice_;
    out.screenSize = screenSize_;
  }
  void Restore(const Snapshot& s) {
    events_ = s.events;
    keyHeld_ = s.keyHeld;
    keyPressed_ = s.keyPressed;
    keyRepeated_ = s.keyRepeated;
    mouseHeld_ = s.mouseHeld;
    mousePressed_ = s.mousePressed;
    padHeld_ = s.padHeld;
    padPressed_ = s.padPressed;
    triggers_ = s.triggers;
    triggerPressed_ = s.triggerPressed;
    mousePosition_ = s.mousePosition;
    wheel_ = s.wheel;
    padLeft_ = s.padLeft;
    padRight_ = s.padRight;
    padConnected_ = s.padConnected;
    lastDevice_ = s.lastDevice;
    screenSize_ = s.screenSize;
  }

 private:
  template <std::size_t N>
  static bool Get(const std::array<bool, N>& a, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N && a[static_cast<std::size_t>(i)];
  }

  std::vector<PointerEvent> events_;
  std::array<bool, kKeyCount> keyHeld_{};
  std::array<bool, kKeyCount> keyPressed_{};
  std::array<bool, kKeyCount> keyRepeated_{};
  std::array<bool, kMouseButtonCount> mouseHeld_{};
  std::array<bool, kMouseButtonCount> mousePressed_{};
  std::array<bool, kPadButtonCount> padHeld_{};
  std::array<bool, kPadButtonCount> padPressed_{};
  std::array<float, kPadTriggerCount> triggers_{};
  std::array<bool, kPadTriggerCount> triggerPressed_{};
  Vec2 mousePosition_;
  float wheel_ = 0;
  Vec2 padLeft_, padRight_;
  bool padConnected_ = false;
  InputDevice lastDevice_ = InputDevice::Touch;
  Vec2 screenSize_{1920, 1080};
};

}  // namespace platform
