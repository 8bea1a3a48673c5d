#pragma once
// The data of animation: clips (what moves over time, and the events it raises) and controllers
// (the state machine that chooses which clip plays). Both are read from JSON files by
// AnimReader.h, cached by AnimLibrary.h and played by the Animator component (Animator.h).
// Everything here is immutable once loaded and shared by every Animator that plays it.
//
// Units: seconds of clip time, world units for positions, degrees (counter-clockwise) for the
// z rotation, plain factors for scales.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"

namespace platform {

// What a track animates on its target node.
enum class AnimProperty : std::uint8_t {
  Sprite,    // the SpriteRenderer's sprite, one frame per key, each held until the next key
  Position,  // local position
  Rotation,  // local Euler z rotation (x and y are left alone)
  Scale,     // local scale
};
const char* AnimPropertyName(AnimProperty property);

// One frame of a sprite track: a whole sprite by its resource path (`sprite`, "Effects/Flash0"),
// or a frame of a sprite sheet (`sheet`, "Effects/Flash", with `frameName` or `frameIndex`; see
// SpriteSheet.h). AnimLibrary turns it into `frame` when the clip is loaded. A frame that could
// not be found keeps a null `frame`, which draws nothing (and was logged).
struct SpriteKey {
  float time = 0;
  std::string sprite;     // empty for a sheet frame
  std::string sheet;      // empty for a whole sprite
  std::string frameName;  // the sheet frame by name, or empty
  int frameIndex = -1;    // the sheet frame by index (with an empty frameName), or -1
  SpritePtr frame;

  bool FromSheet() const { return !sheet.empty(); }
};

// One key of a position, rotation or scale track. Rotation keys keep their angle in `value.x`.
struct TransformKey {
  float time = 0;
  Vec3 value{};
};

struct AnimTrack {
  AnimProperty property = AnimProperty::Position;
  // The target: a path of child names below the Animator's node ("Gun/Flash"), as Node::Find
  // takes it; empty for the Animator's own node.
  std::string node;
  // Transform tracks: false interpolates linearly between keys (rotation in plain degrees, so
  // 0 -> 360 is a full turn); true holds each key's value until the next key.
  bool step = false;
  // Position and scale: how many components the keys hold (2: x and y, the node's z stays as
  // it is; 3: x, y and z). Rotation: 1.
  int components = 2;
  // Non-decreasing times; at least one key. Before the first key the first value holds, after
  // the last the last. Two keys at one time make a jump (the later one wins from that time on).
  std::vector<TransformKey> keys;  // transform tracks
  std::vector<SpriteKey> sprites;  // sprite tracks

  // The value at clip time `t` (transform tracks). Allocates nothing.
  Vec3 Sample(float t) const;
  // The index of the sprite key in force at `t`: the last key whose time is <= t (0 before the
  // first key). Sprite tracks only.
  std::size_t SpriteIndexAt(float t) const;
};

// A named call at an authored time of a clip; the Animator delivers it to the handlers
// registered under `call` (see Animator::OnEvent).
struct AnimEvent {
  float time = 0;
  std::string call;
};

struct AnimClip {
  // The file it was read from (or the controller file and place of an inline clip), for
  // messages.
  std::string file;
  // Seconds of one pass, >= 0: every key and event lies in [0, length].
  float length = 0;
  // A looping clip starts again at 0 after each pass; a clip of length 0 never loops (it holds
  // its pose).
  bool loop = false;
  std::vector<AnimTrack> tracks;
  // Sorted by time; events at the same time keep the order in which they were written.
  std::vector<AnimEvent> events;
};
using AnimClipPtr = std::shared_ptr<const AnimClip>;

// A boolean parameter of a controller; every parameter starts false.
struct AnimParameter {
  std::string name;
};

// "parameter `parameter` is `value`".
struct AnimCondition {
  int parameter = 0;  // index into AnimController::parameters
  bool value = true;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  // Index of the state it leaves, or kAnyState: from any state but `to` itself.
  int from = kAnyState;
  int to = 0;
  // All must hold. May be empty only with `atEnd`.
  std::vector<AnimCondition> conditions;
  // Taken only once the current pass of the state's clip has reached its end (a looping clip:
  // at the end of each pass; a clip that does not loop: from its end on).
  bool atEnd = false;
};

struct AnimState {
  std::string name;
  // The clip path as written in the controller (empty for an inline clip), for messages.
  std::string clipPath;
  // Never null once loaded: a state whose clip could not be loaded plays an empty clip of
  // length 0 (and that was logged).
  AnimClipPtr clip;
  // Clip seconds per second of game time, >= 0.
  float speed = 1;
};

struct AnimController {
  std::string file;  // for messages
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;  // at least one
  // In the order written. The Animator tries the transitions from any state first, then those
  // leaving the current state, and takes the first whose conditions hold.
  std::vector<AnimTransition> transitions;
  int defaultState = 0;

  // Index of the state / parameter called `name`, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
};
using AnimControllerPtr = std::shared_ptr<const AnimController>;

}  // namespace platform
