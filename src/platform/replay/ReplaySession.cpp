/*
 * Records the step, input, focus and resulting action state of a run frame by frame, and feeds
 * them back later. In both classes Step opens a frame, FrameInput handles its input and LateUpdate
 * closes it, with inFrame_ linking the first to the last. The recorder copies what passes through,
 * while the player overwrites it from the loaded replay and keeps the first difference it meets in
 * divergence_.
 */
#include "platform/replay/ReplaySession.h"

#include <cstdio>

#include "platform/input/ActionMap.h"

namespace platform {

namespace {
std::string Hex(std::uint64_t v) {
  char text[17];
  // Sixteen zero-padded digits and the terminator fill the 17 chars exactly: 255 gives
  // 00000000000000ff.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}
}  // namespace

// ------------------------------------------------------------------ recorder

ReplayRecorder::ReplayRecorder(World& world) : world_(world) {}

ReplayRecorder::~ReplayRecorder() {
  // The error text is dropped here, so a caller that wants to hear of a failed write calls Close
  // itself first.
  std::string ignored;
  Close(&ignored);
}

bool ReplayRecorder::Open(const std::string& path, const ReplayHeader& header, std::string* error) {
  // The world gets this system only once the file is open, so a failed open leaves no registration
  // to undo.
  if (!writer_.Open(path, header, error)) return false;
  world_.AddSystem(this);
  return true;
}

void ReplayRecorder::SetCheckpoints(int everyFrames, StateHashFn hash) {
  // Zero and negative intervals both become 0, which turns checkpoints off.
  checkpointEvery_ = everyFrames > 0 ? everyFrames : 0;
  hash_ = std::move(hash);
}

bool ReplayRecorder::Close(std::string* error) {
  if (!writer_.IsOpen()) return true;
  world_.RemoveSystem(this);
  return writer_.Close(error);
}

bool ReplayRecorder::Step(double& seconds) {
  // A step of 0.1 becomes about 0.100000001 here, and ReplayPlayer::Step later widens the same
  // float to the same double.
  frame_.seconds = static_cast<float>(seconds);
  // The world runs the float; the recording keeps exactly that.
  seconds = static_cast<double>(frame_.seconds);
  inFrame_ = true;
  return true;
}

void ReplayRecorder::FrameInput(platform::Input& input, bool& focused) {
  input.Save(frame_.input);
  frame_.focused = focused;
}

void ReplayRecorder::LateUpdate() {
  if (!inFrame_ || !writer_.IsOpen()) return;
  inFrame_ = false;
  frame_.actions = ActionMap::Of(world_).State();
  writer_.Frame(frame_);
  // With an interval of 60 the hash is taken at counts 60, 120 and so on. Testing for > 0 first
  // also keeps the modulo from dividing by zero.
  if (checkpointEvery_ > 0 && hash_ && writer_.Frames() % checkpointEvery_ == 0) {
    writer_.Checkpoint({writer_.Frames(), hash_()});
  }
}

// ------------------------------------------------------------------ player

ReplayPlayer::ReplayPlayer(World& world, Replay replay)
    : world_(world), replay_(std::move(replay)) {
  world_.AddSystem(this);
  // Checkpoints taken before the first frame are of the state the run starts from.
}

ReplayPlayer::~ReplayPlayer() {
  world_.RemoveSystem(this);
}

std::uint64_t ReplayPlayer::End() const {
  const std::uint64_t all = replay_.frames.size();
  // With 500 recorded frames, a limit of 200 ends at 200, while 0 or 900 plays all 500.
  return limit_ > 0 && limit_ < all ? limit_ : all;
}

bool ReplayPlayer::Step(double& seconds) {
  if (played_ >= End()) return false;
  seconds = static_cast<double>(replay_.frames[played_].seconds);
  // From here on the current frame sits at index played_ - 1, which is where FrameInput and
  // LateUpdate read it.
  ++played_;
  inFrame_ = true;
  return true;
}

void ReplayPlayer::FrameInput(platform::Input& input, bool& focused) {
  // Before the first Step there is no current frame, and played_ - 1 would wrap around.
  if (played_ == 0) return;
  const ReplayFrame& f = replay_.frames[played_ - 1];
  input.Restore(f.input);
  focused = f.focused;
}

void ReplayPlayer::LateUpdate() {
  if (!inFrame_) return;
  inFrame_ = false;
  const ActionState& now = ActionMap::Of(world_).State();
  const ReplayFrame& f = replay_.frames[played_ - 1];
  if (!divergence_ && !(now == f.actions)) {
    divergence_ = "frame " + std::to_string(played_) +
                  ": the same input made other actions than when it was recorded (held " +
                  Hex(now.held) + ", recorded " + Hex(f.actions.held) +
                  "); the input bindings or the game have changed since";
  }
  // Relies on checkpoints being in ascending frame order. One marked with frame 0 is passed over
  // here, since played_ is at least 1 by now.
  while (nextCheckpoint_ < replay_.checkpoints.size() &&
         replay_.checkpoints[nextCheckpoint_].frames < played_) {
    ++nextCheckpoint_;
  }
  if (nextCheckpoint_ < replay_.checkpoints.size() &&
      replay_.checkpoints[nextCheckpoint_].frames == played_) {
    // The index moves on even when no hash is set or a divergence is already known, so the
    // checkpoint is used up either way.
    const ReplayCheckpoint& c = replay_.checkpoints[nextCheckpoint_++];
    if (hash_ && !divergence_) {
      const std::uint64_t h = hash_();
      if (h != c.hash) {
        divergence_ = "frame " + std::to_string(played_) + ": the game's state hash is " + Hex(h) +
                      ", the recording's " + Hex(c.hash) +
                      "; the game no longer plays this recording the same way";
      }
    }
  }
}

}  // namespace platform
