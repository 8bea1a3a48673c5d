/*
 * Translates SDL events into calls on Input. Touches, mouse motion and the left button become
 * pointer events, while keys, other buttons and the wheel change state as they arrive. Stick and
 * trigger motion is only collected in axes_ until EndEvents hands it over, so that call belongs
 * after the frame's events have gone through Apply. SetOutput has to come before them, because
 * positions are turned into output pixels event by event. CancelAll ends the held pointers and
 * clears the held state, and later events are judged against that.
 */
#include "platform/backend/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {
// Sint16 reaches -32768, which would give slightly less than -1, hence the clamp.
float Axis(Sint16 v) {
  return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

// Our keys are the USB HID usage codes, as SDL's scancodes are: the numbers carry over.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A);
static_assert(static_cast<int>(Key::Num1) == SDL_SCANCODE_1);
static_assert(static_cast<int>(Key::Escape) == SDL_SCANCODE_ESCAPE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::RightGui) == SDL_SCANCODE_RGUI);
static_assert(kKeyCount == SDL_NUM_SCANCODES);
// And our pad buttons are in SDL's game controller order.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

std::optional<MouseButton> FromSdlMouse(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_X1:
      return MouseButton::X1;
    case SDL_BUTTON_X2:
      return MouseButton::X2;
    default:
      return std::nullopt;
  }
}
}  // namespace

SdlInput::~SdlInput() {
  for (Pad& p : pads_) {
    if (p.controller) SDL_GameControllerClose(p.controller);
  }
}

// Touches are scaled by the size, the mouse by the ratio: a window 800 units wide with 1600 pixels
// has a ratio of 2, so mouse x 100 becomes 200.
void SdlInput::SetOutput(Vec2 sizePixels, Vec2 pixelsPerWindowUnit) {
  size_ = sizePixels;
  scale_ = pixelsPerWindowUnit;
}

// The slot index serves as the pointer id, so it stays the same while the finger is held. Held
// slots are searched first, so a repeated down of one finger does not take a second slot; a new
// finger gets the lowest free one.
int SdlInput::FingerSlot(SDL_FingerID finger, bool create) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].held && fingers_[i].id == finger) return static_cast<int>(i);
  }
  if (!create) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].held) {
      fingers_[i] = {finger, true};
      return static_cast<int>(i);
    }
  }
  return -1;  // more fingers than we track: the extra ones are ignored
}

int SdlInput::HeldFingers() const {
  return static_cast<int>(
      std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.held; }));
}

// Returns true for each kind of event handled here, even when this one is dropped, and false for
// the rest.
bool SdlInput::Apply(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a down may claim a slot; motion or release of an untracked finger finds none and is
      // dropped.
      const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return true;
      PointerEvent p;
      p.id = slot;
      // SDL gives touch positions as fractions of the window: 0.5 on an output 1920 wide is pixel
      // 960.
      p.position = {e.tfinger.x * size_.x, e.tfinger.y * size_.y};
      p.phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                : e.type == SDL_FINGERUP ? PointerPhase::Up
                                         : PointerPhase::Move;
      // The slot is free again at once, so a new finger in the same frame can reuse the id, with
      // its Down queued after this Up.
      if (e.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(slot)].held = false;
      input.PushPointer(p);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = {e.motion.x * scale_.x, e.motion.y * scale_.y};
      input.PushPointer({Input::kMousePointer, PointerPhase::Move, mouse_, true});
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = {e.button.x * scale_.x, e.button.y * scale_.y};
      if (e.button.button != SDL_BUTTON_LEFT) {
        // Only the left button is a pointer; the others are buttons the actions may bind.
        if (auto button = FromSdlMouse(e.button.button)) input.SetMouseButton(*button, down);
        return true;
      }
      // CancelAll clears mouseHeld_, so the real release arriving later sends no Up after the
      // Cancel.
      if (down == mouseHeld_) return true;  // a release we never saw pressed (or twice)
      mouseHeld_ = down;
      input.SetMouseLeft(down);
      input.PushPointer(
          {Input::kMousePointer, down ? PointerPhase::Down : PointerPhase::Up, mouse_, true});
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      float y = static_cast<float>(e.wheel.y);
      // A flipped direction means SDL's values have the opposite sign, so negating them keeps
      // positive as away from the user.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      input.AddWheel(y);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = static_cast<Key>(e.key.keysym.scancode);
      // RepeatKey ignores a key that is not held, so one still down after CancelAll does not come
      // back through its repeats.
      if (e.type == SDL_KEYDOWN && e.key.repeat) {
        input.RepeatKey(key);
      } else {
        input.SetKey(key, e.type == SDL_KEYDOWN);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < kPadButtonCount) {
        input.SetPadButton(static_cast<PadButton>(e.cbutton.button),
                           e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device `which` is a device index, but for a removed one it is the instance
      // id, so the id is looked up here and stored for matching later.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (c) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        const bool known =
            std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == id; });
        if (known) {
          SDL_GameControllerClose(c);  // opened twice: SDL counts references
        } else {
          pads_.push_back({id, c});
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->instance == e.cdevice.which) {
          if (it->controller) SDL_GameControllerClose(it->controller);
          pads_.erase(it);
          break;
        }
      }
      // With no pad left, no release or centring event will follow, so buttons and axes are reset
      // here; EndEvents then passes the zeros on, as axesSeen_ stays set.
      if (pads_.empty()) {
        axes_.fill(0);
        for (int b = 0; b < kPadButtonCount; ++b)
          input.SetPadButton(static_cast<PadButton>(b), false);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // The value is kept across frames, since SDL reports an axis only when it changes.
        axes_[e.caxis.axis] = Axis(e.caxis.value);
        axesSeen_ = true;
      }
      return true;
    default:
      return false;
  }
}

void SdlInput::EndEvents(Input& input) {
  input.SetScreenSize(size_);
  input.SetGamepadConnected(!pads_.empty());
  // Until a pad or an axis event has appeared, the sticks and triggers in Input are left as they
  // are rather than overwritten with zeros.
  if (axesSeen_ || !pads_.empty()) {
    // SDL's stick y grows downwards; ours grows upwards.
    input.SetGamepadSticks({axes_[SDL_CONTROLLER_AXIS_LEFTX], -axes_[SDL_CONTROLLER_AXIS_LEFTY]},
                           {axes_[SDL_CONTROLLER_AXIS_RIGHTX], -axes_[SDL_CONTROLLER_AXIS_RIGHTY]});
    input.SetPadTriggers(axes_[SDL_CONTROLLER_AXIS_TRIGGERLEFT],
                         axes_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
  }
}

void SdlInput::CancelAll(Input& input) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].held) continue;
    fingers_[i].held = false;
    // No last position is kept for a finger, so its Cancel carries a default one; only the id
    // matters. The mouse Cancel below has the last known position.
    input.PushPointer({static_cast<int>(i), PointerPhase::Cancel, {}, false});
  }
  if (mouseHeld_) {
    mouseHeld_ = false;
    input.SetMouseLeft(false);
    input.PushPointer({Input::kMousePointer, PointerPhase::Cancel, mouse_, true});
  }
  // Key and button releases that happen while another window has focus never reach us.
  input.ReleaseAll();
  // ReleaseAll clears the triggers in Input but not the sticks. Zeroing the collected axes makes
  // the next EndEvents centre the sticks, and keeps it from putting an old trigger pull back.
  axes_.fill(0);
}

}  // namespace platform
