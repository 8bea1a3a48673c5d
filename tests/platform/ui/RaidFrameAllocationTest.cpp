// Whole raid frames allocate nothing: World::Frame (input, physics with static walls and swept
// bullets, updates, the late step) and the renderer drawing every sprite, hit-point bar and name
// label off-screen through the headless backend, the way screenshots are taken.

#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/support/RaidScene.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class RaidFrameAllocationTest : public TestWorld {};

TEST_F(RaidFrameAllocationTest, SteadyFiringFramesDrawnOffScreenAllocateNothing) {
  BackendOptions options;
  options.headless = true;
  options.width = 640;
  options.height = 360;
  HeadlessBackend backend(options);
  backend.SetOffscreenEveryFrame(true);
  backend.Attach(world());
  raid_scene::RaidScene raid(world(), {});
  // Warm-up: textures made, every bullet fired and back in the pool a few times, the contact
  // system's lists at their working sizes. A label is rasterised the first time it is drawn, so
  // the camera visits every character once, as a player's would over a raid.
  Camera& camera = raid.MainCamera();
  for (Node* character : raid.Characters()) {
    camera.Follow(character);
    for (int i = 0; i < 3; ++i) backend.Step();
  }
  camera.Follow(raid.Characters().front());
  for (int i = 0; i < 120; ++i) backend.Step();
  const long long fired = raid.Fired(), hits = raid.hits, expired = raid.expired;

  AllocationCounter count;
  for (int i = 0; i < 300; ++i) backend.Step();
  EXPECT_EQ(count.Stop(), 0);

  // The frames did what a fight does: bullets fired, hit and expired, all of it drawn.
  EXPECT_GT(raid.Fired() - fired, 1000);
  EXPECT_GT(raid.hits - hits, 100);
  EXPECT_GT(raid.expired - expired, 100);
  Renderer& renderer = world().Service<Renderer>();
  EXPECT_GT(renderer.LastSpriteCount(), 10);
  ASSERT_NE(backend.OffscreenSurface(), nullptr);
  // The camera followed the first character in the late step.
  EXPECT_NEAR(raid.MainCamera().GetNode().Position().x, raid.Characters().front()->Position().x,
              1e-4);
  backend.Detach();
}

}  // namespace
