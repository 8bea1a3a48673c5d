/*
 * Turns raw device readings from the world's Input into one ActionState per frame, using a list of
 * bindings for each action. The first State() call in a frame either takes the state queued by
 * Play() or runs Evaluate(), which gathers sticks through StickValue and buttons through
 * BindingHeld, blanks what is held back and then works out the edges. Swallow() and HoldBack() run
 * Evaluate() again when the frame was already answered. Bindings start as built-in defaults, may
 * be replaced by the JSON config or by calls at run time, and are kept so that stick bindings sit
 * only on stick actions. Setting evaluatedFrame_ to -1 makes the next State() work the frame out
 * anew.
 */
#include "platform/input/ActionMap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets/Resources.h"
#include "platform/backend/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

// The order must follow enum Action: ActionName indexes with the enum's value and ActionFromName
// casts the index back. "reload" stands at index 4 because Action::Reload is 4. The strings are
// also the keys of the data file, so renaming one makes Load refuse files that use the old name.
constexpr std::string_view kActionNames[kActionCount] = {
    "move",     "aim",      "fire",  "aimZoom",  "reload",       "slot1",
    "slot2",    "slot3",    "slot4", "slotNext", "slotPrevious", "pickUp",
    "backpack", "smallMap", "home",  "skill",    "summon"};

// Keeps the direction and stretches the range between dead zone and full push onto 0..1, so that
// there is no jump at the edge. With a dead zone of 0.25, a push of 0.625 gives (0.625 - 0.25) /
// 0.75 = 0.5.
Vec2 Rescaled(Vec2 raw, float deadZone) {
  const float len = raw.Length();
  // The second test matters for a dead zone below zero or a length of exactly 0: the last line
  // divides by len.
  if (len <= deadZone || len <= 0) return {};
  // A push longer than 1 is capped at 1, and the lower bound on the divisor keeps it above zero
  // when the dead zone comes near 1.
  const float scaled = std::min(1.0f, (len - deadZone) / std::max(1e-3f, 1.0f - deadZone));
  return raw * (scaled / len);
}

// Shortens only: {1, 1} becomes about {0.71, 0.71}, while a half-pushed stick stays at half
// length.
Vec2 ClampLength(Vec2 v) {
  const float len = v.Length();
  return len > 1 ? v * (1 / len) : v;
}

// `why` may be null and is written only on failure.
std::optional<Key> ParseKey(std::string_view name, std::string* why) {
  if (auto k = KeyFromName(name)) return k;
  if (why) *why = "\"" + std::string(name) + "\" is not a key name";
  return std::nullopt;
}

}  // namespace

// A value cast from outside the enum gives an empty name instead of reading past the table.
std::string_view ActionName(Action action) {
  const auto i = static_cast<std::size_t>(action);
  return i < std::size(kActionNames) ? kActionNames[i] : std::string_view{};
}

// The match is exact and case-sensitive: "aimZoom" is found, "AimZoom" is not.
std::optional<Action> ActionFromName(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i) {
    if (kActionNames[i] == name) return static_cast<Action>(i);
  }
  return std::nullopt;
}

// ------------------------------------------------------------------ bindings

Binding Binding::OfKey(platform::Key k) {
  // Each of these makers sets kind and the one field that belongs to it; the other fields keep
  // their defaults. Readers must look at kind first, since a wheel binding, for example, still
  // carries a default key and mouse button.
  Binding b;
  b.kind = Kind::Key;
  b.key = k;
  return b;
}
Binding Binding::OfMouse(MouseButton m) {
  Binding b;
  b.kind = Kind::Mouse;
  b.mouse = m;
  return b;
}
Binding Binding::OfWheel(bool up) {
  Binding b;
  b.kind = up ? Kind::WheelUp : Kind::WheelDown;
  return b;
}
Binding Binding::OfPad(platform::PadButton p) {
  Binding b;
  b.kind = Kind::PadButton;
  b.pad = p;
  return b;
}
Binding Binding::OfTrigger(PadTrigger t) {
  Binding b;
  b.kind = Kind::PadTrigger;
  b.trigger = t;
  return b;
}
Binding Binding::OfKeys(platform::Key up, platform::Key left, platform::Key down,
                        platform::Key right) {
  Binding b;
  b.kind = Kind::KeyStick;
  // StickValue reads these by position, so index 0 is up, 1 left, 2 down and 3 right.
  b.stickKeys = {up, left, down, right};
  return b;
}
Binding Binding::OfPadStick(bool left) {
  Binding b;
  b.kind = Kind::PadStick;
  b.leftStick = left;
  return b;
}
Binding Binding::OfMouseAim() {
  Binding b;
  b.kind = Kind::MouseAim;
  return b;
}

