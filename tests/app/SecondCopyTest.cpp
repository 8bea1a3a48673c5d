#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/store/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int exitCode = -1;
  std::string stderrText;
};

// Runs the game headless for a few frames on `dataDir`.
GameRun RunGame(const fs::path& dataDir) {
  const fs::path errFile = dataDir.parent_path() / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string data = dataDir.string();
    const int fd = ::creat(errFile.c_str(), 0644);
    if (fd >= 0) ::dup2(fd, 2);
    ::execl(RAIDLINE_EXE, RAIDLINE_EXE, "--headless", "--frames", "3", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  GameRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  std::ifstream in(errFile);
  std::ostringstream s;
  s << in.rdbuf();
  run.stderrText = s.str();
  return run;
}

class SecondCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "raidline-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    data_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_, data_;
};

TEST_F(SecondCopyTest, ASecondCopyOnTheSameFolderSaysSoAndWritesNothing) {
  {
    platform::InstanceLock running(data_);  // the first copy, still running
    ASSERT_TRUE(running.Held());
    const GameRun second = RunGame(data_);
    EXPECT_EQ(second.exitCode, 3) << second.stderrText;
    EXPECT_NE(second.stderrText.find("already running"), std::string::npos) << second.stderrText;
    EXPECT_NE(second.stderrText.find(data_.string()), std::string::npos);
    EXPECT_NE(second.stderrText.find("已经在运行"), std::string::npos);
    EXPECT_FALSE(fs::exists(data_ / "prefs.json")) << "the second copy wrote nothing";
  }
  // Once the first copy is gone, the game starts and saves.
  const GameRun alone = RunGame(data_);
  EXPECT_EQ(alone.exitCode, 0) << alone.stderrText;
  EXPECT_TRUE(fs::exists(data_ / "prefs.json"));
}

}  // namespace
