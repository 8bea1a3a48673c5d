// The fixture every engine and game test stands on: what it promises must hold, or every test
// built on it proves less than it says.

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/random/Random.h"

namespace {

namespace fs = std::filesystem;

using Plain = PlainComponent;

// A second fixture made by hand inside a test, to look at it from outside.
struct Inner final : TestWorld {
  void TestBody() override {}
};

class TestWorldTest : public TestWorld {};

TEST_F(TestWorldTest, StepsAtAFixedSixtiethOfASecond) {
  Step(3);
  EXPECT_EQ(world().GetTime().FrameCount(), 3);
  EXPECT_FLOAT_EQ(world().GetTime().UnscaledDeltaTime(), 1.0f / 60.0f);
  EXPECT_NEAR(world().GetTime().UnscaledTime(), 3.0 / 60.0, 1e-6);
}

TEST_F(TestWorldTest, RandomSourceIsSeededAndTheTickFixed) {
  platform::Random expected(kSeed);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(platform::Random::Shared().Range(0, 1 << 30), expected.Range(0, 1 << 30));
  }
  EXPECT_EQ(platform::Ticks::Milliseconds(), kTicks);
}

TEST_F(TestWorldTest, LogIsCapturedWithItsLevel) {
  platform::Log::Error("TestWorld: 地图缺少出口");
  platform::Log::Info("TestWorld: info line");
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "地图缺少出口"));
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, "info line"));
  EXPECT_TRUE(log().Contains(platform::LogLevel::Info, "info line"));
}

TEST_F(TestWorldTest, StoreLivesInAFreshFolderThatGoesWithTheFixture) {
  fs::path folder;
  {
    Inner inner;
    folder = inner.dataFolder();
    EXPECT_NE(folder, dataFolder()) << "each fixture has its own folder";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(&platform::PrefStore::Shared(), &inner.prefs());
    EXPECT_EQ(inner.prefs().Folder(), folder);
    inner.prefs().SetInt("coinNum", 5);
    inner.ReopenStore();  // what a restarted program reads
    EXPECT_EQ(inner.prefs().GetInt("coinNum"), 5);
    EXPECT_EQ(&platform::PrefStore::Shared(), &inner.prefs());
  }
  // (The inner fixture's teardown reset the shared state; nothing below relies on it.)
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TestWorldTest, RestartingTheWorldKeepsTheStore) {
  scene().CreateNode("Old").AddComponent<Plain>();
  prefs().SetString("lang", "中文");
  Step(2);
  RestartWorld();
  EXPECT_EQ(scene().Find("Old"), nullptr);
  EXPECT_EQ(world().ComponentCount(), 0u);
  EXPECT_EQ(prefs().GetString("lang"), "中文");
  EXPECT_EQ(world().GetTime().FrameCount(), 0);
}

}  // namespace
