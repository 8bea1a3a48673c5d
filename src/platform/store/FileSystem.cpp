/*
 * Passes each call straight to the operating system. Nothing is retried or logged here, so short
 * counts, EINTR and errno are left to the caller.
 */
#include "platform/store/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

int FileSystem::Open(const char* path, int flags, mode_t mode) {
  // The system reads `mode` only when the flags can create a file, as O_CREAT does.
  return ::open(path, flags, mode);
}

ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t FileSystem::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int FileSystem::Fsync(int fd) {
  return ::fsync(fd);
}

int FileSystem::Close(int fd) {
  return ::close(fd);
}

int FileSystem::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}

int FileSystem::Unlink(const char* path) {
  return ::unlink(path);
}

int FileSystem::Flock(int fd, int operation) {
  return ::flock(fd, operation);
}

FileSystem& FileSystem::Posix() {
  // Built on the first call, so constructors of global objects can use it too.
  static FileSystem posix;
  return posix;
}

}  // namespace platform
