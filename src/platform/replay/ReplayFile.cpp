/*
 * Turns a recorded run into bytes and back, either whole in memory or piece by piece while the run
 * goes on. Both ways of writing use the same encoders and the same running hash. A frame is stored
 * as its difference from the one before, so writer and reader must start from the same default
 * frame and take frames in order. Reading goes through one cursor that keeps its first error and
 * then yields zeros, so several values can be read before one failure test. A file is accepted
 * only if its end record agrees with the frames and bytes before it.
 */
#include "platform/replay/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Folds bytes into a running hash. The result can be passed back in as the start for the next
// piece: hashing "ab" and then "c" equals hashing "abc" at once. ReplayWriter relies on this to
// reach the same checksum as Encode. The cast to unsigned char keeps bytes from 128 up from being
// sign-extended where char is signed.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return hash;
}

// The groups of a frame record, in the order they are written.
enum Group : unsigned {
  kKeyHeld,
  kKeyPressed,
  kKeyRepeated,
  kMouse,
  kWheel,
  kPadButtons,
  kPadSticks,
  kTriggers,
  kScreen,
  kPointers,
  kActions,
  kGroupCount,
};
// A group's enumerator value is its bit in the frame mask, so reordering the enumerators changes
// the meaning of files already written. A frame where the wheel (4) and the output size (8)
// changed has the mask 16 + 256 = 272. The mask has 16 bits, which limits how many groups there
// can be.
constexpr std::uint16_t Bit(Group g) {
  return static_cast<std::uint16_t>(1u << g);
}

// Appends values to a string it refers to but does not own; the string must outlive it. Integers
// go out lowest byte first by shifting, so the bytes do not depend on the machine: U16(0x1234)
// appends 0x34, then 0x12.
class Out final {
 public:
  explicit Out(std::string& s) : s_(s) {}
  void U8(std::uint8_t v) { s_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Stores the exact bit pattern, so a float comes back unchanged, without the rounding of a text
  // form.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Str(std::string_view v) {
    U32(static_cast<std::uint32_t>(v.size()));
    s_.append(v);
  }

 private:
  std::string& s_;
};

// Packs flags into an integer with element 0 in the lowest bit: {true, false, true} gives 5. N
// must not exceed 32, and callers narrow the result to the 8 or 16 bits they write, so the array
// must fit that width too. ReadBits is the inverse.
template <std::size_t N>
std::uint32_t Bits(const std::array<bool, N>& a) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < N; ++i) bits |= a[i] ? (1u << i) : 0u;
  return bits;
}

// Writes the number of set keys and then their indices in rising order, two bytes each. With keys
// 4 and 7 down that is 2, 4, 7, or six bytes. The count must come first because ReadKeyList uses
// it to know where the list stops.
template <std::size_t N>
void KeyList(Out& out, const std::array<bool, N>& keys) {
  std::uint16_t count = 0;
  for (bool k : keys) count = static_cast<std::uint16_t>(count + (k ? 1 : 0));
  out.U16(count);
  for (std::size_t i = 0; i < N; ++i) {
    if (keys[i]) out.U16(static_cast<std::uint16_t>(i));
  }
}

// Order matters here: the same events in another order count as a change and are written again.
bool SameEvents(const std::vector<PointerEvent>& a, const std::vector<PointerEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].phase != b[i].phase || !(a[i].position == b[i].position) ||
        a[i].fromMouse != b[i].fromMouse) {
      return false;
    }
  }
  return true;
}

// Bit 0 is focus, bit 1 the pad connection, and the last device starts at bit 2. Focused with a
// pad connected and device 2 gives 1 + 2 + 8 = 11. ReadFrame takes the byte apart the same way, so
// both must change together.
std::uint8_t FrameFlags(const ReplayFrame& f) {
  return static_cast<std::uint8_t>((f.focused ? 1u : 0u) | (f.input.padConnected ? 2u : 0u) |
                                   (static_cast<unsigned>(f.input.lastDevice) << 2));
}

