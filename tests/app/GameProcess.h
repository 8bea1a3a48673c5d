#pragma once
// Runs the built game as a separate process, headless, the way a player or a script starts it,
// and keeps what it printed and how it ended. RAIDLINE_EXE is the executable (the build sets it).
// GameProcessTest gives each test a fresh folder of its own for the game's data and output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ScratchFolder.h"

struct GameRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out, err;
  // The value printed after "state_hash: ", or empty.
  std::string StateHash() const {
    const auto at = out.find("state_hash: ");
    return at == std::string::npos ? std::string() : out.substr(at + 12, 16);
  }
};

// Changes to the environment the game starts with (the rest is the test's own).
struct GameEnv {
  std::vector<std::pair<std::string, std::string>> set;
  std::vector<std::string> unset;
  // The program started: the built game, or another copy of it (an installed one).
  std::filesystem::path executable = RAIDLINE_EXE;
  std::filesystem::path workingFolder = {};  // the folder it starts in; empty: the test's own
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `raidline --headless <args>`, its output kept in files under `scratch`.
inline GameRun RunGame(const std::filesystem::path& scratch, std::vector<std::string> args,
                       const GameEnv& env = {}) {
  const std::filesystem::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
  args.insert(args.begin(), {env.executable.string(), "--headless"});
  const pid_t child = ::fork();
  if (child == 0) {
    for (const auto& [name, value] : env.set) ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : env.unset) ::unsetenv(name.c_str());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int out = ::creat(outFile.c_str(), 0644), err = ::creat(errFile.c_str(), 0644);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    if (!env.workingFolder.empty() && ::chdir(env.workingFolder.c_str()) != 0) ::_exit(126);
    ::execv(env.executable.c_str(), argv.data());
    ::_exit(127);
  }
  GameRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  run.out = ReadAll(outFile);
  run.err = ReadAll(errFile);
  return run;
}

// A test with a fresh folder `root_` (removed after it) and the game's data folder `data_`
// inside it, not yet made. Base is ::testing::Test or a ::testing::TestWithParam.
template <class Base = ::testing::Test>
class GameProcessTest : public Base {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    root_ = scratch_.Path();
    data_ = root_ / "data";
  }
  // `raidline --headless <args>` with its output under root_.
  GameRun Game(std::vector<std::string> args, const GameEnv& env = {}) {
    return RunGame(root_, std::move(args), env);
  }

  ScratchFolder scratch_{"app"};
  std::filesystem::path root_, data_;
};
