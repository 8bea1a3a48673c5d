#pragma once
// The file-system calls the preference store and the instance lock make, behind one small seam so
// that tests can make any single call fail (a short write, a full disk, a failed fsync or rename)
// without depending on the permissions of the user who runs them.
//
// Each call has the POSIX meaning and result: -1 (or a negative count) with errno set on failure.
// The default form of each virtual calls the operating system, so a test double overrides only
// the calls it wants to break and forwards the rest. Not thread-safe; main thread only.

#include <sys/types.h>

#include <cstddef>

namespace platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const char* path, int flags, mode_t mode = 0);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // flock(2): LOCK_EX | LOCK_NB and the like.
  virtual int Flock(int fd, int operation);

  // The operating system itself (a process-wide object).
  static FileSystem& Posix();
};

}  // namespace platform
