/*
 * Turns JSON text into clips and controllers, checking every value before it is stored. Both entry
 * points go through Parse, which builds the JSON document, hands it to ReadClip or ReadController,
 * and turns a thrown error into a refused AnimRead. The readers descend through the document with
 * a `where` string that grows at each level, so an error names its place. No state is kept between
 * calls. ReadController must read parameters and states before the default and the transitions,
 * because those are stored as indices found by name.
 */
#include "platform/anim/AnimReader.h"
#include "platform/assets/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform {
namespace {

using nlohmann::json;

// Thrown inside the reader only; the Parse functions turn it into a refusal.
class AnimError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An empty `where` means the document itself, so the message then has no place in front. Being
// noreturn, it can end a function such as ReadProperty without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw AnimError(where.empty() ? what : where + ": " + what);
}

// A number as a person would write it (0.1, not 0.10000000149011612).
std::string Num(double v) {
  // %g writes at most six significant digits and an exponent, 13 characters at the longest
  // (-1.23457e+308), so the buffer cannot overflow. Two values that differ only beyond the sixth
  // digit print alike.
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string Join(const std::string& where, const std::string& part) {
  return where.empty() ? part : where + "." + part;
}

// Index("tracks[1]", "keys", 3) gives "tracks[1].keys[3]"; with an empty `where` there is no
// leading dot.
std::string Index(const std::string& where, const char* list, std::size_t i) {
  return Join(where, std::string(list) + "[" + std::to_string(i) + "]");
}

// In seconds. Both limits lie far inside the range of float, so the casts after Number cannot
// overflow.
constexpr double kMaxTime = 3600;
constexpr double kMaxValue = 1e6;

void RequireObject(const json& v, const std::string& where) {
  if (!v.is_object()) Fail(where, "is " + DescribeKind(v) + ", expected an object");
}

// Refuses members outside `known`.
void OnlyMembers(const json& obj, std::initializer_list<std::string_view> known,
                 const std::string& where) {
  // Expects an object: items() on an array would present its indices as member names. The readers
  // therefore call RequireObject or test is_object first.
  for (const auto& [key, value] : obj.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      std::string list;
      for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(where, "unknown member " + Quoted(key) + " (expected " + list + ")");
    }
  }
}

// The pointer leads into `obj` and lives only as long as the document. A member written as null
// still gives a non-null pointer, so it goes on to the type checks and is refused there, not
// treated as left out.
const json* Member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// The reference points into `obj`, like the pointer from Member, and no copy is made.
const json& RequireMember(const json& obj, const char* key, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) Fail(where, "missing " + Quoted(key));
  return *v;
}

double Number(const json& v, const std::string& where, double limit) {
  if (!v.is_number()) Fail(where, "is " + DescribeKind(v) + ", expected a number");
  const double d = v.get<double>();
  // The limit applies to both signs and is itself allowed. The negated form also refuses NaN, for
  // which every ordered comparison is false.
  if (!(std::abs(d) <= limit)) Fail(where, "is out of range (at most " + Num(limit) + ")");
  return d;
}

// Number runs first, so -1 is reported as a negative time but -5000 as out of range.
float Time(const json& v, const std::string& where) {
  const double t = Number(v, where, kMaxTime);
  if (t < 0) Fail(where, "is " + Num(t) + ", expected a time >= 0");
  return static_cast<float>(t);
}

// Used where an empty string would have no meaning. A track's "node" does not go through here,
// since an empty path is valid there.
std::string NonEmptyString(const json& v, const std::string& where) {
  if (!v.is_string()) Fail(where, "is " + DescribeKind(v) + ", expected a string");
  std::string s = v.get<std::string>();
  if (s.empty()) Fail(where, "is empty");
  return s;
}

// Numbers are not converted: 0 and 1 are refused.
bool Bool(const json& v, const std::string& where) {
  if (!v.is_boolean()) Fail(where, "is " + DescribeKind(v) + ", expected true or false");
  return v.get<bool>();
}

// The text is checked for its type and then dropped. ReadClip and ReadController call this, so a
// comment is accepted on an inline clip too, but not on a track, key, state or transition.
void CheckComment(const json& obj, const std::string& where) {
  if (const json* c = Member(obj, "comment"); c && !c->is_string()) {
    Fail(Join(where, "comment"), "is " + DescribeKind(*c) + ", expected a string");
  }
}

