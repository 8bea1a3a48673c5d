#pragma once
// The game as a benchmark runs it: the log quiet, the shared random source seeded and the
// engine's tick fixed (the same run every time), a save folder of its own as the shared
// preference store (removed afterwards), and a world with the first scene built.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "core/FirstScene.h"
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
