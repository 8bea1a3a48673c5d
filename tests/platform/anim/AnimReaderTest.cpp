// The clip and controller reader: what it reads from good files, and the refusals of bad ones,
// each naming the file and the place in it.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimReader.h"

namespace {

using platform::AnimClip;
using platform::AnimController;
using platform::AnimProperty;
using platform::AnimReader;
using platform::AnimTransition;
using platform::Vec3;

// Feeds JSON text straight to AnimReader, with no world, library or files, and checks the clip or
// controller that comes back. A parse returns either a value or an error text, so the tests assert
// which one they have before touching it. The first tests cover good input, including defaults,
// sorting and sampling between keys; the last two run tables of bad input and look for the place
// in each message. Sprites and clips named by path stay unresolved here, because the reader only
// records the names.
TEST(AnimReaderTest, ReadsAClip) {
  auto read = AnimReader::ParseClip(R"({
    "comment": "recoil",
    "loop": true,
    "tracks": [
      { "property": "sprite", "node": "Gun/Flash", "keys": [ { "time": 0, "sprite": "fx/0" }, { "time": 0.1, "sprite": "fx/1" } ] },
      { "property": "position", "interpolation": "step", "keys": [ { "time": 0, "value": [1, 2, 3] } ] },
      { "property": "rotation", "keys": [ { "time": 0.05, "value": -30 } ] },
      { "property": "scale", "keys": [ { "time": 0, "value": 2 }, { "time": 0.2, "value": [1, 0.5, 1] } ] }
    ],
    "events": [ { "time": 0.3, "call": "B" }, { "time": 0.1, "call": "A" }, { "time": 0.3, "call": "C" } ]
  })",
                                    "shot.clip.json");
  // Stops the test on a refusal, since value() may be read only after success; the error text is
  // printed to show why.
  ASSERT_TRUE(read) << read.error();
  const AnimClip& clip = read.value();
  EXPECT_EQ(clip.file, "shot.clip.json");
  EXPECT_FLOAT_EQ(clip.length, 0.3f);  // no "length": the latest key or event
  EXPECT_TRUE(clip.loop);
  ASSERT_EQ(clip.tracks.size(), 4u);
  EXPECT_EQ(clip.tracks[0].property, AnimProperty::Sprite);
  EXPECT_EQ(clip.tracks[0].node, "Gun/Flash");
  // A sprite track steps without asking for it, as there is nothing between two pictures to
  // interpolate.
  EXPECT_TRUE(clip.tracks[0].step);
  ASSERT_EQ(clip.tracks[0].sprites.size(), 2u);
  EXPECT_EQ(clip.tracks[0].sprites[1].sprite, "fx/1");
  // The reader stores the path only; the library fills in the frame later.
  EXPECT_EQ(clip.tracks[0].sprites[1].frame, nullptr);
  EXPECT_TRUE(clip.tracks[1].step);
  // The number of values written is kept with the track: 3 here, while a position given as [x, y]
  // has 2 and leaves z alone when played.
  EXPECT_EQ(clip.tracks[1].components, 3);
  EXPECT_EQ(clip.tracks[1].keys[0].value, Vec3(1, 2, 3));
  EXPECT_EQ(clip.tracks[2].components, 1);
  // A rotation is one number, stored in x of the key's value, although it turns the node about z.
  EXPECT_EQ(clip.tracks[2].keys[0].value.x, -30);
  // A scale given as one number is all three components.
  EXPECT_EQ(clip.tracks[3].components, 3);
  EXPECT_EQ(clip.tracks[3].keys[0].value, Vec3(2, 2, 2));
  // Events sorted by time, equal times in the written order.
  ASSERT_EQ(clip.events.size(), 3u);
  // Written as B at 0.3, A at 0.1, C at 0.3. Sorting gives A, B, C, and B must stay before C
  // because handlers run in this order.
  EXPECT_EQ(clip.events[0].call, "A");
  EXPECT_EQ(clip.events[1].call, "B");
  EXPECT_EQ(clip.events[2].call, "C");
}

