/*
 * Translates keys, mouse buttons, gamepad buttons and triggers to and from their names by
 * searching constant tables. Key values have gaps, so letters, digits and F-keys are found by
 * their offset within a block, and the other keys by a scan of value and name pairs. Buttons and
 * triggers count up from 0, so their value is the table index. Nothing here keeps state, and the
 * returned names are views of string literals, valid for the whole run.
 */
#include "platform/input/Keys.h"

#include <iterator>

namespace platform {

namespace {

// Holds the value beside the name because these values are too scattered to index an array:
// CapsLock is 57, PrintScreen 70, LeftCtrl 224.
struct KeyEntry {
  Key key;
  std::string_view name;
};

// Letters, digits and F-keys are filled in by rule below; these are the rest.
constexpr KeyEntry kNamedKeys[] = {
    {Key::Enter, "Enter"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Backslash, "Backslash"},
    {Key::Semicolon, "Semicolon"},
    {Key::Apostrophe, "Apostrophe"},
    {Key::Grave, "Grave"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::CapsLock, "CapsLock"},
    {Key::PrintScreen, "PrintScreen"},
    {Key::ScrollLock, "ScrollLock"},
    {Key::Pause, "Pause"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "PageUp"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "PageDown"},
    {Key::Right, "Right"},
    {Key::Left, "Left"},
    {Key::Down, "Down"},
    {Key::Up, "Up"},
    {Key::KeypadEnter, "KeypadEnter"},
    {Key::LeftCtrl, "LeftCtrl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftGui, "LeftGui"},
    {Key::RightCtrl, "RightCtrl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightGui, "RightGui"},
};

constexpr std::string_view kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                           "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                           "S", "T", "U", "V", "W", "X", "Y", "Z"};
// Num0 comes last because its value, 39, follows Num9; the order must match the enum, not the
// digits.
constexpr std::string_view kDigits[10] = {"Num1", "Num2", "Num3", "Num4", "Num5",
                                          "Num6", "Num7", "Num8", "Num9", "Num0"};
constexpr std::string_view kFKeys[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12"};

// Indexed by enumerator value, so the order must match the enum. Raising the count without adding
// a name would leave an empty view that an empty name matches.
constexpr std::string_view kMouseNames[kMouseButtonCount] = {"Left", "Middle", "Right", "X1", "X2"};
constexpr std::string_view kPadNames[kPadButtonCount] = {"A",
                                                         "B",
                                                         "X",
                                                         "Y",
                                                         "Back",
                                                         "Guide",
                                                         "Start",
                                                         "LeftStick",
                                                         "RightStick",
                                                         "LeftShoulder",
                                                         "RightShoulder",
                                                         "DpadUp",
                                                         "DpadDown",
                                                         "DpadLeft",
                                                         "DpadRight"};
constexpr std::string_view kTriggerNames[kPadTriggerCount] = {"LeftTrigger", "RightTrigger"};

// The index of the match becomes the enum value, so E must number its enumerators from 0 without
// gaps: "X1" sits at 3 in the mouse table, which is MouseButton::X1. The comparison is exact and
// case-sensitive.
template <class E, std::size_t N>
std::optional<E> FromTable(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view KeyName(Key key) {
  const int v = static_cast<int>(key);
  // The offset is the value of Key::A: W is 26, so index 22.
  if (v >= static_cast<int>(Key::A) && v <= static_cast<int>(Key::Z)) return kLetters[v - 4];
  if (v >= static_cast<int>(Key::Num1) && v <= static_cast<int>(Key::Num0)) return kDigits[v - 30];
  if (v >= static_cast<int>(Key::F1) && v <= static_cast<int>(Key::F12)) return kFKeys[v - 58];
  if (key == Key::Unknown) return {};
  for (const KeyEntry& e : kNamedKeys) {
    if (e.key == key) return e.name;
  }
  // A value with no entry, such as 50 between Backslash and Semicolon, gets an empty name.
  return {};
}

std::optional<Key> KeyFromName(std::string_view name) {
  // KeyName gives Key::Unknown an empty name, but the way back yields nullopt, not Unknown.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < 26; ++i) {
    if (kLetters[i] == name) return static_cast<Key>(4 + i);
  }
  for (int i = 0; i < 10; ++i) {
    if (kDigits[i] == name) return static_cast<Key>(30 + i);
  }
  // A bare digit means the digit key of the main row ("1" as players write it).
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    // "7" gives 30 + 6 = 36, Num7. Zero needs its own case because the formula would give 29,
    // which is Z.
    return name[0] == '0' ? Key::Num0 : static_cast<Key>(30 + (name[0] - '1'));
  }
  for (int i = 0; i < 12; ++i) {
    if (kFKeys[i] == name) return static_cast<Key>(58 + i);
  }
  for (const KeyEntry& e : kNamedKeys) {
    if (e.name == name) return e.key;
  }
  return std::nullopt;
}

std::string_view MouseButtonName(MouseButton button) {
  const auto i = static_cast<std::size_t>(button);
  // A value past the table, such as 7, gives an empty name; the index is unsigned, so one upper
  // check is enough.
  return i < std::size(kMouseNames) ? kMouseNames[i] : std::string_view{};
}

std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
  return FromTable<MouseButton>(kMouseNames, name);
}

std::string_view PadButtonName(PadButton button) {
  const auto i = static_cast<std::size_t>(button);
  return i < std::size(kPadNames) ? kPadNames[i] : std::string_view{};
}

// Pad "A" and key "A" are spelt alike, so the caller must know the device before choosing a
// lookup.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
  return FromTable<PadButton>(kPadNames, name);
}

std::string_view PadTriggerName(PadTrigger trigger) {
  const auto i = static_cast<std::size_t>(trigger);
  return i < std::size(kTriggerNames) ? kTriggerNames[i] : std::string_view{};
}

std::optional<PadTrigger> PadTriggerFromName(std::string_view name) {
  return FromTable<PadTrigger>(kTriggerNames, name);
}

}  // namespace platform
