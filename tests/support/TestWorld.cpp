/*
 * Gives each test its own world on top of process-wide state set to known values. The constructor
 * fixes the log, random source, ticks and shared store before the world exists, and the destructor
 * takes them down in reverse, leaving only the seed as it is. Stepping drives the world by whole
 * frames.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/random/Random.h"

namespace {

std::filesystem::path MakeTempFolder() {
  static std::atomic<int> counter{0};
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate = base / ("raidline-test-" + std::to_string(::getpid()) +
                                                    "-" + std::to_string(counter.fetch_add(1)));
    // False when the name is already taken, for example by a leftover folder; the next number is
    // then tried.
    if (std::filesystem::create_directory(candidate, ec)) return candidate;
  }
  ADD_FAILURE() << "TestWorld: could not create a temporary folder under " << base;
  return base / "raidline-test-fallback";
}

}  // namespace

TestWorld::TestWorld() {
  log_ = std::make_unique<platform::LogCapture>();
  platform::Log::SetEcho(false);
  platform::Random::Shared().Seed(kSeed);
  platform::Ticks::Fix(kTicks);
  folder_ = MakeTempFolder();
  prefs_ = std::make_unique<platform::PrefStore>(folder_);
  platform::PrefStore::SetShared(prefs_.get());
  world_ = std::make_unique<platform::World>();
}

TestWorld::~TestWorld() {
  world_.reset();
  platform::PrefStore::SetShared(nullptr);
  prefs_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
  platform::Ticks::Fix(-1);
  platform::Log::SetEcho(true);
  log_.reset();
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->Frame(kStep);
}

int TestWorld::StepSeconds(double seconds) {
  if (seconds <= 0) return 0;
  // A hair under a whole number of frames still counts as that number (2.0 s = 120 frames).
  const double exact = seconds / static_cast<double>(kStep);
  int frames = static_cast<int>(exact);
  // The tolerance absorbs rounding just above a whole number; 0.04 s is about 2.4 frames and runs
  // 3.
  if (exact - frames > 1e-4) ++frames;
  if (frames < 1) frames = 1;
  Step(frames);
  return frames;
}

void TestWorld::RestartWorld() {
  world_.reset();
  world_ = std::make_unique<platform::World>();
}

void TestWorld::ReopenStore() {
  prefs_->Flush();
  // Unset first, since the assignment below destroys the store that the shared pointer refers to.
  platform::PrefStore::SetShared(nullptr);
  prefs_ = std::make_unique<platform::PrefStore>(folder_);
  platform::PrefStore::SetShared(prefs_.get());
}
