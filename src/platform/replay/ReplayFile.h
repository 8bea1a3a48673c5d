#pragma once
// The replay file: what a run started from and every frame's step and input, so that the run
// can be played again exactly.
//
// Layout (little-endian throughout):
//   magic   "RAIDLINE-REPLAY\n" (16 bytes)
//   u32     format version (kVersion; a reader refuses any other)
//   header  u64 seed; u32 count, then that many (name, value) strings: the settings of the run
//           that change play (its flags, in the app's words); string: the preference store's
//           text at the start (strings are a u32 byte count and the bytes)
//   records one tag byte each:
//           'F' a frame: its step in seconds (f32), focus and device, then only what changed
//               since the frame before (a mask of groups, each group in full): held keys, this
//               frame's pressed and repeated keys, the mouse, the wheel, pad buttons, pad
//               sticks, triggers, output size, the frame's pointer events (each with its pointer
//               id, phase and position) and the frame's action state;
//           'H' a checkpoint: the number of frames run so far (u64) and a hash of the game's
//               state then (u64), which a replay compares with its own;
//           'E' the end: the number of frames (u64) and an FNV-1a 64 checksum of every byte of
//               the file before it (u64). Nothing may follow it.
//
// The reader takes nothing on trust: every count has a limit, every number must be finite and
// in its range, a file without its end was cut short, and a checksum that does not match means
// the file was changed after it was written. Each refusal says which and where (byte offset,
// frame), naming the file.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"

namespace platform {

struct ReplayHeader {
  std::uint64_t seed = 0;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string store;

  // The value of setting `name`, if the run had it.
  std::optional<std::string> Setting(std::string_view name) const;
  bool operator==(const ReplayHeader&) const = default;
};

struct ReplayFrame {
  float seconds = 0;  // the frame's unscaled step
  bool focused = true;
  Input::Snapshot input;
  ActionState actions;  // what the action map made of the input (checked when replaying)
};

struct ReplayCheckpoint {
  std::uint64_t frames = 0;  // frames run when it was taken
  std::uint64_t hash = 0;
  bool operator==(const ReplayCheckpoint&) const = default;
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayFrame> frames;
  std::vector<ReplayCheckpoint> checkpoints;  // in frame order
};

class ReplayFormat final {
 public:
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::string_view kMagic = "RAIDLINE-REPLAY\n";
  // Limits the reader holds a file to (far above anything a real run writes).
  static constexpr std::uint32_t kMaxSettings = 64;
  static constexpr std::uint32_t kMaxSettingBytes = 4096;
  static constexpr std::uint32_t kMaxStoreBytes = 4u * 1024u * 1024u;
  // A frame's pointer events (a long stall with a fast mouse makes many); more are not kept.
  static constexpr std::uint32_t kMaxPointerEvents = 65535;
  static constexpr float kMaxStep = 1.0f;  // seconds of one frame

  // The bytes of a whole file (what Writer writes, at once).
  static std::string Encode(const Replay& replay);
  // Reads a whole file's bytes. On a refusal returns nullopt and sets `error` to a sentence
  // naming `fileName` and what was wrong.
  static std::optional<Replay> Decode(std::string_view bytes, std::string_view fileName,
                                      std::string* error);
  // Reads the file at `path` (a file that cannot be read is refused the same way).
  static std::optional<Replay> ReadFile(const std::string& path, std::string* error);
};

// Writes a replay file as the run goes: the header at once, each frame as it ends, the end record
// on Close. Frames are buffered and reach the disk about once a second and on Close, so a
// recording costs no disk access in most frames. A file that was never closed lacks its end and
// is refused as cut short.
class ReplayWriter final {
 public:
  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // Creates (or replaces) `path`. False with `error` set when it cannot be written.
  bool Open(const std::string& path, const ReplayHeader& header, std::string* error);
  void Frame(const ReplayFrame& frame);
  void Checkpoint(const ReplayCheckpoint& checkpoint);
  // Writes the end and closes. False with `error` set when any write failed.
  bool Close(std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t Frames() const { return frames_; }

 private:
  void Put(std::string_view bytes);
  void Drain();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string buffer_;
  std::uint64_t checksum_ = 0;
  std::uint64_t frames_ = 0;
  ReplayFrame previous_;
  bool failed_ = false;
};

}  // namespace platform