TEST(AnimReaderTest, ReadsSheetFrames) {
  // The sheet on the track is a default for its keys. A key may name another sheet, or use
  // "sprite" and leave sheets out altogether.
  auto read = AnimReader::ParseClip(R"({ "tracks": [ { "property": "sprite", "sheet": "fx/a",
      "keys": [ { "time": 0, "frame": 3 }, { "time": 0.1, "frame": "hot" },
                { "time": 0.2, "sheet": "fx/b", "frame": 0 }, { "time": 0.3, "sprite": "fx/c" } ] } ] })",
                                    "sheet.clip.json");
  ASSERT_TRUE(read) << read.error();
  const auto& keys = read.value().tracks[0].sprites;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].sheet, "fx/a");
  // A frame is given by index or by name. With an index the name stays empty, which tells the two
  // forms apart.
  EXPECT_EQ(keys[0].frameIndex, 3);
  EXPECT_TRUE(keys[0].frameName.empty());
  EXPECT_EQ(keys[1].frameName, "hot");
  EXPECT_EQ(keys[2].sheet, "fx/b");  // the key's own sheet
  EXPECT_EQ(keys[2].frameIndex, 0);
  // The track's sheet must not be copied onto a key that names a whole sprite, or the key would be
  // taken for a sheet frame.
  EXPECT_FALSE(keys[3].FromSheet());
  EXPECT_EQ(keys[3].sprite, "fx/c");
}

TEST(AnimReaderTest, SamplesTracks) {
  auto read = AnimReader::ParseClip(R"({ "length": 2, "tracks": [
      { "property": "position", "keys": [ { "time": 0.5, "value": [0, 0] }, { "time": 1, "value": [2, 4] },
                                          { "time": 1, "value": [10, 10] }, { "time": 1.5, "value": [20, 10] } ] },
      { "property": "sprite", "keys": [ { "time": 0.5, "sprite": "a" }, { "time": 1, "sprite": "b" } ] } ] })",
                                    "s.clip.json");
  ASSERT_TRUE(read) << read.error();
  const auto& pos = read.value().tracks[0];
  EXPECT_EQ(pos.Sample(0), Vec3(0, 0, 0));      // before the first key: the first value
  // 0.75 is midway between the keys at 0.5 and 1, so (0, 0) and (2, 4) give (1, 2). The second key
  // at time 1 plays no part before that time.
  EXPECT_EQ(pos.Sample(0.75f), Vec3(1, 2, 0));  // halfway
  // At exactly 1 the later of the two keys wins, so the value goes from nearly (2, 4) to (10, 10)
  // with nothing in between.
  EXPECT_EQ(pos.Sample(1), Vec3(10, 10, 0));    // two keys at one time: a jump
  // Midway from (10, 10) at 1 to (20, 10) at 1.5.
  EXPECT_EQ(pos.Sample(1.25f), Vec3(15, 10, 0));
  EXPECT_EQ(pos.Sample(2), Vec3(20, 10, 0));  // after the last key: the last value
  const auto& sprite = read.value().tracks[1];
  // Time 0 is before the first key at 0.5, and the answer is still the first key, so a track
  // always has a sprite index to show.
  EXPECT_EQ(sprite.SpriteIndexAt(0), 0u);
  EXPECT_EQ(sprite.SpriteIndexAt(0.99f), 0u);
  // A key takes over at its own time, not just after it.
  EXPECT_EQ(sprite.SpriteIndexAt(1), 1u);
}

TEST(AnimReaderTest, AClipOfLengthZeroNeverLoops) {
  // The only key is at 0 and no length is given, so the length comes out as 0. A pass of length 0
  // uses up no time, so a loop of them could go round forever within one frame; the reader
  // therefore drops the flag although the file asks for it.
  auto read = AnimReader::ParseClip(R"({ "loop": true, "tracks": [ { "property": "rotation",
      "keys": [ { "time": 0, "value": 5 } ] } ] })",
                                    "pose.clip.json");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read.value().length, 0);
  EXPECT_FALSE(read.value().loop);
}

