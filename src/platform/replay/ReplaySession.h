#pragma once
// Recording a run into a replay file and playing one back, as a backend's FrameFeed (see
// platform/backend/FrameFeed.h) and a WorldSystem of the world it runs.
//
// Recording: every frame's step and the input the devices gave (the whole Input service: held
// keys and buttons, this frame's edges, pointer events with their pointer ids, pad sticks and
// triggers, the device used last, the output size) and whether the app had focus, then, at the
// end of the frame, the action state the action map made of it. Replaying: the same step and
// input are given back in place of the clock and the devices, so the UI, the on-screen sticks and
// the action map see exactly what they saw; the action state of each frame is checked against
// the recorded one, and so are the checkpoints (a hash of the game's state every N frames, given
// by the game), so a replay that leaves the recording says at which frame and how instead of
// silently playing another game.
//
// Both must be attached before the run's first frame and outlive the backend's use of them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/FrameFeed.h"
#include "platform/replay/ReplayFile.h"
#include "platform/scene/World.h"

namespace platform {

// A hash of the game's state (for checkpoints).
using StateHashFn = std::function<std::uint64_t()>;

class ReplayRecorder final : public FrameFeed, public WorldSystem {
 public:
  explicit ReplayRecorder(World& world);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Starts the file (and joins the world's systems). False with `error` set when it cannot.
  bool Open(const std::string& path, const ReplayHeader& header, std::string* error);
  // Every `everyFrames` frames (> 0) the hash goes into the file as a checkpoint.
  void SetCheckpoints(int everyFrames, StateHashFn hash);
  // Ends the file (and leaves the world's systems). False with `error` set when a write failed.
  bool Close(std::string* error);
  std::uint64_t Frames() const { return writer_.Frames(); }

  bool Replaying() const override { return false; }
  bool Step(double& seconds) override;
  void FrameInput(platform::Input& input, bool& focused) override;
  void LateUpdate() override;

 private:
  World& world_;
  ReplayWriter writer_;
  ReplayFrame frame_;
  bool inFrame_ = false;
  int checkpointEvery_ = 0;
  StateHashFn hash_;
};

class ReplayPlayer final : public FrameFeed, public WorldSystem {
 public:
  // Joins the world's systems at once.
  ReplayPlayer(World& world, Replay replay);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // The hash the recording's checkpoints are compared with (none: checkpoints are skipped).
  void SetStateHash(StateHashFn hash) { hash_ = std::move(hash); }
  // Plays at most this many frames (0: all of them).
  void LimitFrames(std::uint64_t frames) { limit_ = frames; }

  const Replay& GetReplay() const { return replay_; }
  std::uint64_t FramesPlayed() const { return played_; }
  bool Finished() const { return played_ >= End(); }
  // The first frame where the game did not do what the recording saw, said in a sentence.
  const std::optional<std::string>& Divergence() const { return divergence_; }

  bool Replaying() const override { return true; }
  bool Step(double& seconds) override;
  void FrameInput(platform::Input& input, bool& focused) override;
  void LateUpdate() override;

 private:
  std::uint64_t End() const;
  World& world_;
  Replay replay_;
  std::uint64_t played_ = 0;  // frames begun
  std::uint64_t limit_ = 0;
  std::size_t nextCheckpoint_ = 0;
  bool inFrame_ = false;
  StateHashFn hash_;
  std::optional<std::string> divergence_;
};

}  // namespace platform