// Works in two passes: first compares every group with the previous frame to build the mask, then
// writes the marked groups. The second pass must keep the order and widths that ReadFrame expects,
// since nothing in the bytes separates one group from the next.
void EncodeFrame(std::string& s, const ReplayFrame& f, const ReplayFrame& prev) {
  Out out(s);
  const Input::Snapshot& in = f.input;
  const Input::Snapshot& was = prev.input;
  std::uint16_t mask = 0;
  if (in.keyHeld != was.keyHeld) mask |= Bit(kKeyHeld);
  if (in.keyPressed != was.keyPressed) mask |= Bit(kKeyPressed);
  if (in.keyRepeated != was.keyRepeated) mask |= Bit(kKeyRepeated);
  if (in.mouseHeld != was.mouseHeld || in.mousePressed != was.mousePressed ||
      !(in.mousePosition == was.mousePosition)) {
    mask |= Bit(kMouse);
  }
  // Compares bit patterns rather than values, so a change between 0 and -0 is recorded, and a NaN
  // with unchanged bits does not count as a change.
  if (std::bit_cast<std::uint32_t>(in.wheel) != std::bit_cast<std::uint32_t>(was.wheel)) {
    mask |= Bit(kWheel);
  }
  if (in.padHeld != was.padHeld || in.padPressed != was.padPressed) mask |= Bit(kPadButtons);
  if (!(in.padLeft == was.padLeft) || !(in.padRight == was.padRight)) mask |= Bit(kPadSticks);
  if (in.triggers != was.triggers || in.triggerPressed != was.triggerPressed) {
    mask |= Bit(kTriggers);
  }
  if (!(in.screenSize == was.screenSize)) mask |= Bit(kScreen);
  if (!SameEvents(in.events, was.events)) mask |= Bit(kPointers);
  if (!(f.actions == prev.actions)) mask |= Bit(kActions);

  // Tag, step, flags and mask are written for every frame, so one in which no group changed takes
  // 1 + 4 + 1 + 2 = 8 bytes.
  out.U8('F');
  out.F32(f.seconds);
  out.U8(FrameFlags(f));
  out.U16(mask);
  if (mask & Bit(kKeyHeld)) KeyList(out, in.keyHeld);
  if (mask & Bit(kKeyPressed)) KeyList(out, in.keyPressed);
  if (mask & Bit(kKeyRepeated)) KeyList(out, in.keyRepeated);
  if (mask & Bit(kMouse)) {
    out.U8(static_cast<std::uint8_t>(Bits(in.mouseHeld)));
    out.U8(static_cast<std::uint8_t>(Bits(in.mousePressed)));
    out.F32(in.mousePosition.x);
    out.F32(in.mousePosition.y);
  }
  if (mask & Bit(kWheel)) out.F32(in.wheel);
  if (mask & Bit(kPadButtons)) {
    out.U16(static_cast<std::uint16_t>(Bits(in.padHeld)));
    out.U16(static_cast<std::uint16_t>(Bits(in.padPressed)));
  }
  if (mask & Bit(kPadSticks)) {
    out.F32(in.padLeft.x);
    out.F32(in.padLeft.y);
    out.F32(in.padRight.x);
    out.F32(in.padRight.y);
  }
  if (mask & Bit(kTriggers)) {
    out.F32(in.triggers[0]);
    out.F32(in.triggers[1]);
    out.U8(static_cast<std::uint8_t>(Bits(in.triggerPressed)));
  }
  if (mask & Bit(kScreen)) {
    out.F32(in.screenSize.x);
    out.F32(in.screenSize.y);
  }
  if (mask & Bit(kPointers)) {
    // The cap is the largest number the 16-bit count can hold. Without it, 65536 events would be
    // counted as 0 and the event bytes after it would be read as something else.
    const std::size_t count =
        std::min<std::size_t>(in.events.size(), ReplayFormat::kMaxPointerEvents);
    out.U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const PointerEvent& e = in.events[i];
      out.U32(static_cast<std::uint32_t>(e.id));
      out.U8(static_cast<std::uint8_t>(e.phase));
      out.U8(e.fromMouse ? 1 : 0);
      out.F32(e.position.x);
      out.F32(e.position.y);
    }
  }
  if (mask & Bit(kActions)) {
    const ActionState& a = f.actions;
    out.U32(a.held);
    out.U32(a.pressed);
    out.U32(a.released);
    out.U32(a.heldByMouse);
    out.F32(a.move.x);
    out.F32(a.move.y);
    out.F32(a.aim.x);
    out.F32(a.aim.y);
  }
}

