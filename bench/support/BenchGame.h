#pragma once
// The game as a benchmark runs it: the log quiet, the shared random source seeded and the
// engine's tick fixed (the same run every time), a save folder of its own as the shared
// preference store (removed afterwards), and a world with the first scene built. FrameTimes
// keeps the wall-clock times of single frames for a median.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/FirstScene.h"
#include "core/panels/PanelManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"

class BenchGame {
 public:
  static constexpr std::uint64_t kSeed = 20240517;
  static constexpr std::int64_t kTicks = 123456;

  BenchGame() : folder_(Quiet()), store_(folder_.path) {
    platform::PrefStore::SetShared(&store_);
    parts = BuildFirstScene(world);
  }
  ~BenchGame() { platform::PrefStore::SetShared(nullptr); }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  static constexpr float kStep = 1.0f / 60;
  // One frame of game time at the game's fixed step.
  void Frame() { world.Frame(kStep); }
  // Frames until the HUD is the open panel (a raid, or the next rogue map, is ready to play),
  // ten seconds of game time at most; whether it opened.
  bool RunUntilHud() {
    for (int i = 0; i < 600 && !HudOpen(); ++i) Frame();
    return HudOpen();
  }
  static bool HudOpen() {
    return PanelManager::instance->nowOpenPanel == PanelType::ControllerPanel;
  }

  platform::World world;
  FirstSceneParts parts;

 private:
  // The save folder, made first and removed last (after the store and the world are gone).
  struct Folder {
    std::filesystem::path path;
    explicit Folder(std::filesystem::path p) : path(std::move(p)) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static std::filesystem::path Quiet() {
    platform::Log::SetEcho(false);
    platform::Random::Shared().Seed(kSeed);
    platform::Ticks::Fix(kTicks);
    return std::filesystem::temp_directory_path() /
           ("raidline-bench-" + std::to_string(::getpid()));
  }

  Folder folder_;
  platform::PrefStore store_;
};

// The wall-clock times of single frames of a benchmark's loop, for a median that one slow frame
// (a pool growing, the machine busy for a moment) moves less than the mean. Room for a million
// frames is reserved first, so keeping a time never allocates in the loop.
class FrameTimes {
 public:
  FrameTimes() { times_.reserve(1 << 20); }
  template <class F>
  void Time(F&& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    if (times_.size() < times_.capacity())
      times_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  double MedianMs() {
    if (times_.empty()) return 0;
    std::sort(times_.begin(), times_.end());
    return times_[times_.size() / 2];
  }

 private:
  std::vector<double> times_;
};
