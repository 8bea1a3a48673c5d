#pragma once
// The fixture of engine and game tests: a headless World stepped at a fixed 1/60 s, the shared
// random source seeded with kSeed, the tick count fixed at kTicks, a preference store in a fresh
// temporary folder installed as PrefStore::Shared(), and the log captured (not echoed).
//
//   #include "support/TestWorld.h"
//   class PlayerTest : public TestWorld {};
//   TEST_F(PlayerTest, Walks) {
//     Node& n = scene().CreateNode("Player");
//     ...
//     Step(10);
//     EXPECT_FALSE(log().Contains(platform::LogLevel::Error, ""));
//   }
//
// Everything is set up in the constructor and torn down in the destructor (the world first, then
// the store, whose folder is removed, then the log capture), so SetUp/TearDown stay free for
// the tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"

// A component with no behaviour of its own: something for a test to hang tasks, tweens and
// references on.
class PlainComponent final : public platform::Component {};

class TestWorld : public ::testing::Test {
 public:
  static constexpr float kStep = 1.0f / 60.0f;      // seconds per frame
  static constexpr std::uint64_t kSeed = 20240517;  // Random::Shared() seed
  static constexpr std::int64_t kTicks = 123456;    // Ticks::Milliseconds()

  TestWorld();
  ~TestWorld() override;

  platform::World& world() { return *world_; }
  platform::Scene& scene() { return world_->FirstScene(); }
  platform::LogCapture& log() { return *log_; }
  platform::PrefStore& prefs() { return *prefs_; }
  const std::filesystem::path& dataFolder() const { return folder_; }

  // Runs `frames` frames of kStep seconds.
  void Step(int frames = 1);
  // Runs as many kStep frames as make `seconds` (rounded up, at least one unless seconds <= 0).
  // Returns the number of frames run.
  int StepSeconds(double seconds);

  // Destroys the world now (OnDestroy of everything). A fixture whose components refer to its own
  // members calls this from its destructor, since those members go before the base class does.
  // world() must not be used afterwards.
  void DestroyWorld() { world_.reset(); }
  // Destroys the world (OnDestroy of everything) and builds a new, empty one. The store and its
  // folder stay, so a test can "restart the game" and find what was saved.
  void RestartWorld();
  // Reopens the store from its folder (what a restarted program would read), flushing first.
  void ReopenStore();

 private:
  std::unique_ptr<platform::LogCapture> log_;
  std::filesystem::path folder_;
  std::unique_ptr<platform::PrefStore> prefs_;
  std::unique_ptr<platform::World> world_;
};