// Compares against AnimPropertyName, so the spelling is kept in one place. A new property has to
// be added to this list and to the message as well, or the reader refuses it.
AnimProperty ReadProperty(const json& v, const std::string& where) {
  const std::string name = NonEmptyString(v, where);
  for (AnimProperty p : {AnimProperty::Sprite, AnimProperty::Position, AnimProperty::Rotation,
                         AnimProperty::Scale}) {
    if (name == AnimPropertyName(p)) return p;
  }
  Fail(where, Quoted(name) + " is not a property (expected sprite, position, rotation or scale)");
}

// A key's value; returns how many components it holds.
int ReadValue(AnimProperty property, const json& v, const std::string& where, Vec3& out) {
  if (property == AnimProperty::Rotation) {
    // The angle goes into x, where Animator::WritePose looks for it.
    out = {static_cast<float>(Number(v, where, kMaxValue)), 0, 0};
    return 1;
  }
  // One number counts as three components, so it also sets z. A scale track that mixes 2 and [2,
  // 2] is therefore refused by ReadTrack: 3 components against 2.
  if (property == AnimProperty::Scale && v.is_number()) {
    const auto s = static_cast<float>(Number(v, where, kMaxValue));
    out = {s, s, s};
    return 3;
  }
  const char* expected =
      property == AnimProperty::Scale ? "[x, y], [x, y, z] or a number" : "[x, y] or [x, y, z]";
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    Fail(where, "is " +
                    (v.is_array() ? "an array of " + std::to_string(v.size()) : DescribeKind(v)) +
                    ", expected " + expected);
  }
  // A two-component value leaves z at 0 here. The returned count of 2 is what tells WritePose to
  // keep the node's own z.
  float c[3] = {0, 0, 0};
  for (std::size_t i = 0; i < v.size(); ++i) {
    c[i] = static_cast<float>(Number(v[i], where + "[" + std::to_string(i) + "]", kMaxValue));
  }
  out = {c[0], c[1], c[2]};
  return static_cast<int>(v.size());
}

// A sprite key: a whole sprite, or a frame of the key's or the track's sheet.
SpriteKey ReadSpriteKey(const json& k, const std::string& at, float time,
                        const std::string& trackSheet) {
  SpriteKey key;
  key.time = time;
  const json* sprite = Member(k, "sprite");
  const json* frame = Member(k, "frame");
  const json* sheet = Member(k, "sheet");
  // Only the key's own "sheet" conflicts with "sprite". A whole-sprite key inside a track that
  // names a sheet is accepted and ignores that sheet.
  if (sprite && (frame || sheet)) {
    Fail(at, "has \"sprite\" and a sheet frame; a key shows one or the other");
  }
  if (sprite) {
    key.sprite = NonEmptyString(*sprite, Join(at, "sprite"));
    return key;
  }
  if (!frame) Fail(at, "missing \"sprite\" (a sprite path) or \"frame\" (a sheet frame)");
  // The key's sheet wins over the track's. `trackSheet` is empty when the track names none, which
  // the next check catches.
  key.sheet = sheet ? NonEmptyString(*sheet, Join(at, "sheet")) : trackSheet;
  if (key.sheet.empty()) Fail(at, "has a \"frame\" but neither it nor its track names a \"sheet\"");
  // A string is always a frame name, even "3"; an index has to be a JSON integer, so 1.0 is
  // refused. The upper bound keeps the cast to int exact.
  if (frame->is_string()) {
    key.frameName = NonEmptyString(*frame, Join(at, "frame"));
  } else if (frame->is_number_integer() && frame->get<std::int64_t>() >= 0 &&
             frame->get<std::int64_t>() <= 1'000'000) {
    key.frameIndex = static_cast<int>(frame->get<std::int64_t>());
  } else {
    Fail(Join(at, "frame"),
         "is " + (frame->is_number_integer() ? "out of range" : DescribeKind(*frame)) +
             ", expected a frame name or an index from 0");
  }
  return key;
}