TEST(AnimReaderTest, ReadsAController) {
  auto read = AnimReader::ParseController(R"({
    "parameters": ["Fire", "Reload"],
    "default": "idle",
    "states": [
      { "name": "boot", "clip": "anim/boot" },
      { "name": "idle", "clip": { "length": 1, "loop": true }, "speed": 0.5 },
      { "name": "empty" }
    ],
    "transitions": [
      { "from": "idle", "to": "boot", "when": { "Fire": true, "Reload": false } },
      { "from": "*", "to": "empty", "atEnd": true, "when": { "Reload": true } }
    ]
  })",
                                          "w.controller.json");
  ASSERT_TRUE(read) << read.error();
  const AnimController& c = read.value();
  ASSERT_EQ(c.parameters.size(), 2u);
  EXPECT_EQ(c.FindParameter("Reload"), 1);
  // Names are matched with their case, and -1 means not found.
  EXPECT_EQ(c.FindParameter("reload"), -1);
  ASSERT_EQ(c.states.size(), 3u);
  // The default is kept as an index into states. It need not be the first state: "idle" is at 1.
  EXPECT_EQ(c.defaultState, 1);
  EXPECT_EQ(c.states[0].clipPath, "anim/boot");
  EXPECT_EQ(c.states[0].clip, nullptr);  // resolved by the library
  // A clip written inside the state is parsed with the controller, so it is there at once, unlike
  // the path in states[0].
  ASSERT_NE(c.states[1].clip, nullptr);
  // An inline clip has no file, so it is named by the controller file, the state's index and its
  // name. Later messages about the clip can then point to where it is written.
  EXPECT_EQ(c.states[1].clip->file, "w.controller.json states[1] \"idle\"");
  EXPECT_FLOAT_EQ(c.states[1].speed, 0.5f);
  // A state without a clip gets an empty clip of length 0 rather than null. Null is thus left to
  // mean a path still to be resolved.
  ASSERT_NE(c.states[2].clip, nullptr);
  EXPECT_EQ(c.states[2].clip->length, 0);
  ASSERT_EQ(c.transitions.size(), 2u);
  // State names become indices: from "idle" is 1, to "boot" is 0.
  EXPECT_EQ(c.transitions[0].from, 1);
  EXPECT_EQ(c.transitions[0].to, 0);
  // Both entries of "when" are kept, the one that asks for false as well, so Reload must be off
  // for this transition.
  ASSERT_EQ(c.transitions[0].conditions.size(), 2u);
  // "*" is not a state and has no index; it becomes a marker value, which is why a state may not
  // take that name.
  EXPECT_EQ(c.transitions[1].from, AnimTransition::kAnyState);
  EXPECT_TRUE(c.transitions[1].atEnd);
  EXPECT_EQ(c.FindState("empty"), 2);
}

// One row of the tables below: text that must be refused, and a piece of the message it must give.
struct Bad {
  const char* json;
  const char* where;  // the place and what, as the message must say it
};

