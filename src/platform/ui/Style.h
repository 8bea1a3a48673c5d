#pragma once
// The one look of every panel: palette, type sizes, button styles and touch-target sizes.
// Sizes are reference pixels (see Canvas.h).

#include "platform/scene/Math.h"

namespace platform::ui::style {

// --- palette: dark slate panels, an amber accent, clear state colours ---
inline constexpr Color kBackground = Color::Rgba(0x11, 0x16, 0x1C);
inline constexpr Color kPanel = Color::Rgba(0x1C, 0x24, 0x2E);
inline constexpr Color kPanelRaised = Color::Rgba(0x27, 0x31, 0x3D);
inline constexpr Color kOutline = Color::Rgba(0x3A, 0x47, 0x55);
inline constexpr Color kScrim = Color::Rgba(0x05, 0x08, 0x0B, 0xB3);  // behind modal windows
inline constexpr Color kAccent = Color::Rgba(0xF2, 0xA9, 0x3B);
inline constexpr Color kText = Color::Rgba(0xEC, 0xEF, 0xF3);
inline constexpr Color kTextDim = Color::Rgba(0x9A, 0xA5, 0xB1);
inline constexpr Color kTextOnAccent = Color::Rgba(0x1A, 0x14, 0x08);
inline constexpr Color kGood = Color::Rgba(0x4C, 0xC3, 0x8A);  // hit points, success
inline constexpr Color kBad = Color::Rgba(0xE5, 0x53, 0x4B);   // damage, danger
inline constexpr Color kInfo = Color::Rgba(0x4A, 0xA3, 0xDF);  // loading, neutral bars
inline constexpr Color kGold = Color::Rgba(0xF5, 0xC5, 0x42);  // coins, invincibility
inline constexpr Color kBarTrack = Color::Rgba(0x0B, 0x0F, 0x13, 0xCC);

// --- sizes ---
inline constexpr float kMinTouch = 110;   // smallest side of anything a finger presses
inline constexpr float kGap = 24;         // between touch targets
inline constexpr float kCorner = 18;      // panel and button corners
inline constexpr float kSafeMargin = 32;  // from the canvas edge
inline constexpr float kTitleSize = 60;
inline constexpr float kBodySize = 38;
inline constexpr float kSmallSize = 30;
inline constexpr float kNumberSize = 44;  // counters: coins, ammunition, countdowns

// --- buttons ---
struct ButtonLook {
  Color fill;
  Color label;
  Color outline;
  float outlineWidth;
  float corner;
  float fontSize;
  Color pressedTint;   // multiplied into the button while held
  float pressedScale;  // the button shrinks to this while held
  Color disabledTint;  // when not interactable
};

// A button filled with one colour and no outline (the primary and the danger button).
constexpr ButtonLook FilledButton(Color fill, Color label) {
  return {fill,
          label,
          fill,
          0,
          kCorner,
          kBodySize,
          Color{0.80f, 0.80f, 0.80f, 1},
          0.94f,
          Color{0.50f, 0.50f, 0.50f, 0.65f}};
}

inline constexpr ButtonLook kPrimaryButton = FilledButton(kAccent, kTextOnAccent);
inline constexpr ButtonLook kSecondaryButton{kPanelRaised,
                                             kText,
                                             kOutline,
                                             3,
                                             kCorner,
                                             kBodySize,
                                             Color{0.78f, 0.78f, 0.78f, 1},
                                             0.94f,
                                             Color{0.55f, 0.55f, 0.55f, 0.6f}};
inline constexpr ButtonLook kDangerButton = FilledButton(kBad, kText);
// A full-screen dimmed button (tap anywhere to close an overlay): no shrink and no tint while
// held, so the box it holds does not jump.
inline constexpr ButtonLook kScrimButton{kScrim,         kText, kScrim,        0, 0, kBodySize,
                                         Color::White(), 1.0f,  Color::White()};

// --- keyboard and gamepad focus, mouse hover ---
// A ring around the focused button, outside its rectangle so that it never hides the label.
inline constexpr Color kFocusRing = Color::Rgba(0xFF, 0xD2, 0x7A);
inline constexpr float kFocusRingWidth = 6;
inline constexpr float kFocusRingGap = 6;  // between the button's edge and the ring
// A thinner, fainter ring while the mouse is over a button.
inline constexpr Color kHoverRing = Color::Rgba(0xEC, 0xEF, 0xF3, 0x80);
inline constexpr float kHoverRingWidth = 3;

// --- on-screen sticks ---
inline constexpr Color kStickBase = Color::Rgba(0x0B, 0x0F, 0x13, 0x70);
inline constexpr Color kStickRing = Color::Rgba(0xEC, 0xEF, 0xF3, 0x90);
inline constexpr Color kStickHandle = Color::Rgba(0xEC, 0xEF, 0xF3, 0xD8);
inline constexpr Color kStickHandleShoot = Color::Rgba(0xF2, 0xA9, 0x3B, 0xE6);

}  // namespace platform::ui::style