// The property is read first because it decides the rest: which members a key may have, whether
// "sheet" is allowed, and whether keys go into `sprites` or `keys`. Exactly one of the two lists
// is filled.
AnimTrack ReadTrack(const json& t, const std::string& where) {
  RequireObject(t, where);
  OnlyMembers(t, {"property", "node", "interpolation", "sheet", "keys"}, where);
  AnimTrack track;
  track.property = ReadProperty(RequireMember(t, "property", where), Join(where, "property"));
  const bool sprite = track.property == AnimProperty::Sprite;
  if (const json* node = Member(t, "node")) {
    if (!node->is_string())
      Fail(Join(where, "node"), "is " + DescribeKind(*node) + ", expected a string");
    // May be empty, which means the Animator's own node.
    track.node = node->get<std::string>();
  }
  if (const json* interp = Member(t, "interpolation")) {
    const std::string name = NonEmptyString(*interp, Join(where, "interpolation"));
    if (name == "step") {
      track.step = true;
    } else if (name != "linear") {
      // "linear" passes without a change for transform tracks because `step` is already false.
      Fail(Join(where, "interpolation"), Quoted(name) + " is not linear or step");
    } else if (sprite) {
      Fail(Join(where, "interpolation"), "a sprite track cannot be linear (frames are held)");
    }
  }
  if (sprite) track.step = true;
  std::string sheet;
  if (const json* v = Member(t, "sheet")) {
    if (!sprite) Fail(Join(where, "sheet"), "only a sprite track takes a sprite sheet");
    sheet = NonEmptyString(*v, Join(where, "sheet"));
  }

  const json& keys = RequireMember(t, "keys", where);
  if (!keys.is_array())
    Fail(Join(where, "keys"), "is " + DescribeKind(keys) + ", expected an array");
  // ReadClip relies on this when it takes the last key of each track without a check.
  if (keys.empty()) Fail(Join(where, "keys"), "is empty (a track needs at least one key)");
  float previous = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string at = Index(where, "keys", i);
    const json& k = keys[i];
    RequireObject(k, at);
    if (sprite) {
      OnlyMembers(k, {"time", "sprite", "sheet", "frame"}, at);
    } else {
      OnlyMembers(k, {"time", "value"}, at);
    }
    const float time = Time(RequireMember(k, "time", at), Join(at, "time"));
    // Equal times pass, since two keys at one time make a jump. The comparison is on the narrowed
    // floats, the same values that playback searches.
    if (i > 0 && time < previous) {
      Fail(Join(at, "time"), Num(time) + " s comes before the previous key's " + Num(previous) +
                                 " s (keys go in time order)");
    }
    previous = time;
    if (sprite) {
      track.sprites.push_back(ReadSpriteKey(k, at, time, sheet));
    } else {
      Vec3 value;
      const int n =
          ReadValue(track.property, RequireMember(k, "value", at), Join(at, "value"), value);
      // The first key fixes the count for the track. With [0, 0] first, a later [0, 0, 1] is
      // refused, so WritePose can decide about z once per track.
      if (i == 0) {
        track.components = n;
      } else if (n != track.components) {
        Fail(Join(at, "value"), "has " + std::to_string(n) + " components, the track's first key " +
                                    std::to_string(track.components));
      }
      track.keys.push_back({time, value});
    }
  }
  return track;
}

