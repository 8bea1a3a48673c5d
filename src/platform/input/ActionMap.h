#pragma once
// What the player means, whatever the device: the actions of a twin-stick shooter (move, aim,
// fire, aim-zoom, reload, weapon slots, pick up, backpack, map, home / pause) bound to keys,
// mouse buttons, the wheel and a gamepad, loaded from a data file and rebindable while running.
//
// A per-world service: ActionMap::Of(world). It reads the world's Input service; its State() is
// worked out once per frame, on the first question asked in that frame (after the backend has
// filled Input in frame step 1), and stays the same for the rest of the frame.
//
// Two kinds of action:
//   - sticks (Move, Aim): a direction of length 0..1 (x right, y up). Taken from the bindings of
//     the device used last only (Input::LastDevice), so a pad resting a little off-centre does not
//     fight the keyboard, and nothing moves while the player uses touch (the on-screen sticks do
//     that). Keys give unit directions (diagonals are no faster); pad sticks count past the dead
//     zone and are rescaled to start from 0 there; the mouse aims from AimOrigin() toward the
//     cursor (a unit direction; 0 on the origin itself). A stick action is held while non-zero.
//   - buttons (everything else): held while any binding is held; pressed in the frame one went
//     down; released in the frame the last one let go. A wheel notch presses and releases within
//     its frame. A trigger counts as held past Input::kTriggerPressed.
//
// Recording and replaying: ActionState is a small value (bit sets and two directions) that a
// recorder copies every frame; Play() makes the next frame's state a recorded one instead of the
// devices', so everything that reads actions (the on-screen sticks included) replays exactly.
//
// The data file (assets/config/input.json):
//   { "padDeadZone": 0.25,
//     "actions": { "move": ["Keys:W,A,S,D", "Keys:Up,Left,Down,Right", "Pad:LeftStick"],
//                  "reload": ["Key:R", "Pad:X"], ... } }
// Binding strings: "Key:<key>", "Mouse:<button>", "Wheel:Up" / "Wheel:Down",
// "Pad:<button>" / "Pad:LeftTrigger" / "Pad:RightTrigger" for buttons; "Keys:<up>,<left>,<down>,
// <right>", "Pad:LeftStick" / "Pad:RightStick" and "Mouse:Pointer" for sticks (names in Keys.h).
// An action the file leaves out keeps its defaults. A file that cannot be read as JSON, an
// unknown action, or an action with a binding that is not understood (or of the wrong kind) is
// reported in the log with the file, the action and the binding; that action keeps its defaults
// and everything else in the file still applies.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Keys.h"
#include "platform/scene/Math.h"

namespace platform {

class Input;
class World;

enum class Action : std::uint8_t {
  Move,
  Aim,
  Fire,
  AimZoom,
  Reload,
  Slot1,
  Slot2,
  Slot3,
  Slot4,
  SlotNext,
  SlotPrevious,
  PickUp,
  Backpack,
  SmallMap,
  Home,
  Skill,
  Summon,
};
inline constexpr int kActionCount = 17;

constexpr bool IsStickAction(Action a) {
  return a == Action::Move || a == Action::Aim;
}
// "move", "aim", "fire", "aimZoom", "reload", "slot1".."slot4", "slotNext", "slotPrevious",
// "pickUp", "backpack", "smallMap", "home", "skill", "summon".
std::string_view ActionName(Action action);
std::optional<Action> ActionFromName(std::string_view name);

struct Binding {
  enum class Kind : std::uint8_t {
    Key,         // key
    Mouse,       // mouse
    WheelUp,     // a notch away from the user
    WheelDown,   // a notch toward the user
    PadButton,   // pad
    PadTrigger,  // trigger
    KeyStick,    // stickKeys: up, left, down, right
    PadStick,    // leftStick: the left stick when true, else the right one
    MouseAim,    // from the aim origin toward the cursor
  };
  Kind kind = Kind::Key;
  platform::Key key = platform::Key::Unknown;
  MouseButton mouse = MouseButton::Left;
  platform::PadButton pad = platform::PadButton::A;
  PadTrigger trigger = PadTrigger::Right;
  std::array<platform::Key, 4> stickKeys{};
  bool leftStick = true;

  static Binding OfKey(platform::Key k);
  static Binding OfMouse(MouseButton b);
  static Binding OfWheel(bool up);
  static Binding OfPad(platform::PadButton b);
  static Binding OfTrigger(PadTrigger t);
  static Binding OfKeys(platform::Key up, platform::Key left, platform::Key down,
                        platform::Key right);
  static Binding OfPadStick(bool left);
  static Binding OfMouseAim();

  bool IsStick() const {
    return kind == Kind::KeyStick || kind == Kind::PadStick || kind == Kind::MouseAim;
  }
  // The device this binding belongs to.
  InputDevice Device() const;
  // The binding string of the data file ("Key:R", "Keys:W,A,S,D", ...).
  std::string ToString() const;
  // The few characters a key hint next to a button shows: "R", "1" (for Num1), "Esc", "Tab",
  // "LB" / "RB" (shoulders), "LT" / "RT", "Wheel" (either way), "Mouse L", pad face buttons by
  // letter. Sticks show their names ("WASD", "LS", "RS", "Mouse").
  std::string Label() const;
  // Reads a binding string; nullopt and `why` set when it is not one.
  static std::optional<Binding> Parse(std::string_view text, std::string* why = nullptr);

