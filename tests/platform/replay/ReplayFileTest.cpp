/*
 * Checks that a replay recording comes back unchanged from its encoded form, and that bad input is
 * refused with a message naming the file and the problem. Sample builds one fixed recording of 40
 * frames. The decoding tests encode it in memory, then decode it whole, cut, with bytes altered,
 * or with one frame holding an impossible value. The writer test streams the same recording to a
 * temporary file and expects the very bytes Encode gives. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/replay/ReplayFile.h"

using namespace platform;

namespace {

// A recording with something in every group of a frame, and groups that change and stay.
Replay Sample() {
  Replay r;
  // Needs more than 32 bits, so a seed cut to half its width would not compare equal.
  r.header.seed = 0x1234567890abcdefull;
  r.header.settings = {{"channel", "overseas"}, {"window", "1280x720"}, {"test-arena", "1"}};
  // The damage test searches the encoded bytes for "120" and for the closing brace with its
  // newline, so both must first occur here. The "1280x720" setting does not contain "120".
  r.header.store = "{\n  \"coinNum\": 120,\n  \"name\": \"悟空\"\n}\n";
  for (int i = 0; i < 40; ++i) {
    ReplayFrame f;
    f.seconds = i == 7 ? 0.05f : 1.0f / 60;
    f.focused = i < 20 || i > 25;
    Input::Snapshot& s = f.input;
    s.lastDevice = i < 10 ? InputDevice::Touch : InputDevice::MouseKeyboard;
    // The pad connects at frame 31, the stick moves at 32, X goes down at 33 and the trigger at
    // 35, so these changes fall on separate frames.
    s.padConnected = i > 30;
    if (i >= 3 && i < 12) s.keyHeld[static_cast<int>(Key::W)] = true;
    if (i == 3) s.keyPressed[static_cast<int>(Key::W)] = true;
    if (i == 5) s.keyRepeated[static_cast<int>(Key::Down)] = true;
    s.mousePosition = {static_cast<float>(i) * 3.5f, 200};
    s.mouseHeld[0] = i > 15 && i < 18;
    s.mousePressed[0] = i == 16;
    s.wheel = i == 9 ? -1.0f : 0.0f;
    s.padHeld[static_cast<int>(PadButton::X)] = i == 33;
    s.padPressed[static_cast<int>(PadButton::X)] = i == 33;
    s.padLeft = {i > 31 ? 0.5f : 0.0f, -0.25f};
    s.triggers = {0, i > 34 ? 0.8f : 0.0f};
    s.triggerPressed[1] = i == 35;
    s.screenSize = i < 30 ? Vec2{1280, 720} : Vec2{1920, 1080};
    // Pointer 4 goes down, moves and lifts over frames 2 to 4. Pointer 0 joins in frame 3, giving
    // that frame two events whose order must survive, and is cancelled at 21, just after focus is
    // lost at 20.
    if (i == 2) s.events.push_back({4, PointerPhase::Down, {100, 900}, false});
    if (i == 3) {
      s.events.push_back({4, PointerPhase::Move, {120, 880}, false});
      s.events.push_back({0, PointerPhase::Down, {1700, 900}, false});
    }
    if (i == 4) s.events.push_back({4, PointerPhase::Up, {120, 880}, false});
    if (i == 21) s.events.push_back({0, PointerPhase::Cancel, {}, false});
    // Matches the mouse position of frame 16: 16 * 3.5 = 56.
    if (i == 16) s.events.push_back({Input::kMousePointer, PointerPhase::Down, {56, 200}, true});
    f.actions.held = i >= 3 && i < 12 ? ActionState::Bit(Action::Move) : 0;
    f.actions.pressed = i == 3 ? ActionState::Bit(Action::Move) : 0;
    f.actions.move = i >= 3 && i < 12 ? Vec2{0, 1} : Vec2{};
    f.actions.aim = {0.6f, -0.8f};
    r.frames.push_back(f);
  }
  // Each checkpoint's first number counts the frames before it: 0 stands ahead of the first frame,
  // 40 after the last.
  r.checkpoints = {{0, 11}, {20, 0xfeedull}, {40, 0xbeefull}};
  return r;
}

void ExpectSame(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.header, b.header);
  EXPECT_EQ(a.checkpoints, b.checkpoints);
  // Stops here on a length mismatch, since the loop indexes both lists by the length of a.
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    const ReplayFrame& x = a.frames[i];
    const ReplayFrame& y = b.frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    // Exact comparison, with no tolerance: a step such as 1/60 must come back as the same float.
    EXPECT_EQ(x.seconds, y.seconds);
    EXPECT_EQ(x.focused, y.focused);
    EXPECT_TRUE(x.actions == y.actions);
    EXPECT_EQ(x.input.keyHeld, y.input.keyHeld);
    EXPECT_EQ(x.input.keyPressed, y.input.keyPressed);
    EXPECT_EQ(x.input.keyRepeated, y.input.keyRepeated);
    EXPECT_EQ(x.input.mouseHeld, y.input.mouseHeld);
    EXPECT_EQ(x.input.mousePressed, y.input.mousePressed);
    EXPECT_TRUE(x.input.mousePosition == y.input.mousePosition);
    EXPECT_EQ(x.input.wheel, y.input.wheel);
    EXPECT_EQ(x.input.padHeld, y.input.padHeld);
    EXPECT_EQ(x.input.padPressed, y.input.padPressed);
    EXPECT_TRUE(x.input.padLeft == y.input.padLeft);
    EXPECT_TRUE(x.input.padRight == y.input.padRight);
    EXPECT_EQ(x.input.triggers, y.input.triggers);
    EXPECT_EQ(x.input.triggerPressed, y.input.triggerPressed);
    EXPECT_TRUE(x.input.screenSize == y.input.screenSize);
    EXPECT_EQ(x.input.padConnected, y.input.padConnected);
    EXPECT_EQ(x.input.lastDevice, y.input.lastDevice);
    ASSERT_EQ(x.input.events.size(), y.input.events.size());
    for (std::size_t e = 0; e < x.input.events.size(); ++e) {
      EXPECT_EQ(x.input.events[e].id, y.input.events[e].id);
      EXPECT_EQ(x.input.events[e].phase, y.input.events[e].phase);
      EXPECT_TRUE(x.input.events[e].position == y.input.events[e].position);
      EXPECT_EQ(x.input.events[e].fromMouse, y.input.events[e].fromMouse);
    }
  }
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  const Replay r = Sample();
  std::string error;
  const auto back = ReplayFormat::Decode(ReplayFormat::Encode(r), "sample.rpl", &error);
  ASSERT_TRUE(back) << error;
  ExpectSame(r, *back);
}

TEST(ReplayFile, TheWriterWritesWhatEncodeDoes) {
  const Replay r = Sample();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("replay-writer-" + std::to_string(::getpid()));
  ReplayWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path.string(), r.header, &error)) << error;
  std::size_t next = 0;
  // Writes the checkpoints due once that many frames are out. next carries over between calls, so
  // each is written once, and the list must be sorted by frame count. The one at 20 follows the
  // frame with index 19.
  auto checkpoints = [&](std::uint64_t frames) {
    while (next < r.checkpoints.size() && r.checkpoints[next].frames <= frames) {
      writer.Checkpoint(r.checkpoints[next++]);
    }
  };
  checkpoints(0);
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    writer.Frame(r.frames[i]);
    checkpoints(i + 1);
  }
  // The file is read back only after Close has reported success.
  ASSERT_TRUE(writer.Close(&error)) << error;
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  EXPECT_EQ(bytes, ReplayFormat::Encode(r));
  // Idle frames cost a few bytes each: only what changed is written.
  Replay idle;
  idle.frames.resize(3600);
  for (ReplayFrame& f : idle.frames) f.seconds = 1.0f / 60;
  // 3600 frames are one minute at 60 a second; the limit of 32400 bytes covers the header as well.
  EXPECT_LT(ReplayFormat::Encode(idle).size(), 3600u * 9u);
}

TEST(ReplayFile, EveryCutIsRefusedAsCutShort) {
  const std::string bytes = ReplayFormat::Encode(Sample());
  // Tries each length up to one byte short of the whole. The shortest inputs are left out because
  // they need not get this message: the empty one is reported as not being a replay file.
  for (std::size_t size = ReplayFormat::kMagic.size() + 4; size < bytes.size(); ++size) {
    std::string error;
    EXPECT_FALSE(ReplayFormat::Decode(bytes.substr(0, size), "cut.rpl", &error)) << size;
    EXPECT_NE(error.find("cut.rpl is cut short"), std::string::npos) << size << ": " << error;
  }
}

TEST(ReplayFile, DamageAndOtherFilesAreRefusedWithWhatIsWrong) {
  const std::string good = ReplayFormat::Encode(Sample());
  // Returns a copy with one byte replaced, leaving good intact for the other cases. The length
  // stays the same, and at must lie inside the data.
  auto with = [&](std::size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  const std::size_t afterMagic = ReplayFormat::kMagic.size();
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Each edit aims at one check. The version starts right after the magic, so 2 or 0 there changes
  // only the version. "120" becomes "920", which still parses and fails only on the checksum. Two
  // bytes past the brace the store has ended, so 'Z' lands where a record's kind is read.
  const Case cases[] = {
      {"empty", "", "is not a replay file"},
      {"another_file", "{\"coinNum\": 3}", "is not a replay file"},
      {"newer_version", with(afterMagic, 2),
       "format version 2; this build of the game reads "
       "version 1"},
      {"version_zero", with(afterMagic, 0), "format version 0"},
      // A setting's name edited by hand: the structure holds, the checksum does not.
      {"hand_edited_setting", with(good.find("overseas"), 'O'),
       "was changed after it was recorded"},
      {"hand_edited_store", with(good.find("120"), '9'), "was changed after it was recorded"},
      {"trailing_bytes", good + "x", "bytes follow its end"},
      {"unknown_record", with(good.find("}\n") + 2, 'Z'), "unknown kind"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReplayFormat::Decode(c.bytes, "bad.rpl", &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("bad.rpl"), std::string::npos) << c.name << ": " << error;
  }
}

// The odd value is set before encoding, so the bytes are well formed and it is the decoder's check
// of the values that must refuse them.
TEST(ReplayFile, FramesWithValuesNoDeviceGivesAreRefused) {
  struct Case {
    const char* name;
    void (*edit)(ReplayFrame&);
  };
  const Case cases[] = {
      {"endless_step", [](ReplayFrame& f) { f.seconds = 5; }},
      {"negative_step", [](ReplayFrame& f) { f.seconds = -0.1f; }},
      {"stick_past_its_end",
       [](ReplayFrame& f) {
         f.input.padLeft = {3, 0};
       }},
      {"trigger_past_its_end",
       [](ReplayFrame& f) {
         f.input.triggers = {0, 2};
       }},
      {"no_output",
       [](ReplayFrame& f) {
         f.input.screenSize = {0, 0};
       }},
      {"not_a_number",
       [](ReplayFrame& f) {
         f.input.mousePosition = {std::nanf(""), 0};
       }},
      {"action_past_the_last", [](ReplayFrame& f) { f.actions.held = 1u << 20; }},
      {"unknown_pointer_phase",
       [](ReplayFrame& f) {
         f.input.events.push_back({1, static_cast<PointerPhase>(9), {}, false});
       }},
  };
  for (const Case& c : cases) {
    Replay r = Sample();
    // Index 12 is the thirteenth frame; messages count from 1, hence "(frame 13)" below.
    c.edit(r.frames[12]);
    std::string error;
    EXPECT_FALSE(ReplayFormat::Decode(ReplayFormat::Encode(r), "odd.rpl", &error)) << c.name;
    EXPECT_NE(error.find("odd.rpl is damaged at byte"), std::string::npos)
        << c.name << ": " << error;
    EXPECT_NE(error.find("(frame 13)"), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ReplayFile, AFileThatIsNotThereIsSaidSo) {
  std::string error;
  EXPECT_FALSE(ReplayFormat::ReadFile("/nonexistent/raid.rpl", &error));
  EXPECT_NE(error.find("/nonexistent/raid.rpl cannot be opened"), std::string::npos) << error;
}

}  // namespace