// `where` is empty for a clip file and names the state for an inline clip, so the same code serves
// both. `latest` collects the highest time over all tracks and events, and then either checks the
// given length or becomes the length.
AnimClip ReadClip(const json& doc, std::string file, const std::string& where) {
  if (where.empty() && !doc.is_object())
    Fail("", "the file holds " + DescribeKind(doc) + ", expected a clip object");
  RequireObject(doc, where);
  OnlyMembers(doc, {"length", "loop", "tracks", "events", "comment"}, where);
  CheckComment(doc, where);
  AnimClip clip;
  clip.file = std::move(file);
  float latest = 0;
  if (const json* tracks = Member(doc, "tracks")) {
    if (!tracks->is_array())
      Fail(Join(where, "tracks"), "is " + DescribeKind(*tracks) + ", expected an array");
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      clip.tracks.push_back(ReadTrack((*tracks)[i], Index(where, "tracks", i)));
      const AnimTrack& t = clip.tracks.back();
      // Keys are in time order, so the last one is the latest. The empty list tells which of the
      // two the track uses.
      latest = std::max(latest, t.sprites.empty() ? t.keys.back().time : t.sprites.back().time);
    }
  }
  if (const json* events = Member(doc, "events")) {
    if (!events->is_array())
      Fail(Join(where, "events"), "is " + DescribeKind(*events) + ", expected an array");
    for (std::size_t i = 0; i < events->size(); ++i) {
      const std::string at = Index(where, "events", i);
      const json& e = (*events)[i];
      RequireObject(e, at);
      OnlyMembers(e, {"time", "call"}, at);
      AnimEvent event;
      event.time = Time(RequireMember(e, "time", at), Join(at, "time"));
      event.call = NonEmptyString(RequireMember(e, "call", at), Join(at, "call"));
      latest = std::max(latest, event.time);
      clip.events.push_back(std::move(event));
    }
    // Events may be written in any order, unlike keys. Animator::Advance walks them with a single
    // index and needs them sorted; the stable sort keeps the written order at equal times.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  }
  if (const json* length = Member(doc, "length")) {
    clip.length = Time(*length, Join(where, "length"));
    // A key or event exactly at the end is fine: length 0.25 with an event at 0.25 passes, with
    // one at 0.3 it is refused.
    if (latest > clip.length) {
      Fail(Join(where, "length"),
           Num(clip.length) + " s is shorter than the latest key or event (" + Num(latest) + " s)");
    }
  } else {
    clip.length = latest;
  }
  if (const json* loop = Member(doc, "loop")) clip.loop = Bool(*loop, Join(where, "loop"));
  // A looping clip without length would use up no time per pass, and Advance would go round it
  // until its pass limit. This also overrides an explicit "loop": true.
  if (clip.length <= 0) clip.loop = false;
  return clip;
}

// Adds the name to the index, as in states[2] "reload", once the name is known.
std::string StatePlace(std::size_t i, const std::string& name) {
  return "states[" + std::to_string(i) + "] " + Quoted(name);
}

// Looks only among the states already in `c`, so all of them must have been read. Without
// `allowAny`, "*" ends as an unknown state, because ReadController lets no state take that name.
int StateIndex(const AnimController& c, const json& v, const std::string& where, bool allowAny) {
  const std::string name = NonEmptyString(v, where);
  if (allowAny && name == "*") return AnimTransition::kAnyState;
  const int index = c.FindState(name);
  if (index < 0) Fail(where, "there is no state " + Quoted(name));
  return index;
}

