#pragma once
// Runs the built game as a separate process, headless, the way a player or a script starts it,
// and keeps what it printed and how it ended. RAIDLINE_EXE is the executable (the build sets it).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct GameRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out, err;
  // The value printed after "state_hash: ", or empty.
  std::string StateHash() const {
    const auto at = out.find("state_hash: ");
    return at == std::string::npos ? std::string() : out.substr(at + 12, 16);
  }
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `raidline --headless <args>`, its output kept in files under `scratch`.
inline GameRun RunGame(const std::filesystem::path& scratch, std::vector<std::string> args) {
  const std::filesystem::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
  args.insert(args.begin(), {RAIDLINE_EXE, "--headless"});
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int out = ::creat(outFile.c_str(), 0644), err = ::creat(errFile.c_str(), 0644);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    ::execv(RAIDLINE_EXE, argv.data());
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