// No kind maps to Touch, so HintFor finds nothing for that device and StickValue would sum nothing
// for it.
InputDevice Binding::Device() const {
  switch (kind) {
    case Kind::PadButton:
    case Kind::PadTrigger:
    case Kind::PadStick:
      return InputDevice::Gamepad;
    default:
      return InputDevice::MouseKeyboard;
  }
}

// Writes the form that Parse takes apart. It is also what operator== compares, so two bindings are
// equal when their text is, whatever their unused fields hold.
std::string Binding::ToString() const {
  switch (kind) {
    case Kind::Key:
      return "Key:" + std::string(KeyName(key));
    case Kind::Mouse:
      return "Mouse:" + std::string(MouseButtonName(mouse));
    case Kind::WheelUp:
      return "Wheel:Up";
    case Kind::WheelDown:
      return "Wheel:Down";
    case Kind::PadButton:
      return "Pad:" + std::string(PadButtonName(pad));
    case Kind::PadTrigger:
      return "Pad:" + std::string(PadTriggerName(trigger));
    case Kind::KeyStick: {
      std::string s = "Keys:";
      for (std::size_t i = 0; i < stickKeys.size(); ++i) {
        if (i) s += ',';
        s += KeyName(stickKeys[i]);
      }
      return s;
    }
    case Kind::PadStick:
      return leftStick ? "Pad:LeftStick" : "Pad:RightStick";
    case Kind::MouseAim:
      return "Mouse:Pointer";
  }
  return {};
}

// For display only: left and right Shift both become "Shift" and both wheel directions "Wheel", so
// a label cannot be turned back into a binding.
std::string Binding::Label() const {
  switch (kind) {
    case Kind::Key: {
      // Relies on Num1 to Num9 being consecutive in Key: Num3 is two past Num1, and '1' + 2 is
      // '3'. Num0 has its own case below.
      if (key >= Key::Num1 && key <= Key::Num9)
        return std::string(
            1, static_cast<char>('1' + (static_cast<int>(key) - static_cast<int>(Key::Num1))));
      switch (key) {
        case Key::Num0:
          return "0";
        case Key::Escape:
          return "Esc";
        case Key::Backspace:
          return "Bksp";
        case Key::LeftShift:
        case Key::RightShift:
          return "Shift";
        case Key::LeftCtrl:
        case Key::RightCtrl:
          return "Ctrl";
        case Key::LeftAlt:
        case Key::RightAlt:
          return "Alt";
        case Key::PageUp:
          return "PgUp";
        case Key::PageDown:
          return "PgDn";
        default:
          return std::string(KeyName(key));
      }
    }
    case Kind::Mouse:
      switch (mouse) {
        case MouseButton::Left:
          return "Mouse L";
        case MouseButton::Right:
          return "Mouse R";
        case MouseButton::Middle:
          return "Mouse M";
        default:
          return "Mouse " + std::string(MouseButtonName(mouse));
      }
    case Kind::WheelUp:
    case Kind::WheelDown:
      return "Wheel";
    case Kind::PadButton:
      switch (pad) {
        case PadButton::LeftShoulder:
          return "LB";
        case PadButton::RightShoulder:
          return "RB";
        case PadButton::LeftStick:
          return "LS";
        case PadButton::RightStick:
          return "RS";
        case PadButton::DpadUp:
          return "D-Up";
        case PadButton::DpadDown:
          return "D-Down";
        case PadButton::DpadLeft:
          return "D-Left";
        case PadButton::DpadRight:
          return "D-Right";
        default:
          return std::string(PadButtonName(pad));
      }
    case Kind::PadTrigger:
      return trigger == PadTrigger::Left ? "LT" : "RT";
    case Kind::KeyStick: {
      std::string s;
      // The names are joined without a separator, which reads well for single letters ("WASD") but
      // runs longer names together.
      for (Key k : stickKeys) s += KeyName(k);
      return s;
    }
    case Kind::PadStick:
      return leftStick ? "LS" : "RS";
    case Kind::MouseAim:
      return "Mouse";
  }
  return {};
}