AnimController ReadController(const json& doc, const std::string& file) {
  if (!doc.is_object())
    Fail("", "the file holds " + DescribeKind(doc) + ", expected a controller object");
  OnlyMembers(doc, {"parameters", "states", "default", "transitions", "comment"}, "");
  CheckComment(doc, "");
  AnimController c;
  c.file = file;

  if (const json* params = Member(doc, "parameters")) {
    if (!params->is_array())
      Fail("parameters", "is " + DescribeKind(*params) + ", expected an array of names");
    for (std::size_t i = 0; i < params->size(); ++i) {
      const std::string at = Index("", "parameters", i);
      std::string name = NonEmptyString((*params)[i], at);
      // `c` already holds the names read so far, so the second of two equal names is the one
      // reported.
      if (c.FindParameter(name) >= 0) Fail(at, Quoted(name) + " is declared twice");
      c.parameters.push_back({std::move(name)});
    }
  }

  const json& states = RequireMember(doc, "states", "");
  if (!states.is_array()) Fail("states", "is " + DescribeKind(states) + ", expected an array");
  if (states.empty()) Fail("states", "is empty (a controller needs at least one state)");
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string at = Index("", "states", i);
    const json& s = states[i];
    RequireObject(s, at);
    OnlyMembers(s, {"name", "clip", "speed"}, at);
    AnimState state;
    state.name = NonEmptyString(RequireMember(s, "name", at), Join(at, "name"));
    const std::string here = StatePlace(i, state.name);
    if (state.name == "*") Fail(here, "\"*\" stands for any state and cannot name one");
    if (c.FindState(state.name) >= 0) Fail(here, "a state of that name comes earlier");
    // The three forms of a state differ in what they leave behind: a path sets clipPath and leaves
    // `clip` null, an inline object is read at once, and no clip at all gives an empty clip.
    if (const json* clip = Member(s, "clip")) {
      if (clip->is_string()) {
        state.clipPath = NonEmptyString(*clip, here + ".clip");
      } else if (clip->is_object()) {
        // The clip's file name becomes the controller file plus the state's place, so messages
        // during playback can point to it.
        state.clip =
            std::make_shared<const AnimClip>(ReadClip(*clip, file + " " + here, here + ".clip"));
      } else {
        Fail(here + ".clip",
             "is " + DescribeKind(*clip) + ", expected a clip path or a clip object");
      }
    } else {
      auto empty = std::make_shared<AnimClip>();
      empty->file = file + " " + here;
      state.clip = std::move(empty);
    }
    if (const json* speed = Member(s, "speed")) {
      // Zero is allowed and holds the clip at its current time.
      const double v = Number(*speed, here + ".speed", 100);
      if (v < 0) Fail(here + ".speed", "is negative (clips do not play backwards)");
      state.speed = static_cast<float>(v);
    }
    c.states.push_back(std::move(state));
  }

  // Left out, defaultState stays 0, the first state; the list was checked not to be empty.
  if (const json* def = Member(doc, "default"))
    c.defaultState = StateIndex(c, *def, "default", false);

  if (const json* transitions = Member(doc, "transitions")) {
    if (!transitions->is_array())
      Fail("transitions", "is " + DescribeKind(*transitions) + ", expected an array");
    for (std::size_t i = 0; i < transitions->size(); ++i) {
      const std::string at = Index("", "transitions", i);
      const json& t = (*transitions)[i];
      RequireObject(t, at);
      OnlyMembers(t, {"from", "to", "when", "atEnd"}, at);
      AnimTransition tr;
      // "*" is accepted for the source only; the target has to be a real state.
      tr.from = StateIndex(c, RequireMember(t, "from", at), Join(at, "from"), true);
      tr.to = StateIndex(c, RequireMember(t, "to", at), Join(at, "to"), false);
      if (const json* atEnd = Member(t, "atEnd")) tr.atEnd = Bool(*atEnd, Join(at, "atEnd"));
      if (const json* when = Member(t, "when")) {
        const std::string w = Join(at, "when");
        RequireObject(*when, w);
        // Refused even beside "atEnd": true, so an empty condition list can only come from leaving
        // "when" out.
        if (when->empty()) Fail(w, "is empty (leave it out for a transition at the end only)");
        // Object members have distinct names, so a transition holds at most one condition per
        // parameter.
        for (const auto& [name, value] : when->items()) {
          const std::string place = w + "." + name;
          const int p = c.FindParameter(name);
          if (p < 0) Fail(place, "there is no parameter " + Quoted(name));
          tr.conditions.push_back({p, Bool(value, place)});
        }
      }
      if (tr.conditions.empty() && !tr.atEnd) {
        Fail(at, "has neither \"when\" nor \"atEnd\": true, so it would be taken at once, always");
      }
      c.transitions.push_back(std::move(tr));
    }
  }
  return c;
}

// Syntax errors and content errors are caught apart, because only the first carry the library's
// prefix to strip. The readers copy what they keep, so the result does not depend on `doc` after
// the return.
template <class T, class Read>
AnimRead<T> Parse(std::string_view text, const std::string& file, Read read) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // nlohmann's text says "parse error at line L, column C: ..." after an id prefix.
    std::string what = e.what();
    if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    return AnimRead<T>::Fail(file + ": not valid JSON: " + what);
  }
  try {
    return AnimRead<T>::Ok(read(doc));
  } catch (const AnimError& e) {
    return AnimRead<T>::Fail(file + ": " + e.what());
  } catch (const json::exception& e) {
    return AnimRead<T>::Fail(file + ": " + e.what());
  }
}

}  // namespace

AnimRead<AnimClip> AnimReader::ParseClip(std::string_view text, std::string file) {
  // `file` is copied into the clip and not moved, because Parse still needs it for the message if
  // the reading fails.
  return Parse<AnimClip>(text, file, [&](const json& doc) { return ReadClip(doc, file, ""); });
}

AnimRead<AnimController> AnimReader::ParseController(std::string_view text, std::string file) {
  return Parse<AnimController>(text, file,
                               [&](const json& doc) { return ReadController(doc, file); });
}

}  // namespace platform
