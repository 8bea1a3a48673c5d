#pragma once
// Reads animation clips and controllers from JSON text. Pure parsing: it opens no file and loads
// no sprite (AnimLibrary.h does both). It never throws and never crashes on any input; a file it
// refuses is refused whole, with one message that starts with the file's name, then the place in
// the file ("tracks[1].keys[3]", "states[2] \"reload\"", ...) and what is wrong there.
//
// A clip (files named <path>.clip.json under assets/anim/):
//   {
//     "length": 0.25,              seconds, >= 0; optional: the latest key or event time
//     "loop": false,               optional, default false
//     "tracks": [                  optional
//       { "property": "position",  "sprite", "position", "rotation" or "scale"
//         "node": "Gun",           optional: a child path below the Animator's node
//         "sheet": "Fx/Flash",     optional, sprite tracks: the sprite sheet of its frames
//         "interpolation": "linear",  "linear" (default) or "step"; sprite tracks always step
//         "keys": [ { "time": 0, "value": [0, 0] }, { "time": 0.1, "value": [-0.1, 0] } ] }
//     ],
//     "events": [ { "time": 0.25, "call": "ShotDone" } ],   optional
//     "comment": "any text"        optional, ignored
//   }
// Key values: position [x, y] or [x, y, z]; rotation a number (degrees); scale [x, y],
// [x, y, z] or one number for all three. Every key of a track has the same number of
// components. Sprite keys have, instead of "value", either "sprite": "<resource path>" (a whole
// sprite) or "frame": a frame name or index of a sprite sheet (SpriteSheet.h), the sheet given
// by the key's "sheet": "<sheet path>" or by the track's:
//       { "property": "sprite", "sheet": "Effects/Flash",
//         "keys": [ { "time": 0, "frame": 0 }, { "time": 0.05, "frame": "bright" } ] }
//
// A controller (files named <path>.controller.json):
//   {
//     "parameters": ["Fire", "Reload"],          boolean, all start false; optional
//     "states": [ { "name": "idle", "clip": "weapon/idle", "speed": 1 }, ... ],
//     "default": "idle",                         optional: the first state
//     "transitions": [
//       { "from": "idle", "to": "fire", "when": { "Fire": true } },
//       { "from": "fire", "to": "idle", "atEnd": true },
//       { "from": "*", "to": "reload", "when": { "Reload": true } }     "*": any state
//     ],
//     "comment": "any text"
//   }
// A state's "clip" is a clip path (resolved by AnimLibrary) or a clip object written inline;
// without "clip" the state plays an empty clip of length 0. A transition needs "when" (at
// least one condition) or "atEnd": true, or both.
//
// Members the format does not know are refused (a misspelt "loop" must not pass silently).
// Limits that no hand-made file reaches: times within an hour, values within 1e6 in size.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/anim/Animation.h"

namespace platform {

// A read clip or controller, or the reason it was refused.
template <class T>
class AnimRead final {
 public:
  static AnimRead Ok(T value) { return AnimRead(std::move(value), {}); }
  static AnimRead Fail(std::string error) { return AnimRead(std::nullopt, std::move(error)); }

  explicit operator bool() const { return value_.has_value(); }
  // Only when true.
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  // Empty when true; otherwise starts with the file's name.
  const std::string& error() const { return error_; }

 private:
  AnimRead(std::optional<T> value, std::string error)
      : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

class AnimReader final {
 public:
  // `file` names the text in messages and becomes AnimClip::file. Sprite keys come back with
  // null frames.
  static AnimRead<AnimClip> ParseClip(std::string_view json, std::string file);
  // States with a clip path keep it in clipPath with a null clip; inline clips are read (their
  // file is "<file> states[i] \"name\""); states without a clip get an empty clip.
  static AnimRead<AnimController> ParseController(std::string_view json, std::string file);
};

}  // namespace platform