TEST(AnimReaderTest, RefusesBadClipsNamingFileAndPlace) {
  // Rows are grouped by where the fault lies: the file as a whole, the track, its keys, then
  // events. Several mark the edge of a rule. Keys at 0.2 then 0.1 are refused, while equal times
  // are allowed and make a jump. Keys of one track must agree on their number of components, so
  // [0, 0] followed by [0, 0, 0] fails at the second. A given length may not be shorter than the
  // latest key or event, as with 0.1 against an event at 0.2.
  const Bad cases[] = {
      {"{", "bad.clip.json: not valid JSON"},
      {"[1]", "bad.clip.json: the file holds an array, expected a clip object"},
      {R"({ "lop": true })", "unknown member \"lop\""},
      {R"({ "loop": 1 })", "loop: is an integer, expected true or false"},
      {R"({ "tracks": {} })", "tracks: is an object, expected an array"},
      {R"({ "tracks": [ { "keys": [] } ] })", "tracks[0]: missing \"property\""},
      {R"({ "tracks": [ { "property": "colour", "keys": [ { "time": 0, "value": 1 } ] } ] })",
       "tracks[0].property: \"colour\" is not a property"},
      {R"({ "tracks": [ { "property": "position", "keys": [] } ] })", "tracks[0].keys: is empty"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": 0.2, "value": [0, 0] },
          { "time": 0.1, "value": [0, 0] } ] } ] })",
       "tracks[0].keys[1].time: 0.1 s comes before the previous key's 0.2 s"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": -1, "value": [0, 0] } ] } ] })",
       "tracks[0].keys[0].time: is -1, expected a time >= 0"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": 1e9, "value": [0, 0] } ] } ] })",
       "tracks[0].keys[0].time: is out of range"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": 0, "value": [0] } ] } ] })",
       "tracks[0].keys[0].value: is an array of 1, expected [x, y] or [x, y, z]"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": 0, "value": [0, "up"] } ] } ] })",
       "tracks[0].keys[0].value[1]: is a string, expected a number"},
      {R"({ "tracks": [ { "property": "position", "keys": [ { "time": 0, "value": [0, 0] },
          { "time": 1, "value": [0, 0, 0] } ] } ] })",
       "tracks[0].keys[1].value: has 3 components"},
      {R"({ "tracks": [ { "property": "rotation", "keys": [ { "time": 0, "value": [0, 0] } ] } ] })",
       "tracks[0].keys[0].value: is an array, expected a number"},
      {R"({ "tracks": [ { "property": "sprite", "keys": [ { "time": 0, "value": 1 } ] } ] })",
       "tracks[0].keys[0]: unknown member \"value\""},
      {R"({ "tracks": [ { "property": "sprite", "keys": [ { "time": 0, "sprite": "" } ] } ] })",
       "tracks[0].keys[0].sprite: is empty"},
      {R"({ "tracks": [ { "property": "sprite", "interpolation": "linear", "keys": [ { "time": 0, "sprite": "a" } ] } ] })",
       "tracks[0].interpolation: a sprite track cannot be linear"},
      {R"({ "tracks": [ { "property": "scale", "interpolation": "cubic", "keys": [ { "time": 0, "value": 1 } ] } ] })",
       "tracks[0].interpolation: \"cubic\" is not linear or step"},
      {R"({ "tracks": [ { "property": "sprite", "keys": [ { "time": 0, "frame": 1 } ] } ] })",
       "tracks[0].keys[0]: has a \"frame\" but neither it nor its track names a \"sheet\""},
      {R"({ "tracks": [ { "property": "sprite", "sheet": "s", "keys": [ { "time": 0, "frame": 1, "sprite": "a" } ] } ] })",
       "tracks[0].keys[0]: has \"sprite\" and a sheet frame"},
      {R"({ "tracks": [ { "property": "sprite", "sheet": "s", "keys": [ { "time": 0, "frame": -1 } ] } ] })",
       "tracks[0].keys[0].frame: is out of range, expected a frame name or an index from 0"},
      {R"({ "tracks": [ { "property": "sprite", "sheet": "s", "keys": [ { "time": 0, "frame": 1.5 } ] } ] })",
       "tracks[0].keys[0].frame: is a fractional number, expected a frame name or an index"},
      {R"({ "tracks": [ { "property": "sprite", "keys": [ { "time": 0 } ] } ] })",
       "tracks[0].keys[0]: missing \"sprite\" (a sprite path) or \"frame\" (a sheet frame)"},
      {R"({ "tracks": [ { "property": "scale", "sheet": "s", "keys": [ { "time": 0, "value": 1 } ] } ] })",
       "tracks[0].sheet: only a sprite track takes a sprite sheet"},
      {R"({ "length": 0.1, "events": [ { "time": 0.2, "call": "Late" } ] })",
       "length: 0.1 s is shorter than the latest key or event (0.2 s)"},
      {R"({ "events": [ { "time": 0.2, "call": "" } ] })", "events[0].call: is empty"},
      {R"({ "events": [ { "time": 0.2 } ] })", "events[0]: missing \"call\""},
      {R"({ "comment": 3 })", "comment: is an integer, expected a string"},
  };
  for (const Bad& c : cases) {
    // Adds the JSON of the row to each failure message, since the rows share the same lines below.
    SCOPED_TRACE(c.json);
    auto read = AnimReader::ParseClip(c.json, "bad.clip.json");
    // An accepted row ends the test here, because there is no error to read; the rows after it are
    // then not run.
    ASSERT_FALSE(read);
    // The file name must open the message. It is checked apart from the place, as most rows give
    // only the part after it.
    EXPECT_TRUE(read.error().starts_with("bad.clip.json: ")) << read.error();
    EXPECT_NE(read.error().find(c.where), std::string::npos) << read.error();
  }
}