// Splits at the first colon and compares the device part exactly, with no trimming. It knows
// nothing of the action the binding is meant for, so callers have to check IsStick() against
// IsStickAction() themselves.
std::optional<Binding> Binding::Parse(std::string_view text, std::string* why) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    if (why) *why = "expected \"Device:Name\" (Key:, Keys:, Mouse:, Wheel:, Pad:)";
    return std::nullopt;
  }
  const std::string_view device = text.substr(0, colon);
  const std::string_view name = text.substr(colon + 1);
  if (device == "Key") {
    auto k = ParseKey(name, why);
    if (!k) return std::nullopt;
    return OfKey(*k);
  }
  if (device == "Keys") {
    std::array<Key, 4> keys{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t comma = name.find(',', start);
      const bool last = i == 3;
      // The first three keys must be followed by a comma and the fourth must not. "W,A,S" fails at
      // i = 2, where no comma is left; "W,A,S,D,F" fails at i = 3, where one still is.
      if (last != (comma == std::string_view::npos)) {
        if (why) *why = "expected four keys: up, left, down, right";
        return std::nullopt;
      }
      // For "W,A,S,D" at i = 1, start is 2 and comma is 3, so one character is taken; the last key
      // takes the rest of the text.
      auto k = ParseKey(name.substr(start, last ? std::string_view::npos : comma - start), why);
      if (!k) return std::nullopt;
      keys[i] = *k;
      // After the fourth key comma is npos and the sum wraps to 0, but the loop ends there and
      // start is not read again.
      start = comma + 1;
    }
    return OfKeys(keys[0], keys[1], keys[2], keys[3]);
  }
  if (device == "Mouse") {
    if (name == "Pointer") return OfMouseAim();
    if (auto m = MouseButtonFromName(name)) return OfMouse(*m);
    if (why)
      *why = "\"" + std::string(name) +
             "\" is not a mouse button (Left, Middle, Right, X1, X2, Pointer)";
    return std::nullopt;
  }
  if (device == "Wheel") {
    if (name == "Up") return OfWheel(true);
    if (name == "Down") return OfWheel(false);
    if (why) *why = "the wheel turns Up or Down";
    return std::nullopt;
  }
  if (device == "Pad") {
    // Tested before the button names, so these two names give the stick and not a button.
    if (name == "LeftStick" || name == "RightStick") return OfPadStick(name == "LeftStick");
    if (auto p = PadButtonFromName(name)) return OfPad(*p);
    if (auto t = PadTriggerFromName(name)) return OfTrigger(*t);
    if (why) *why = "\"" + std::string(name) + "\" is not a gamepad button, trigger or stick";
    return std::nullopt;
  }
  if (why) *why = "unknown device \"" + std::string(device) + "\" (Key, Keys, Mouse, Wheel, Pad)";
  return std::nullopt;
}

// ------------------------------------------------------------------ the map