// The magic goes in as bare bytes, without a length, because Decode compares it against the start
// of the file. Settings keep their order.
void EncodeHeader(std::string& s, const ReplayHeader& h) {
  s.append(ReplayFormat::kMagic);
  Out out(s);
  out.U32(ReplayFormat::kVersion);
  out.U64(h.seed);
  out.U32(static_cast<std::uint32_t>(h.settings.size()));
  for (const auto& [name, value] : h.settings) {
    out.Str(name);
    out.Str(value);
  }
  out.Str(h.store);
}

void EncodeCheckpoint(std::string& s, const ReplayCheckpoint& c) {
  Out out(s);
  out.U8('H');
  out.U64(c.frames);
  out.U64(c.hash);
}

// Reads the bytes of a file, failing with a sentence on the first thing that is not right.
class In final {
 public:
  // Keeps views of both arguments, so the bytes and the file name must outlive the reader.
  In(std::string_view bytes, std::string_view fileName) : b_(bytes), name_(fileName) {}

  // A non-empty error is the failure state itself. Once set, Take refuses every further read, and
  // the number readers return 0.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  std::size_t Offset() const { return at_; }
  bool AtEnd() const { return at_ >= b_.size(); }
  // Frames are counted from 1 for messages. While the value is 0, as it is during the header,
  // Where() adds no frame.
  void SetFrame(std::uint64_t frame) { frame_ = frame; }

  // A refusal: the first one stands.
  void Damaged(const std::string& what) {
    if (Failed()) return;
    error_ = "the replay file " + std::string(name_) + " is damaged at byte " +
             std::to_string(at_) + Where() + ": " + what;
  }
  void Cut() {
    if (Failed()) return;
    error_ = "the replay file " + std::string(name_) + " is cut short: it ends at byte " +
             std::to_string(b_.size()) + Where() +
             " without its end record (the recording was cut off or the file truncated)";
  }

