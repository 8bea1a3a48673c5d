/*
 * Takes the lock in the constructor and gives it up in the destructor, with `fd_` staying open
 * exactly as long as the lock is held. Failures do not throw; they end up in `state_` and
 * `error_`.
 */
#include "platform/store/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace platform {

InstanceLock::InstanceLock(const std::filesystem::path& folder, FileSystem& fs)
    : fs_(fs), file_(folder / kFileName) {
  std::error_code ec;
  // A failure here is not reported by itself, since the open below then fails and names the file.
  std::filesystem::create_directories(folder, ec);
  fd_ = fs_.Open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "cannot open the lock file " + file_.string() + " (" +
             std::error_code(errno, std::generic_category()).message() + ")";
    return;
  }
  if (fs_.Flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  // Saved first because Close may change errno, which decides between the two failures below.
  const int err = errno;
  fs_.Close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    state_ = State::HeldByOther;
    error_ = "another running copy holds " + file_.string();
  } else {
    error_ = "cannot lock " + file_.string() + " (" +
             std::error_code(err, std::generic_category()).message() + ")";
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) fs_.Close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace platform