ActionMap::ActionMap(World& world) : world_(world) {
  // Room for a few entries up front, so that swallowing a key in a frame seldom allocates; it is
  // not a limit.
  swallowedKeys_.reserve(8);
  swallowedPad_.reserve(8);
  // The defaults have to come first: Load replaces only the actions a file names, and a failed
  // load leaves the rest as they stand.
  ResetToDefaults();
  LoadConfig();
}

ActionMap& ActionMap::Of(World& world) {
  return world.Service<ActionMap>();
}

// Order within a list counts: HintFor takes the first binding of a device, so the pick-up hint is
// F and not E. The kinds must suit the action, because ResetToDefaults stores these lists without
// the check SetBindings makes.
std::vector<Binding> ActionMap::DefaultBindings(Action a) {
  using B = Binding;
  switch (a) {
    case Action::Move:
      return {B::OfKeys(Key::W, Key::A, Key::S, Key::D),
              B::OfKeys(Key::Up, Key::Left, Key::Down, Key::Right), B::OfPadStick(true)};
    case Action::Aim:
      return {B::OfMouseAim(), B::OfPadStick(false)};
    case Action::Fire:
      return {B::OfMouse(MouseButton::Left), B::OfTrigger(PadTrigger::Right)};
    case Action::AimZoom:
      return {B::OfMouse(MouseButton::Right), B::OfTrigger(PadTrigger::Left)};
    case Action::Reload:
      return {B::OfKey(Key::R), B::OfPad(PadButton::X)};
    case Action::Slot1:
      return {B::OfKey(Key::Num1)};
    case Action::Slot2:
      return {B::OfKey(Key::Num2)};
    case Action::Slot3:
      return {B::OfKey(Key::Num3)};
    case Action::Slot4:
      return {B::OfKey(Key::Num4)};
    case Action::SlotNext:
      // OfWheel(false) is a notch toward the user, so rolling down goes to the next slot and
      // rolling up to the previous one.
      return {B::OfWheel(false), B::OfPad(PadButton::RightShoulder)};
    case Action::SlotPrevious:
      return {B::OfWheel(true), B::OfPad(PadButton::LeftShoulder)};
    case Action::PickUp:
      return {B::OfKey(Key::F), B::OfKey(Key::E), B::OfPad(PadButton::A)};
    case Action::Backpack:
      return {B::OfKey(Key::Tab), B::OfPad(PadButton::Y)};
    case Action::SmallMap:
      return {B::OfKey(Key::M), B::OfPad(PadButton::Back)};
    case Action::Home:
      return {B::OfKey(Key::Escape), B::OfPad(PadButton::Start)};
    case Action::Skill:
      return {B::OfKey(Key::Q), B::OfPad(PadButton::B)};
    case Action::Summon:
      return {B::OfKey(Key::G), B::OfPad(PadButton::DpadUp)};
  }
  return {};
}

// Resets bindings and dead zone only; the aim origin, swallowed keys and held-back actions stay.
void ActionMap::ResetToDefaults() {
  for (int i = 0; i < kActionCount; ++i) {
    bindings_[static_cast<std::size_t>(i)] = DefaultBindings(static_cast<Action>(i));
  }
  padDeadZone_ = kDefaultPadDeadZone;
  evaluatedFrame_ = -1;
}

// Every binding is checked before the list is moved in, so a refusal leaves the old list whole. An
// empty list passes and leaves the action unbound.
bool ActionMap::SetBindings(Action a, std::vector<Binding> bindings) {
  const auto i = static_cast<std::size_t>(a);
  if (i >= bindings_.size()) return false;
  for (const Binding& b : bindings) {
    if (b.IsStick() != IsStickAction(a)) return false;
  }
  bindings_[i] = std::move(bindings);
  evaluatedFrame_ = -1;
  return true;
}

bool ActionMap::Rebind(Action a, std::size_t index, const Binding& binding) {
  const auto i = static_cast<std::size_t>(a);
  if (i >= bindings_.size() || binding.IsStick() != IsStickAction(a)) return false;
  std::vector<Binding>& list = bindings_[i];
  // With two bindings, index 0 or 1 replaces, 2 appends and 3 is refused, so the list never gets
  // gaps.
  if (index > list.size()) return false;
  if (index == list.size()) {
    list.push_back(binding);
  } else {
    list[index] = binding;
  }
  evaluatedFrame_ = -1;
  return true;
}

