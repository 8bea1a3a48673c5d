#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/replay/ReplaySession.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Plays a little game from the actions and the pointers: walks by Move, counts presses of Reload
// and the fingers that went down (by pointer id), and writes one line a frame of what it saw.
class Probe final : public Component {
 public:
  std::vector<std::string> lines;
  Vec2 position;
  float speed = 3;

  void Update() override {
    World& world = GetWorld();
    const ActionState& a = ActionMap::Of(world).State();
    position = position + a.move * (speed * world.GetTime().DeltaTime());
    std::string line = std::to_string(world.GetTime().FrameCount()) + " t" +
                       std::to_string(world.GetTime().GameTime()) + " p" +
                       std::to_string(position.x) + "," + std::to_string(position.y) + " h" +
                       std::to_string(a.held) + " r" + std::to_string(a.pressed);
    for (const PointerEvent& e : world.Service<Input>().PointerEvents()) {
      line += " [" + std::to_string(e.id) + ":" + std::to_string(static_cast<int>(e.phase)) + "@" +
              std::to_string(e.position.x) + "," + std::to_string(e.position.y) + "]";
    }
    lines.push_back(line);
  }
};

class Machine {
 public:
  Machine() {
    BackendOptions options;
    options.headless = true;
    options.width = 800;
    options.height = 600;
    backend = std::make_unique<HeadlessBackend>(options);
    backend->Attach(world);
    probe = world.FirstScene().CreateNode("Probe").AddComponent<Probe>();
  }
  ~Machine() { backend.reset(); }
  World world;
  std::unique_ptr<HeadlessBackend> backend;
  Probe* probe = nullptr;
};

// What a player does over 90 frames: walks with W then D, two fingers down and up by id, a
// wheel notch, a reload press, the app losing focus for a while and coming back.
void Script(Backend& backend, Input& in, long long frame) {
  if (frame == 5) in.SetKey(Key::W, true);
  if (frame == 30) in.SetKey(Key::D, true);
  if (frame == 40) in.SetKey(Key::W, false);
  if (frame == 12) in.PushPointer({2, PointerPhase::Down, {100, 500}, false});
  if (frame == 13) in.PushPointer({5, PointerPhase::Down, {700, 500}, false});
  if (frame == 14) in.PushPointer({2, PointerPhase::Move, {130, 470}, false});
  if (frame == 16) in.PushPointer({2, PointerPhase::Up, {130, 470}, false});
  if (frame == 20) in.AddWheel(-1);
  if (frame == 22) in.SetKey(Key::R, true);
  if (frame == 23) in.SetKey(Key::R, false);
  if (frame == 50) backend.OnFocusChanged(false);
  if (frame == 60) backend.OnFocusChanged(true);
  if (frame == 61) in.SetKey(Key::D, true);
}

std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "-" + std::to_string(::getpid()) + ".rpl");
}

std::uint64_t ProbeHash(const Probe& p) {
  return static_cast<std::uint64_t>(p.position.x * 1000) * 31 +
         static_cast<std::uint64_t>(p.position.y * 1000);
}

// Records 90 frames of the script into `path`; returns what the probe saw.
std::vector<std::string> Record(const std::filesystem::path& path) {
  Machine run;
  ReplayRecorder recorder{run.world};
  ReplayHeader header;
  header.seed = 9;
  std::string error;
  EXPECT_TRUE(recorder.Open(path.string(), header, &error)) << error;
  recorder.SetCheckpoints(10, [&] { return ProbeHash(*run.probe); });
  run.backend->SetFrameFeed(&recorder);
  long long frame = 0;
  Backend& backend = *run.backend;
  run.backend->SetInputSource([&](Input& in) { Script(backend, in, ++frame); });
  run.backend->Run(90);
  EXPECT_TRUE(recorder.Close(&error)) << error;
  EXPECT_EQ(recorder.Frames(), 90u);
  return run.probe->lines;
}

