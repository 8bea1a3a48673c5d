#pragma once
// The keys and buttons of a desktop player, by name, without any platform library's numbers.
//
// Key values are the USB HID keyboard usage codes (page 7): a physical key position, not the
// character it types on the user's layout (Key::W is the key left of E on any layout, so the
// movement keys stay under the left hand on an AZERTY keyboard too). Gamepad buttons follow the
// common Xbox-style layout: A is the bottom face button, B the right, X the left, Y the top.
//
// Names (for data files and key hints) are the enumerator names: "W", "Num1", "Escape",
// "LeftShift", pad "A", "LeftShoulder", "DpadUp", mouse "Left", "Right".

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : std::uint16_t {
  Unknown = 0,
  A = 4,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,  // 4..29
  Num1 = 30,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Num0,  // 30..39
  Enter = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  Minus = 45,
  Equals = 46,
  LeftBracket = 47,
  RightBracket = 48,
  Backslash = 49,
  Semicolon = 51,
  Apostrophe = 52,
  Grave = 53,
  Comma = 54,
  Period = 55,
  Slash = 56,
  CapsLock = 57,
  F1 = 58,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,  // 58..69
  PrintScreen = 70,
  ScrollLock = 71,
  Pause = 72,
  Insert = 73,
  Home = 74,
  PageUp = 75,
  Delete = 76,
  End = 77,
  PageDown = 78,
  Right = 79,
  Left = 80,
  Down = 81,
  Up = 82,
  KeypadEnter = 88,
  LeftCtrl = 224,
  LeftShift = 225,
  LeftAlt = 226,
  LeftGui = 227,
  RightCtrl = 228,
  RightShift = 229,
  RightAlt = 230,
  RightGui = 231,
};
// Every Key value is below this.
inline constexpr int kKeyCount = 512;

enum class MouseButton : std::uint8_t { Left, Middle, Right, X1, X2 };
inline constexpr int kMouseButtonCount = 5;

enum class PadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
inline constexpr int kPadButtonCount = 15;

// The two analogue triggers, 0 (released) to 1 (pulled fully).
enum class PadTrigger : std::uint8_t { Left, Right };
inline constexpr int kPadTriggerCount = 2;

// The device the player used last: touch, mouse and keyboard, or a gamepad.
enum class InputDevice { Touch, MouseKeyboard, Gamepad };

// Names to and from values; an empty name or nullopt for what has none.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);
std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::string_view PadTriggerName(PadTrigger trigger);
std::optional<PadTrigger> PadTriggerFromName(std::string_view name);

}  // namespace platform