std::optional<Binding> ActionMap::HintFor(Action a, InputDevice device) const {
  for (const Binding& b : Bindings(a)) {
    if (b.Device() == device) return b;
  }
  return std::nullopt;
}

void ActionMap::SetPadDeadZone(float fraction) {
  // The upper limit leaves Rescaled a range of at least about 0.05 to stretch. A state already
  // worked out is not redone; the new value counts from the next evaluation.
  padDeadZone_ = std::clamp(fraction, 0.0f, 0.95f);
}

Vec2 ActionMap::AimOrigin() const {
  if (hasAimOrigin_) return aimOrigin_;
  // Asked for on each call, so the fallback follows a resized output: 1920 by 1080 gives {960,
  // 540}.
  return world_.Service<Input>().ScreenSize() * 0.5f;
}

// Stays until set again or cleared, so a caller that follows a moving player has to keep it up to
// date.
void ActionMap::SetAimOrigin(Vec2 screenPixels) {
  aimOrigin_ = screenPixels;
  hasAimOrigin_ = true;
}

// ------------------------------------------------------------------ reading the file

bool ActionMap::Load(std::string_view text, std::string_view fileName) {
  // Works part by part: a problem clears `ok`, yet the other parts still apply. Nothing is reset
  // first, so an action that is left out or refused keeps the bindings it has at that moment,
  // which are the defaults when the constructor loads the file.
  const std::string file(fileName);
  // The last argument turns exceptions off; bad text comes back as a discarded value, tested on
  // the next line.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(file + ": not a JSON object; the built-in input bindings are kept");
    return false;
  }
  bool ok = true;
  if (auto it = doc.find("padDeadZone"); it != doc.end()) {
    // The type is tested first because get<double>() throws on a value of another type. A written
    // 0.95 is refused here, though SetPadDeadZone accepts it.
    if (it->is_number() && it->get<double>() >= 0 && it->get<double>() < 0.95) {
      padDeadZone_ = it->get<float>();
    } else {
      Log::Error(file + ": \"padDeadZone\" must be a number from 0 to 0.95; keeping " +
                 std::to_string(padDeadZone_));
      ok = false;
    }
  }
  auto actions = doc.find("actions");
  // A file may set the dead zone alone, so a missing "actions" is no error.
  if (actions == doc.end()) return ok;
  if (!actions->is_object()) {
    Log::Error(file + ": \"actions\" must be an object of action name to bindings");
    return false;
  }
  for (auto& [name, value] : actions->items()) {
    const auto action = ActionFromName(name);
    if (!action) {
      Log::Error(file + ": unknown action \"" + name + "\"; ignored");
      ok = false;
      continue;
    }
    const std::string where = file + ": action \"" + name + "\"";
    if (!value.is_array()) {
      Log::Error(where + ": expected a list of bindings; keeping its defaults");
      ok = false;
      continue;
    }
    // Bindings are gathered here and stored only when all are good: ["Key:R", 5] changes nothing,
    // not even the first entry. An empty list is good and unbinds the action.
    std::vector<Binding> list;
    bool good = true;
    for (const auto& entry : value) {
      if (!entry.is_string()) {
        Log::Error(where + ": a binding must be a string like \"Key:R\"; keeping its defaults");
        good = false;
        break;
      }
      const std::string s = entry.get<std::string>();
      std::string why;
      auto binding = Binding::Parse(s, &why);
      if (!binding) {
        Log::Error(where + ": binding \"" + s + "\": " + why + "; keeping its defaults");
        good = false;
        break;
      }
      // A binding of the wrong kind would be dead weight: BindingHeld answers false for sticks,
      // and StickValue skips buttons.
      if (binding->IsStick() != IsStickAction(*action)) {
        Log::Error(where + ": binding \"" + s + "\" is a " +
                   (binding->IsStick() ? "stick" : "button") + " but the action is a " +
                   (IsStickAction(*action) ? "stick" : "button") + "; keeping its defaults");
        good = false;
        break;
      }
      list.push_back(*binding);
    }
    if (good) {
      bindings_[static_cast<std::size_t>(*action)] = std::move(list);
    } else {
      ok = false;
    }
  }
  evaluatedFrame_ = -1;
  return ok;
}