TEST(AnimReaderTest, RefusesBadControllersNamingFileAndPlace) {
  // A state is named in messages by index and, once its name is known, by name too, as in
  // states[1] "idle". Without a name only the index is given. An inline clip's fault carries the
  // whole way down, from the state through .clip to the track and key. A transition must name both
  // ends and have a reason to be taken: neither "when" nor "atEnd" is refused, and so is an empty
  // "when", which would hold at any time.
  const Bad cases[] = {
      {"", "bad.controller.json: not valid JSON"},
      {R"("states")", "the file holds a string, expected a controller object"},
      {R"({ })", "missing \"states\""},
      {R"({ "states": [] })", "states: is empty"},
      {R"({ "states": [ { "clip": "a" } ] })", "states[0]: missing \"name\""},
      {R"({ "states": [ { "name": "a", "loop": true } ] })", "states[0]: unknown member \"loop\""},
      {R"({ "states": [ { "name": "idle" }, { "name": "idle" } ] })",
       "states[1] \"idle\": a state of that name comes earlier"},
      {R"({ "states": [ { "name": "*" } ] })", "states[0] \"*\": \"*\" stands for any state"},
      {R"({ "states": [ { "name": "a", "clip": 3 } ] })",
       "states[0] \"a\".clip: is an integer, expected a clip path or a clip object"},
      {R"({ "states": [ { "name": "a", "clip": { "tracks": [ { "property": "position",
          "keys": [ { "time": 0, "value": 1 } ] } ] } } ] })",
       "states[0] \"a\".clip.tracks[0].keys[0].value: is an integer"},
      {R"({ "states": [ { "name": "a", "speed": -1 } ] })", "states[0] \"a\".speed: is negative"},
      {R"({ "states": [ { "name": "a" } ], "default": "b" })", "default: there is no state \"b\""},
      {R"({ "parameters": ["X", "X"], "states": [ { "name": "a" } ] })",
       "parameters[1]: \"X\" is declared twice"},
      {R"({ "parameters": [1], "states": [ { "name": "a" } ] })",
       "parameters[0]: is an integer, expected a string"},
      {R"({ "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "nowhere", "atEnd": true } ] })",
       "transitions[0].to: there is no state \"nowhere\""},
      {R"({ "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "a", "when": { "Nope": true } } ] })",
       "transitions[0].when.Nope: there is no parameter \"Nope\""},
      {R"({ "parameters": ["X"], "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "a", "when": { "X": 1 } } ] })",
       "transitions[0].when.X: is an integer, expected true or false"},
      {R"({ "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "a" } ] })",
       "transitions[0]: has neither \"when\" nor \"atEnd\""},
      {R"({ "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "a", "when": {} } ] })",
       "transitions[0].when: is empty"},
      {R"({ "states": [ { "name": "a" } ], "transitions": [ { "to": "a", "atEnd": true } ] })",
       "transitions[0]: missing \"from\""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = AnimReader::ParseController(c.json, "bad.controller.json");
    // Read the error only after this has held, as with clips above.
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().starts_with("bad.controller.json: ")) << read.error();
    // Searched for anywhere in the message, so a row need not repeat the file name or the full
    // wording.
    EXPECT_NE(read.error().find(c.where), std::string::npos) << read.error();
  }
}

}  // namespace