  bool operator==(const Binding& other) const { return ToString() == other.ToString(); }
};

// One frame of actions: what a recorder stores and a player feeds back.
struct ActionState {
  std::uint32_t held = 0;
  std::uint32_t pressed = 0;
  std::uint32_t released = 0;
  // Button actions held only through mouse buttons (a press on a widget is the UI's, not a shot).
  std::uint32_t heldByMouse = 0;
  Vec2 move;
  Vec2 aim;

  static constexpr std::uint32_t Bit(Action a) { return 1u << static_cast<unsigned>(a); }
  bool Held(Action a) const { return (held & Bit(a)) != 0; }
  bool Pressed(Action a) const { return (pressed & Bit(a)) != 0; }
  bool Released(Action a) const { return (released & Bit(a)) != 0; }
  bool HeldOnlyByMouse(Action a) const { return (heldByMouse & Bit(a)) != 0; }
  // The direction of a stick action (zero for a button action).
  Vec2 Stick(Action a) const {
    return a == Action::Move ? move : (a == Action::Aim ? aim : Vec2{});
  }
  bool operator==(const ActionState& o) const {
    return held == o.held && pressed == o.pressed && released == o.released &&
           heldByMouse == o.heldByMouse && move == o.move && aim == o.aim;
  }
};

class ActionMap final {
 public:
  static constexpr float kDefaultPadDeadZone = 0.25f;
  // The data file read when the map is made (assets/config/<name>.json).
  static constexpr std::string_view kConfigName = "input";

  // Starts from the defaults, then reads assets/config/input.json (when there is one).
  explicit ActionMap(World& world);
  ActionMap(const ActionMap&) = delete;
  ActionMap& operator=(const ActionMap&) = delete;

  static ActionMap& Of(World& world);

  // --- this frame ---
  const ActionState& State();
  bool Held(Action a) { return State().Held(a); }
  bool Pressed(Action a) { return State().Pressed(a); }
  bool Released(Action a) { return State().Released(a); }
  Vec2 Stick(Action a) { return State().Stick(a); }
  // The next frame's state is `recorded`, whatever the devices do (for one frame; call it every
  // frame of a replay). Edges are taken as recorded.
  void Play(const ActionState& recorded);
  // Keys and pad buttons the UI used this frame (a menu's Escape, a focused button's Enter): they
  // hold and press no action until they are let go, so the Escape that closed a window does not
  // also go home a frame later. Called in frame step 1 by the UI, before the game's Update asks.
  void Swallow(platform::Key key);
  void Swallow(platform::PadButton button);
  // A screen over the game (a teaching overlay) holds the game's actions back: in a frame it is
  // called the state is empty, and every action held then, but Move, stays empty until all its
  // bindings are let go, so the press or the pushed aim stick that closed the screen fires no
  // shot afterwards. Walking on with the move stick held is no surprise and goes on at once.
  // Called in frame step 1 by the UI, before the game's Update asks.
  void HoldBack();

  // Output pixel the mouse aims from (the player's place on the screen); the screen's centre
  // until set.
  Vec2 AimOrigin() const;
  void SetAimOrigin(Vec2 screenPixels);
  void ClearAimOrigin() { hasAimOrigin_ = false; }

  // --- bindings ---
  const std::vector<Binding>& Bindings(Action a) const {
    return bindings_[static_cast<std::size_t>(a)];
  }
  // Replaces the bindings of `a`. Refused (false, nothing changes) when one is of the wrong kind
  // (a key stick for a button action, a key for a stick action).
  bool SetBindings(Action a, std::vector<Binding> bindings);
  // Replaces binding `index` of `a` (appends when index is the count). False when refused.
  bool Rebind(Action a, std::size_t index, const Binding& binding);
  // The built-in defaults: WASD (and the arrows) and the mouse; 1-4 and the wheel for the slots; R
  // reload; F or E pick up; Tab backpack; M map; Escape home. Pad: left stick moves, right stick
  // aims, right trigger fires, left trigger zooms, the shoulders step through the slots, X
  // reloads, A picks up, Y opens the backpack, Back the map and Start goes home.
  static std::vector<Binding> DefaultBindings(Action a);
  void ResetToDefaults();
  // The first binding of `a` on `device` (for a key hint next to a button), or nullopt.
  std::optional<Binding> HintFor(Action a, InputDevice device) const;

  float PadDeadZone() const { return padDeadZone_; }
  void SetPadDeadZone(float fraction);

  // Reads a data file's text (see above); `fileName` names it in messages. Returns false when
  // anything was reported.
  bool Load(std::string_view text, std::string_view fileName);
  // Reads assets/config/input.json; a missing file keeps the defaults (said once in the log).
  bool LoadConfig();
  // The bindings as a data file (what Load reads back).
  std::string ToJson() const;

 private:
  void Evaluate();
  Vec2 StickValue(Action a, InputDevice device) const;
  bool BindingHeld(const Binding& b) const;

  World& world_;
  std::array<std::vector<Binding>, kActionCount> bindings_;
  float padDeadZone_ = kDefaultPadDeadZone;
  Vec2 aimOrigin_;
  bool hasAimOrigin_ = false;
  ActionState state_;
  std::uint32_t previousHeld_ = 0;  // held bits of the frame before the one evaluated
  long long evaluatedFrame_ = -1;
  bool evaluatedFromPlayback_ = false;
  long long holdBackFrame_ = -1;  // the last frame HoldBack was called in
  std::uint32_t heldBack_ = 0;    // actions held back until let go
  std::optional<ActionState> playback_;
  template <class T>
  struct Swallowed {
    T what;
    long long frame;  // the frame the UI last took it in
  };
  std::vector<Swallowed<platform::Key>> swallowedKeys_;
  std::vector<Swallowed<platform::PadButton>> swallowedPad_;
};

}  // namespace platform