// True also when there is no file, since that is a normal setup; false means a file exists but
// could not be read or had something reported.
bool ActionMap::LoadConfig() {
  const std::string file = "config/" + std::string(kConfigName) + ".json";
  const std::filesystem::path path = Resources::Root() / file;
  std::error_code ec;
  // With an error code, exists() returns false instead of throwing, so a failed check is treated
  // like a missing file.
  if (!std::filesystem::exists(path, ec)) {
    Log::Info(file + " not found; the built-in input bindings are used");
    return true;
  }
  auto text = Resources::LoadConfig(kConfigName);
  if (!text) return false;  // the loader said why
  return Load(*text, file);
}

// The ordered JSON type keeps insertion order, so actions come out in enum order instead of
// alphabetically. Unbound actions are written as empty lists; leaving them out would bring their
// defaults back on the next start.
std::string ActionMap::ToJson() const {
  nlohmann::ordered_json doc;
  doc["padDeadZone"] = padDeadZone_;
  nlohmann::ordered_json actions = nlohmann::ordered_json::object();
  for (int i = 0; i < kActionCount; ++i) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Binding& b : bindings_[static_cast<std::size_t>(i)]) list.push_back(b.ToString());
    actions[std::string(kActionNames[i])] = std::move(list);
  }
  doc["actions"] = std::move(actions);
  return doc.dump(2);
}

// ------------------------------------------------------------------ each frame

void ActionMap::Play(const ActionState& recorded) {
  // Waits for the next State() that works out a frame; if this frame was already answered, that is
  // a later one. A second call before then replaces the first.
  playback_ = recorded;
}

void ActionMap::Swallow(platform::Key key) {
  const long long frame = world_.GetTime().FrameCount();
  // One entry per key: taking it again only renews its frame, which Evaluate compares to tell a
  // press the UI took from a new one.
  auto it = std::find_if(swallowedKeys_.begin(), swallowedKeys_.end(),
                         [&](const Swallowed<Key>& s) { return s.what == key; });
  if (it == swallowedKeys_.end()) {
    swallowedKeys_.push_back({key, frame});
  } else {
    it->frame = frame;
  }
  if (evaluatedFrame_ == frame && !playback_) Evaluate();
}

void ActionMap::HoldBack() {
  const long long frame = world_.GetTime().FrameCount();
  // Must be set before Evaluate runs, which compares it with the current frame to decide whether
  // to blank everything.
  holdBackFrame_ = frame;
  // Asked already in this frame: the answer is made again, held back. A recorded state is as
  // it was recorded (it was held back then).
  if (evaluatedFrame_ == frame && !evaluatedFromPlayback_) Evaluate();
}

// Works as the key version does, with a list of its own.
void ActionMap::Swallow(platform::PadButton button) {
  const long long frame = world_.GetTime().FrameCount();
  auto it = std::find_if(swallowedPad_.begin(), swallowedPad_.end(),
                         [&](const Swallowed<PadButton>& s) { return s.what == button; });
  if (it == swallowedPad_.end()) {
    swallowedPad_.push_back({button, frame});
  } else {
    it->frame = frame;
  }
  if (evaluatedFrame_ == frame && !playback_) Evaluate();
}