class ReplaySession : public ::testing::Test {
 protected:
  ~ReplaySession() override { std::filesystem::remove(path); }
  std::filesystem::path path = TempFile("session");
  LogCapture log;
};

TEST_F(ReplaySession, AReplayGivesTheSameFramesWithNoOtherInput) {
  const std::vector<std::string> recorded = Record(path);
  std::string error;
  auto replay = ReplayFormat::ReadFile(path.string(), &error);
  ASSERT_TRUE(replay) << error;
  ASSERT_EQ(replay->frames.size(), 90u);
  EXPECT_EQ(replay->checkpoints.size(), 9u);

  Machine run;
  ReplayPlayer player{run.world, std::move(*replay)};
  player.SetStateHash([&] { return ProbeHash(*run.probe); });
  run.backend->SetFrameFeed(&player);
  // Devices that would play along are not listened to.
  run.backend->SetInputSource([](Input& in) { in.SetKey(Key::S, true); });
  EXPECT_EQ(run.backend->Run(0), 90);  // until the recording ends
  EXPECT_TRUE(player.Finished());
  EXPECT_FALSE(player.Divergence()) << *player.Divergence();
  EXPECT_EQ(run.probe->lines, recorded);
  // The walk, the fingers and the pause all happened (the probe saw them).
  EXPECT_GT(run.probe->position.x, 0.5f);
  EXPECT_GT(run.probe->position.y, 0.5f);
  EXPECT_NE(recorded[12].find("[5:0@700"), std::string::npos) << recorded[12];
  // Paused while the focus was away: the game time of frames 52 and 53 is the same.
  auto gameTime = [&](std::size_t frame) {
    const std::string& l = recorded[frame - 1];
    return l.substr(l.find(" t"), l.find(" p") - l.find(" t"));
  };
  EXPECT_EQ(gameTime(52), gameTime(53));
  EXPECT_NE(gameTime(48), gameTime(49));
  EXPECT_NEAR(run.world.GetTime().GameTime(), 80.0 / 60, 1e-4);  // ten frames paused
}

TEST_F(ReplaySession, AGameThatNoLongerPlaysTheRecordingSaysWhereItLeftIt) {
  Record(path);
  std::string error;
  auto replay = ReplayFormat::ReadFile(path.string(), &error);
  ASSERT_TRUE(replay) << error;
  {
    // The bindings changed: W no longer walks, the actions differ from frame 5 on.
    Machine run;
    ActionMap::Of(run.world).SetBindings(Action::Move,
                                         {Binding::OfKeys(Key::I, Key::J, Key::K, Key::L)});
    ReplayPlayer player{run.world, *replay};
    run.backend->SetFrameFeed(&player);
    run.backend->Run(0);
    ASSERT_TRUE(player.Divergence());
    EXPECT_EQ(player.Divergence()->rfind("frame 5:", 0), 0u) << *player.Divergence();
  }
  {
    // The game changed (walks faster): the first checkpoint after the first step says so.
    Machine run;
    run.probe->speed = 4;
    ReplayPlayer player{run.world, *replay};
    player.SetStateHash([&] { return ProbeHash(*run.probe); });
    run.backend->SetFrameFeed(&player);
    run.backend->Run(0);
    ASSERT_TRUE(player.Divergence());
    EXPECT_EQ(player.Divergence()->rfind("frame 10:", 0), 0u) << *player.Divergence();
    EXPECT_NE(player.Divergence()->find("state hash"), std::string::npos);
  }
  {
    // Played only in part when asked.
    Machine run;
    ReplayPlayer player{run.world, *replay};
    player.LimitFrames(30);
    run.backend->SetFrameFeed(&player);
    EXPECT_EQ(run.backend->Run(0), 30);
    EXPECT_EQ(player.FramesPlayed(), 30u);
    EXPECT_FALSE(player.Divergence());
  }
}

}  // namespace
