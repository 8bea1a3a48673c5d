#pragma once
// One running copy per data folder: an advisory lock (flock) on the file "instance.lock" in the
// folder, held from Acquire until the lock object is destroyed or the process ends (a killed
// process loses its lock with it, so a crash never leaves the folder locked).
//
// Two copies of a program writing one folder would overwrite each other's saves; the second copy
// should tell the user and stop before it reads or writes anything there.

#include <filesystem>
#include <string>

#include "platform/store/FileSystem.h"

namespace platform {

class InstanceLock final {
 public:
  enum class State {
    Held,         // this object holds the lock
    HeldByOther,  // another process (or another lock object of this one) holds it
    Unavailable,  // the lock file could not be opened or locked for another reason (`Error`)
  };

  // Tries to take the lock at once (never waits). The folder is created if missing.
  explicit InstanceLock(const std::filesystem::path& folder, FileSystem& fs = FileSystem::Posix());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State GetState() const { return state_; }
  bool Held() const { return state_ == State::Held; }
  // What went wrong, naming the lock file; empty when held.
  const std::string& Error() const { return error_; }
  const std::filesystem::path& LockFile() const { return file_; }

  static constexpr const char* kFileName = "instance.lock";

 private:
  FileSystem& fs_;
  std::filesystem::path file_;
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string error_;
};

}  // namespace platform