// The returned reference is to the map's own state, which later evaluations overwrite; a recorder
// has to copy it.
const ActionState& ActionMap::State() {
  const long long frame = world_.GetTime().FrameCount();
  if (evaluatedFrame_ != frame) {
    evaluatedFrame_ = frame;
    // Taken here and not in Evaluate, so that when Swallow or HoldBack evaluates a second time,
    // edges are still measured against the frame before and not against the first answer.
    previousHeld_ = state_.held;
    evaluatedFromPlayback_ = playback_.has_value();
    if (playback_) {
      // Edges come from the recording as they are. Its held bits still serve as the previous ones
      // for the next frame, so an action held at the end of a replay is reported released if the
      // devices do not hold it.
      state_ = *playback_;
      playback_.reset();
    } else {
      Evaluate();
    }
  }
  return state_;
}

bool ActionMap::BindingHeld(const Binding& b) const {
  const Input& in = world_.Service<Input>();
  switch (b.kind) {
    case Binding::Kind::Key:
      // A swallowed key reads as up although it is physically down; Evaluate drops the entry once
      // the key is let go.
      for (const Swallowed<Key>& s : swallowedKeys_) {
        if (s.what == b.key) return false;
      }
      return in.KeyHeld(b.key);
    case Binding::Kind::Mouse:
      return in.MouseHeld(b.mouse);
    case Binding::Kind::WheelUp:
      return in.Wheel() > 0;
    case Binding::Kind::WheelDown:
      return in.Wheel() < 0;
    case Binding::Kind::PadButton:
      for (const Swallowed<PadButton>& s : swallowedPad_) {
        if (s.what == b.pad) return false;
      }
      return in.PadHeld(b.pad);
    case Binding::Kind::PadTrigger:
      return in.TriggerHeld(b.trigger);
    // Stick kinds are not answered here; Evaluate takes a stick action as held when its direction
    // is not zero.
    default:
      return false;
  }
}

Vec2 ActionMap::StickValue(Action a, InputDevice device) const {
  const Input& in = world_.Service<Input>();
  Vec2 sum;
  for (const Binding& b : Bindings(a)) {
    if (b.Device() != device) continue;
    switch (b.kind) {
      case Binding::Kind::KeyStick: {
        Vec2 v;
        // Opposite keys cancel: up and down together leave y at 0.
        if (in.KeyHeld(b.stickKeys[0])) v.y += 1;
        if (in.KeyHeld(b.stickKeys[1])) v.x -= 1;
        if (in.KeyHeld(b.stickKeys[2])) v.y -= 1;
        if (in.KeyHeld(b.stickKeys[3])) v.x += 1;
        sum = sum + v;
        break;
      }
      case Binding::Kind::PadStick:
        // The dead zone is applied to each stick before adding, so a stick resting off-centre
        // contributes nothing to the sum.
        sum = sum + Rescaled(b.leftStick ? in.GamepadLeft() : in.GamepadRight(), padDeadZone_);
        break;
      case Binding::Kind::MouseAim: {
        // Screen y grows downward and action y upward, hence the sign change. From an origin of
        // {960, 540}, a cursor at {990, 500} gives d = {30, -40} and a direction of {0.6, 0.8}.
        const Vec2 d = in.MousePosition() - AimOrigin();
        sum = sum + Vec2{d.x, -d.y}.Normalized();
        break;
      }
      default:
        break;
    }
  }
  // Keys give unit directions, so that diagonals are no faster; sticks keep their length.
  bool keys = false;
  for (const Binding& b : Bindings(a)) keys = keys || (b.kind == Binding::Kind::KeyStick);
  // W with D sums to {1, 1} and becomes about {0.71, 0.71}; W with the Up arrow sums to {0, 2} and
  // becomes {0, 1}, so using both key sets gains no speed.
  if (keys && device == InputDevice::MouseKeyboard) return sum.Normalized();
  return ClampLength(sum);
}

