#pragma once
// A file system for tests that makes chosen calls fail, by call and by what they touch, and
// forwards everything else to the operating system. Faults are armed one at a time: each fires
// `times` times (forever with -1), then the calls work again.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/store/FileSystem.h"

namespace store_test {

enum class Call { Open, Read, Write, Fsync, Close, Rename, Unlink, Flock };
// What a call touches, told from its path (the descriptor's path for calls on descriptors).
enum class Target { Any, Prefs, Temp, Aside, Folder, Lock };

struct Fault {
  Call call;
  Target target = Target::Any;
  int error = EIO;
  int times = 1;
  // For Write: write this many bytes first and report them (a short write), failing the next.
  std::size_t shortBy = 0;
};

class FaultyFileSystem final : public platform::FileSystem {
 public:
  void Arm(Fault fault) { faults_.push_back(fault); }
  void Disarm() { faults_.clear(); }
  int Fired() const { return fired_; }
  // Every call made, as "<call> <file name>", in order.
  const std::vector<std::string>& Calls() const { return calls_; }

  int Open(const char* path, int flags, mode_t mode) override {
    if (Trip(Call::Open, path)) return -1;
    const int fd = platform::FileSystem::Open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    if (Trip(Call::Read, paths_[fd])) return -1;
    return platform::FileSystem::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    const std::string& path = paths_[fd];
    for (auto& f : faults_) {
      if (f.call == Call::Write && f.shortBy > 0 && f.times != 0 && Matches(f.target, path) &&
          size > f.shortBy) {
        f.shortBy = 0;  // the next write of this fault fails outright
        return platform::FileSystem::Write(fd, data, size / 2);
      }
    }
    if (Trip(Call::Write, path)) return -1;
    return platform::FileSystem::Write(fd, data, size);
  }
  int Fsync(int fd) override {
    if (Trip(Call::Fsync, paths_[fd])) return -1;
    return platform::FileSystem::Fsync(fd);
  }
  int Close(int fd) override {
    const std::string path = paths_[fd];
    paths_.erase(fd);
    const int r = platform::FileSystem::Close(fd);  // the descriptor is gone either way
    if (Trip(Call::Close, path)) return -1;
    return r;
  }
  int Rename(const char* from, const char* to) override {
    if (Trip(Call::Rename, from)) return -1;
    return platform::FileSystem::Rename(from, to);
  }
  int Unlink(const char* path) override {
    if (Trip(Call::Unlink, path)) return -1;
    return platform::FileSystem::Unlink(path);
  }
  int Flock(int fd, int operation) override {
    if (Trip(Call::Flock, paths_[fd])) return -1;
    return platform::FileSystem::Flock(fd, operation);
  }

 private:
  static bool Matches(Target target, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    switch (target) {
      case Target::Any:
        return true;
      case Target::Prefs:
        return name == "prefs.json";
      case Target::Temp:
        return name.rfind("prefs.json.tmp", 0) == 0;
      case Target::Aside:
        return name.find(".damaged-") != std::string::npos;
      case Target::Lock:
        return name.find(".lock") != std::string::npos;
      case Target::Folder:
        return std::filesystem::is_directory(path);
    }
    return false;
  }

  bool Trip(Call call, const std::string& path) {
    calls_.push_back(std::to_string(static_cast<int>(call)) + " " +
                     std::filesystem::path(path).filename().string());
    for (auto& f : faults_) {
      if (f.call != call || f.times == 0 || !Matches(f.target, path)) continue;
      if (f.times > 0) --f.times;
      ++fired_;
      errno = f.error;
      return true;
    }
    return false;
  }

  std::vector<Fault> faults_;
  std::map<int, std::string> paths_;
  std::vector<std::string> calls_;
  int fired_ = 0;
};

}  // namespace store_test