  // The single gate to the bytes. It either hands out n bytes and moves on, or records the file as
  // cut short and leaves the position alone. The pointer aims into the viewed bytes and is not a
  // copy.
  bool Take(std::size_t n, const char** out) {
    if (Failed()) return false;
    // The position never passes the end, so this subtraction cannot wrap. Adding n to the position
    // instead could overflow for a huge n.
    if (b_.size() - at_ < n) {
      Cut();
      return false;
    }
    *out = b_.data() + at_;
    at_ += n;
    return true;
  }
  // Rebuilds a number of up to 8 bytes, lowest byte first. Each byte becomes unsigned before it is
  // widened; otherwise a byte such as 0x80 could be sign-extended and fill the higher bits with
  // ones.
  std::uint64_t UInt(std::size_t n) {
    const char* p = nullptr;
    if (!Take(n, &p)) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(UInt(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(UInt(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(UInt(4)); }
  std::uint64_t U64() { return UInt(8); }
  // A float in [lo, hi] (finite).
  float F32(float lo, float hi, const char* what) {
    const float v = std::bit_cast<float>(U32());
    if (Failed()) return 0;
    // The finiteness test is needed besides the range: both comparisons are false for NaN, which
    // would otherwise pass.
    if (!std::isfinite(v) || v < lo || v > hi) {
      Damaged(std::string(what) + " is out of range");
      return 0;
    }
    return v;
  }
  std::string Str(std::uint32_t limit, const char* what) {
    const std::uint32_t size = U32();
    if (Failed()) return {};
    // The limit is tested before any bytes are taken, so an oversized length is reported as damage
    // rather than as a file cut short.
    if (size > limit) {
      Damaged(std::string(what) + " is " + std::to_string(size) + " bytes long, over the " +
              std::to_string(limit) + " a replay may hold");
      return {};
    }
    const char* p = nullptr;
    if (!Take(size, &p)) return {};
    return std::string(p, size);
  }

 private:
  std::string Where() const {
    return frame_ > 0 ? " (frame " + std::to_string(frame_) + ")" : std::string();
  }
  std::string_view b_;
  std::string_view name_;
  std::size_t at_ = 0;
  std::uint64_t frame_ = 0;
  std::string error_;
};

// Replaces the whole array, since a group holds its full new state: a key missing from the list is
// up. Index 0 is refused, as is any index past the array. Order is not checked, and a repeated key
// sets the same flag again.
template <std::size_t N>
void ReadKeyList(In& in, std::array<bool, N>& keys) {
  keys.fill(false);
  const std::uint16_t count = in.U16();
  if (count > N) return in.Damaged("a key list holds " + std::to_string(count) + " keys");
  for (std::uint16_t i = 0; i < count && !in.Failed(); ++i) {
    const std::uint16_t k = in.U16();
    if (in.Failed()) return;
    if (k == 0 || k >= N) return in.Damaged("key " + std::to_string(k) + " does not exist");
    keys[k] = true;
  }
}

template <std::size_t N>
void ReadBits(In& in, std::uint32_t bits, std::array<bool, N>& out, const char* what) {
  // Any bit at or above N would name an element past the array. With N = 3, the value 5 sets
  // elements 0 and 2, while 8 is refused because 8 >> 3 is 1. N must be below 32 for the shift to
  // be valid.
  if (bits >> N) return in.Damaged(std::string(what) + " names a button that does not exist");
  for (std::size_t i = 0; i < N; ++i) out[i] = (bits >> i) & 1u;
}

constexpr float kMaxPosition = 1e6f;  // output pixels, far past any screen
constexpr float kMaxScreen = 16384;

// Updates f in place and returns false only after the cursor has recorded an error. By then f may
// be partly overwritten, so the caller must drop it and stop, as Decode does.
bool ReadFrame(In& in, ReplayFrame& f) {
  // Starts as a copy of the frame before: what the mask leaves out did not change.
  f.seconds = in.F32(0, ReplayFormat::kMaxStep, "the frame's step");
  const std::uint8_t flags = in.U8();
  const std::uint16_t mask = in.U16();
  if (in.Failed()) return false;
  // The device part may be 0, 1 or 2. A flags byte of 11 passes (11 >> 2 is 2), while 12 gives 3
  // and is refused before it is cast to the enum.
  if (flags >> 4 || (flags >> 2) > 2) {
    in.Damaged("the frame's flags are not understood");
    return false;
  }
  // Checked before any group is read, because the size of an unknown group is not known and
  // everything after it would be misread.
  if (mask >> kGroupCount) {
    in.Damaged("the frame names input groups that do not exist");
    return false;
  }
  f.focused = flags & 1u;
  Input::Snapshot& s = f.input;
  s.padConnected = flags & 2u;
  s.lastDevice = static_cast<InputDevice>(flags >> 2);
  if (mask & Bit(kKeyHeld)) ReadKeyList(in, s.keyHeld);
  if (mask & Bit(kKeyPressed)) ReadKeyList(in, s.keyPressed);
  if (mask & Bit(kKeyRepeated)) ReadKeyList(in, s.keyRepeated);
  if (mask & Bit(kMouse)) {
    ReadBits(in, in.U8(), s.mouseHeld, "the held mouse buttons");
    ReadBits(in, in.U8(), s.mousePressed, "the pressed mouse buttons");
    s.mousePosition.x = in.F32(-kMaxPosition, kMaxPosition, "the mouse position");
    s.mousePosition.y = in.F32(-kMaxPosition, kMaxPosition, "the mouse position");
  }
  if (mask & Bit(kWheel)) s.wheel = in.F32(-1000, 1000, "the wheel");
  if (mask & Bit(kPadButtons)) {
    ReadBits(in, in.U16(), s.padHeld, "the held pad buttons");
    ReadBits(in, in.U16(), s.padPressed, "the pressed pad buttons");
  }
  if (mask & Bit(kPadSticks)) {
    s.padLeft.x = in.F32(-1, 1, "a pad stick");
    s.padLeft.y = in.F32(-1, 1, "a pad stick");
    s.padRight.x = in.F32(-1, 1, "a pad stick");
    s.padRight.y = in.F32(-1, 1, "a pad stick");
  }
  if (mask & Bit(kTriggers)) {
    s.triggers[0] = in.F32(0, 1, "a trigger");
    s.triggers[1] = in.F32(0, 1, "a trigger");
    ReadBits(in, in.U8(), s.triggerPressed, "the pressed triggers");
  }
  if (mask & Bit(kScreen)) {
    s.screenSize.x = in.F32(1, kMaxScreen, "the output size");
    s.screenSize.y = in.F32(1, kMaxScreen, "the output size");
  }
  if (mask & Bit(kPointers)) {
    // The count is 16 bits wide, which bounds this allocation before the events themselves are
    // known to be there. After a failed read it is 0 and the loop does not run.
    s.events.resize(in.U16());
    for (PointerEvent& e : s.events) {
      e.id = static_cast<int>(in.U32());
      const std::uint8_t phase = in.U8();
      const std::uint8_t mouse = in.U8();
      if (in.Failed()) return false;
      // Both bytes are checked before the cast, so the phase is not taken past Cancel, and the
      // mouse byte must be exactly 0 or 1.
      if (phase > static_cast<std::uint8_t>(PointerPhase::Cancel) || mouse > 1) {
        in.Damaged("a pointer event is not understood");
        return false;
      }
      e.phase = static_cast<PointerPhase>(phase);
      e.fromMouse = mouse == 1;
      e.position.x = in.F32(-kMaxPosition, kMaxPosition, "a pointer position");
      e.position.y = in.F32(-kMaxPosition, kMaxPosition, "a pointer position");
    }
  }
  if (mask & Bit(kActions)) {
    ActionState& a = f.actions;
    a.held = in.U32();
    a.pressed = in.U32();
    a.released = in.U32();
    a.heldByMouse = in.U32();
    // One bit per action, all set: five actions would give 31, so a state with bit 5 set would be
    // refused. The shift needs fewer than 32 actions.
    constexpr std::uint32_t kAll = (1u << kActionCount) - 1;
    if (!in.Failed() && ((a.held | a.pressed | a.released | a.heldByMouse) & ~kAll)) {
      in.Damaged("the action state names actions that do not exist");
      return false;
    }
    // Sticks are at most of length 1; a little over for rounding.
    a.move.x = in.F32(-1.01f, 1.01f, "the move action");
    a.move.y = in.F32(-1.01f, 1.01f, "the move action");
    a.aim.x = in.F32(-1.01f, 1.01f, "the aim action");
    a.aim.y = in.F32(-1.01f, 1.01f, "the aim action");
  }
  return !in.Failed();
}

}  // namespace

// Returns a copy of the value. If a name occurs twice, the first one wins.
std::optional<std::string> ReplayHeader::Setting(std::string_view name) const {
  for (const auto& [n, v] : settings) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::string ReplayFormat::Encode(const Replay& replay) {
  std::string s;
  EncodeHeader(s, replay.header);
  // A default frame, matching the one Decode starts from. If the two differed, groups left out of
  // the first frame would be restored with other values.
  ReplayFrame previous;
  std::size_t nextCheckpoint = 0;
  // Writes the checkpoints due once this many frames are out, continuing where the last call
  // stopped. With three frames and checkpoints at 0 and 2, the records are H F F H F E. The list
  // must be in frame order, since Decode requires each checkpoint to name exactly the number of
  // frames before it.
  const auto checkpointsUpTo = [&](std::uint64_t frames) {
    while (nextCheckpoint < replay.checkpoints.size() &&
           replay.checkpoints[nextCheckpoint].frames <= frames) {
      EncodeCheckpoint(s, replay.checkpoints[nextCheckpoint++]);
    }
  };
  checkpointsUpTo(0);
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    EncodeFrame(s, replay.frames[i], previous);
    previous = replay.frames[i];
    checkpointsUpTo(i + 1);
  }
  checkpointsUpTo(~0ull);
  // Taken before the end record is appended, so it covers everything up to, but not including, the
  // 'E' tag.
  const std::uint64_t checksum = Fnv(kFnvOffset, s);
  Out out(s);
  out.U8('E');
  out.U64(replay.frames.size());
  out.U64(checksum);
  return s;
}

std::optional<Replay> ReplayFormat::Decode(std::string_view bytes, std::string_view fileName,
                                           std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Replay> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::string name(fileName);
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    return fail("the file " + name +
                " is not a replay file (it does not begin as one; a replay is written by "
                "raidline --record)");
  }
  In in(bytes, fileName);
  const char* skip = nullptr;
  // Steps over the magic through the cursor, so that byte offsets in messages count from the start
  // of the file.
  in.Take(kMagic.size(), &skip);
  const std::uint32_t version = in.U32();
  if (in.Failed()) return fail(in.Error());
  // Tested before the rest of the header is read, because another version may lay out what follows
  // differently.
  if (version != kVersion) {
    return fail("the replay file " + name + " is of format version " + std::to_string(version) +
                "; this build of the game reads version " + std::to_string(kVersion) +
                " only (record it again with this build)");
  }
  Replay replay;
  replay.header.seed = in.U64();
  const std::uint32_t settings = in.U32();
  // Recording the damage here also keeps the loop below from running, so a huge count does not
  // lead to a long run of reads.
  if (!in.Failed() && settings > kMaxSettings) {
    in.Damaged("it names " + std::to_string(settings) + " settings");
  }
  for (std::uint32_t i = 0; i < settings && !in.Failed(); ++i) {
    std::string n = in.Str(kMaxSettingBytes, "a setting's name");
    std::string v = in.Str(kMaxSettingBytes, "a setting's value");
    if (!in.Failed() && n.empty()) in.Damaged("a setting has no name");
    replay.header.settings.emplace_back(std::move(n), std::move(v));
  }
  replay.header.store = in.Str(kMaxStoreBytes, "the starting store");
  // One frame is carried through the whole loop. ReadFrame changes the groups present in each
  // record, and a copy is stored, so unchanged input carries over to later frames.
  ReplayFrame frame;
  while (!in.Failed()) {
    in.SetFrame(replay.frames.size() + 1);
    // Running out of bytes between records still means a cut file, since the loop leaves with
    // success only through an end record.
    if (in.AtEnd()) {
      in.Cut();
      break;
    }
    // The start of the current record, noted before its tag is read. For the end record this is
    // where the checksummed bytes stop.
    const std::size_t recordStart = in.Offset();
    const std::uint8_t tag = in.U8();
    if (tag == 'F') {
      if (!ReadFrame(in, frame)) break;
      replay.frames.push_back(frame);
    } else if (tag == 'H') {
      ReplayCheckpoint c;
      c.frames = in.U64();
      c.hash = in.U64();
      if (in.Failed()) break;
      // Ties a checkpoint to its place in the stream: after 120 frames it must say 120. Several
      // checkpoints at the same place are accepted.
      if (c.frames != replay.frames.size()) {
        in.Damaged("a checkpoint names frame " + std::to_string(c.frames) + " after frame " +
                   std::to_string(replay.frames.size()));
        break;
      }
      replay.checkpoints.push_back(c);
    } else if (tag == 'E') {
      const std::uint64_t frames = in.U64();
      const std::uint64_t checksum = in.U64();
      if (in.Failed()) break;
      if (frames != replay.frames.size()) {
        in.Damaged("its end counts " + std::to_string(frames) + " frames, but it holds " +
                   std::to_string(replay.frames.size()));
        break;
      }
      if (!in.AtEnd()) {
        in.Damaged("bytes follow its end");
        break;
      }
      // Compared last, so a file that is cut short or malformed gets the more exact message with
      // its position, and this one is left for files that otherwise read well.
      if (checksum != Fnv(kFnvOffset, bytes.substr(0, recordStart))) {
        return fail("the replay file " + name +
                    " was changed after it was recorded (its checksum does not match what it "
                    "holds)");
      }
      return replay;
    } else {
      in.Damaged("a record of unknown kind " + std::to_string(tag));
    }
  }
  // Each way out of the loop above, other than the returns inside it, follows a recorded error, so
  // there is a message to pass on. A new break must keep to that.
  return fail(in.Error());
}

std::optional<Replay> ReplayFormat::ReadFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "the replay file " + path + " cannot be opened";
    return std::nullopt;
  }
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of a string.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    if (error) *error = "the replay file " + path + " cannot be read";
    return std::nullopt;
  }
  return Decode(bytes, path, error);
}