void ActionMap::Evaluate() {
  const Input& in = world_.Service<Input>();
  // A key the UI took is the UI's until it is let go (or, seen only later, pressed anew in a
  // frame the UI did not take it).
  const long long frame = world_.GetTime().FrameCount();
  // Has to run before the bindings are read, as BindingHeld consults these lists. Escape taken in
  // frame 10 and still down in 11 stays listed, being held but not newly pressed; once it is up in
  // 12 the entry goes, and the next press counts.
  swallowedKeys_.erase(std::remove_if(swallowedKeys_.begin(), swallowedKeys_.end(),
                                      [&](const Swallowed<Key>& s) {
                                        return !in.KeyHeld(s.what) ||
                                               (in.KeyPressed(s.what) && s.frame != frame);
                                      }),
                       swallowedKeys_.end());
  swallowedPad_.erase(std::remove_if(swallowedPad_.begin(), swallowedPad_.end(),
                                     [&](const Swallowed<PadButton>& s) {
                                       return !in.PadHeld(s.what) ||
                                              (in.PadPressed(s.what) && s.frame != frame);
                                     }),
                      swallowedPad_.end());
  // Only sticks depend on the last device; buttons below are read from all their bindings, so a
  // mouse click and a trigger both fire at any time.
  const InputDevice device = in.LastDevice();
  ActionState s;
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    const std::uint32_t bit = ActionState::Bit(a);
    if (IsStickAction(a)) {
      const Vec2 v = device == InputDevice::Touch ? Vec2{} : StickValue(a, device);
      if (a == Action::Move) s.move = v;
      if (a == Action::Aim) s.aim = v;
      if (v.SqrLength() > 0) s.held |= bit;
      continue;
    }
    // The loop does not stop at the first held binding, because heldByMouse needs all of them:
    // fire held by the left button and the right trigger together is not held only by mouse.
    bool held = false, byOther = false, byMouse = false;
    for (const Binding& b : Bindings(a)) {
      if (!BindingHeld(b)) continue;
      held = true;
      (b.kind == Binding::Kind::Mouse ? byMouse : byOther) = true;
    }
    if (held) s.held |= bit;
    if (byMouse && !byOther) s.heldByMouse |= bit;
  }
  // Held back: what is let go is the game's again; while a screen holds the game back, all of
  // it, and what is held then (but walking) until it is let go.
  heldBack_ &= s.held;
  const bool holding = holdBackFrame_ == frame;
  // Say fire is down in frame 5 while HoldBack is called: it is remembered here. Still down in
  // frame 6 without the call, it alone is blanked; let go in frame 7, it leaves the mask above,
  // and a press in frame 8 fires.
  if (holding) heldBack_ |= s.held & ~ActionState::Bit(Action::Move);
  const std::uint32_t blank = holding ? ~0u : heldBack_;
  // Blanking comes before the edges are worked out, so an action that was held when the screen
  // opened is reported released, and one that is held back gives no press.
  s.held &= ~blank;
  s.heldByMouse &= ~blank;
  // The directions are cleared too, since Stick() returns them without looking at the held bits.
  if ((blank & ActionState::Bit(Action::Move)) != 0) s.move = {};
  if ((blank & ActionState::Bit(Action::Aim)) != 0) s.aim = {};
  // Edges against the frame before; a wheel notch is held for its own frame only.
  s.pressed = s.held & ~previousHeld_;
  s.released = previousHeld_ & ~s.held;
  // Notches in two frames running keep the bit held through both, and the edge test alone would
  // give one press. This pass gives a press in each frame the wheel turns, however far it turned.
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    bool wheel = false;
    for (const Binding& b : Bindings(a)) {
      wheel = wheel || ((b.kind == Binding::Kind::WheelUp && in.Wheel() > 0) ||
                        (b.kind == Binding::Kind::WheelDown && in.Wheel() < 0));
    }
    if (!wheel) continue;
    const std::uint32_t bit = ActionState::Bit(a);
    // Without this a notch would get through while a screen holds the game back.
    if ((blank & bit) != 0) continue;
    s.pressed |= bit;  // again, even when another binding kept it held
  }
  state_ = s;
}

}  // namespace platform
