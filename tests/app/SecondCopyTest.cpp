#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameProcess.h"
#include "platform/store/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

class SecondCopyTest : public GameProcessTest<> {
 protected:
  // The game headless for a few frames on data_.
  GameRun RunOnData() { return Game({"--frames", "3", "--data-dir", data_.string()}); }
};

TEST_F(SecondCopyTest, ASecondCopyOnTheSameFolderSaysSoAndWritesNothing) {
  {
    platform::InstanceLock running(data_);  // the first copy, still running
    ASSERT_TRUE(running.Held());
    const GameRun second = RunOnData();
    EXPECT_EQ(second.exitCode, 3) << second.err;
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(data_.string()), std::string::npos);
    EXPECT_NE(second.err.find("已经在运行"), std::string::npos);
    EXPECT_FALSE(fs::exists(data_ / "prefs.json")) << "the second copy wrote nothing";
  }
  // Once the first copy is gone, the game starts and saves.
  const GameRun alone = RunOnData();
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_TRUE(fs::exists(data_ / "prefs.json"));
}

}  // namespace