// ------------------------------------------------------------------ writer

ReplayWriter::~ReplayWriter() {
  if (file_) std::fclose(file_);
}

// Resets all the state of a recording, so one writer can be used for several files in turn. The
// previous frame must go back to the default, because that is where a reader of the new file
// begins.
bool ReplayWriter::Open(const std::string& path, const ReplayHeader& header, std::string* error) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "the replay file " + path + " cannot be written: " + std::strerror(errno);
    return false;
  }
  path_ = path;
  buffer_.clear();
  checksum_ = kFnvOffset;
  frames_ = 0;
  previous_ = ReplayFrame{};
  failed_ = false;
  std::string s;
  EncodeHeader(s, header);
  Put(s);
  Drain();
  return !failed_;
}

// Hashes bytes as they enter the buffer, so the checksum follows the order of the records and does
// not depend on when they are drained. Everything before the end record must pass through here.
void ReplayWriter::Put(std::string_view bytes) {
  checksum_ = Fnv(checksum_, bytes);
  buffer_.append(bytes);
}

// Hands the buffer to the C stream and empties it even after a short write. The failure is
// remembered in failed_, and Close() reports it.
void ReplayWriter::Drain() {
  if (!file_ || buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

// Does nothing while no file is open. The frame is kept as the base for the next difference, so
// frames must arrive in the order they were run.
void ReplayWriter::Frame(const ReplayFrame& frame) {
  if (!file_) return;
  std::string s;
  EncodeFrame(s, frame, previous_);
  previous_ = frame;
  Put(s);
  ++frames_;
  // Sixty frames share one write; those after the last multiple of sixty wait for Close().
  if (frames_ % 60 == 0) Drain();
}

// Call this after the Frame() it belongs to, with a count equal to Frames(), or Decode will refuse
// the file. The record stays in the buffer until the next drain.
void ReplayWriter::Checkpoint(const ReplayCheckpoint& checkpoint) {
  if (!file_) return;
  std::string s;
  EncodeCheckpoint(s, checkpoint);
  Put(s);
}

// Closing a writer that is not open counts as success. The handle is closed even after an earlier
// failure, and then cleared so that the destructor does not close it again.
bool ReplayWriter::Close(std::string* error) {
  if (!file_) return true;
  const std::uint64_t checksum = checksum_;
  std::string s;
  Out out(s);
  out.U8('E');
  out.U64(frames_);
  out.U64(checksum);
  // Goes straight into the buffer rather than through Put(), because the checksum does not cover
  // the end record.
  buffer_.append(s);
  Drain();
  // Buffered data may reach the disk only at the flush or the close, so an error such as a full
  // disk can first show here. Both results count.
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_ && error) *error = "the replay file " + path_ + " could not be written in full";
  return !failed_;
}

}  // namespace platform
