/*
 * Keeps preferences in a map in memory and saves them as one JSON file. Construction reads and
 * classifies that file, then clears leftover temporary files. Getters and setters touch only
 * `values_`, and a setter marks `dirty_` when something really changes. Flush writes the whole map
 * to a temporary file and renames it over the old one. A damaged file is first kept under a free
 * `.damaged-N` name; if that fails, or the file cannot be read, `writeRefused_` makes Flush fail
 * rather than overwrite it.
 */
#include "platform/store/PrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// RemoveStaleTemporaryFiles finds leftovers by this prefix, so the names TempPath builds have to
// begin with it.
constexpr std::string_view kTempPrefix = "prefs.json.tmp";

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// An empty key stands for one whose name was lost: {"gold", ""} gives "gold", (a key cut off).
std::string Joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ", ";
    out += k.empty() ? std::string("(a key cut off)") : "\"" + k + "\"";
  }
  return out;
}

// Writes all of `data`; false with errno set on failure (a write that makes no progress counts
// as a failure, so a full disk never spins here).
bool WriteAll(FileSystem& fs, int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // A short write is normal: if 4 of 10 bytes go out, the next round starts at byte 4 with 6
    // left.
    const ssize_t n = fs.Write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write that returns 0 sets no errno, so one is supplied for the caller's message.
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Stands in while no store is shared. It has no folder, so Flush succeeds without writing
// anything.
PrefStore g_nullStore;
PrefStore* g_shared = nullptr;

}  // namespace

PrefStore::PrefStore(std::filesystem::path folder, FileSystem& fs)
    : fs_(&fs), folder_(std::move(folder)) {
  std::error_code ec;
  // The parameter `fs` does not hide the namespace alias here, because a name before `::` is
  // looked up among namespaces and types only. A failure is just logged: the store still works in
  // memory, and Flush reports its own error later.
  fs::create_directories(folder_, ec);
  if (ec) {
    Log::Error("PrefStore: cannot create folder " + folder_.string() + ": " + ec.message());
  }
  Read();
  RemoveStaleTemporaryFiles();
}

PrefStore PrefStore::FromText(std::string_view text) {
  PrefStore store;
  // Checked before parsing, so oversized text costs no parse and leaves the store empty.
  if (text.size() > kMaxFileBytes) {
    store.report_.state = OpenState::TooLarge;
    store.report_.problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return store;
  }
  store.TakeParse(ParsePrefsText(text));
  return store;
}

std::filesystem::path PrefStore::TempPath() const {
  fs::path tmp = FilePath();
  // The process id keeps two processes from writing the same temporary file, and lets a later run
  // tell whether the writer still lives.
  tmp += ".tmp-" + std::to_string(::getpid());
  return tmp;
}

// Takes whatever values the parser could save, sound or not; only the state and the joined problem
// text depend on `sound`.
void PrefStore::TakeParse(PrefsParse parsed) {
  values_ = std::move(parsed.values);
  report_.lostKeys = std::move(parsed.lost);
  report_.repairedKeys = std::move(parsed.repaired);
  report_.duplicateKeys = std::move(parsed.duplicates);
  if (parsed.sound) {
    report_.state = OpenState::Sound;
    return;
  }
  report_.state = OpenState::Recovered;
  for (const auto& p : parsed.problems) {
    if (!report_.problem.empty()) report_.problem += "; ";
    report_.problem += p;
  }
}

// Sorts the file into one of several cases. A missing file is a plain first start, an unreadable
// one blocks writing, one that is no file or is too large is moved aside, and a damaged one is
// copied aside after its good keys are taken.
void PrefStore::Read() {
  const fs::path file = FilePath();
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  // Tested before `ec`, because a missing file may set `ec` as well and must not count as
  // unreadable.
  if (status.type() == fs::file_type::not_found) return;
  auto unreadable = [&](const std::string& why) {
    report_.state = OpenState::Unreadable;
    report_.problem = why;
    // The contents are unknown and may be perfectly good, so Flush must not replace them.
    writeRefused_ = true;
    refusedBecause_ =
        "it could not be read when the game started (" + why + "), so it is left as it is";
    Log::Error("PrefStore: " + file.string() + " " + why +
               "; it is left untouched and nothing will be written there during this run");
  };
  if (ec) return unreadable("cannot be examined (" + ec.message() + ")");
  if (status.type() == fs::file_type::symlink) {
    // Follow a link the user made on purpose, but only to a file.
    const fs::file_status target = fs::status(file, ec);
    // A link to nothing may also set `ec`; that case belongs to the branch below, not to the
    // unreadable ones.
    if (ec && target.type() != fs::file_type::not_found)
      return unreadable("cannot be examined (" + ec.message() + ")");
    if (target.type() == fs::file_type::not_found) {
      report_.state = OpenState::NotAFile;
      report_.problem = "is a link to nothing";
    } else if (target.type() != fs::file_type::regular) {
      report_.state = OpenState::NotAFile;
      report_.problem = "is not a regular file";
    }
  } else if (status.type() != fs::file_type::regular) {
    report_.state = OpenState::NotAFile;
    report_.problem = "is not a regular file";
  }
  if (report_.state == OpenState::NotAFile) {
    // Renaming acts on the link itself, so what a link points to stays where it is.
    report_.keptAside = MoveAside();
    return;
  }

  const int fd = fs_->Open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return;  // gone since we looked: a first start after all
    return unreadable("cannot be opened (" + ErrnoText(err) + ")");
  }
  std::string text;
  char buffer[65536];
  bool tooLarge = false;
  while (true) {
    const ssize_t n = fs_->Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      fs_->Close(fd);
      return unreadable("cannot be read (" + ErrnoText(err) + ")");
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Stopping here bounds memory: `text` exceeds the limit by at most one buffer of 65536 bytes.
    if (text.size() > kMaxFileBytes) {
      tooLarge = true;
      break;
    }
  }
  fs_->Close(fd);

  if (tooLarge) {
    report_.state = OpenState::TooLarge;
    report_.problem =
        "is larger than " + std::to_string(kMaxFileBytes) + " bytes, far more than any save holds";
    report_.keptAside = MoveAside();
    return;
  }

  TakeParse(ParsePrefsText(text));
  if (report_.state == OpenState::Sound) return;
  std::string copyError;
  // Copied rather than moved, so the original keeps its place until a Flush renames the repaired
  // file over it. A crash in between loses neither.
  report_.keptAside = CopyAside(text, copyError);
  std::string summary = "PrefStore: " + file.string() + " is damaged: " + report_.problem + ". ";
  summary += std::to_string(values_.size()) + " key(s) recovered";
  if (!report_.lostKeys.empty()) summary += "; lost: " + Joined(report_.lostKeys);
  if (!report_.repairedKeys.empty()) summary += "; repaired: " + Joined(report_.repairedKeys);
  if (report_.keptAside) {
    summary += "; the file as it was is kept as " + report_.keptAside->string();
    dirty_ = true;  // the repaired file replaces the damaged one at the next flush
  } else {
    // With no copy, the damaged file is the only record of the lost keys. The recovered values can
    // still be read and changed, but only in memory.
    writeRefused_ = true;
    refusedBecause_ = "the damaged file there could not be kept aside (" + copyError +
                      "), so it is kept as it is";
    summary += "; it could not be kept aside (" + copyError +
               "), so nothing will be written there during this run";
  }
  Log::Error(summary);
}

// Returns the new path, or nullopt after setting `writeRefused_`, so callers need not block
// writing themselves.
std::optional<std::filesystem::path> PrefStore::MoveAside() {
  const fs::path file = FilePath();
  std::error_code ec;
  int err = 0;
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    // A rename silently replaces an existing target, so a taken name must be skipped first: with
    // `.damaged-1` present, `.damaged-2` is tried. Looking at the link itself makes a dangling
    // link count as taken.
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    if (fs_->Rename(file.c_str(), aside.c_str()) == 0) {
      std::string syncError;
      SyncFolder(syncError);
      Log::Error("PrefStore: " + file.string() + " " + report_.problem + "; moved it to " +
                 aside.string() + " and started with an empty store");
      return aside;
    }
    // Another number would not cure a failed rename, so the loop ends. If `err` is still 0 below,
    // no free name was found from 1 to 9999.
    err = errno;
    break;
  }
  writeRefused_ = true;
  refusedBecause_ = "the damaged file there could not be moved aside, so it is kept as it is";
  Log::Error("PrefStore: " + file.string() + " " + report_.problem +
             "; it could not be moved aside, so the store starts empty and will not overwrite it" +
             (err ? " (" + ErrnoText(err) + ")" : std::string()));
  return std::nullopt;
}

// Succeeds only when the copy and its folder entry have both been flushed, since the caller then
// lets Flush replace the original. On failure it fills `error` and leaves `writeRefused_` to the
// caller.
std::optional<std::filesystem::path> PrefStore::CopyAside(std::string_view content,
                                                          std::string& error) {
  const fs::path file = FilePath();
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    // O_EXCL makes the check for a free name and the creation one step, so an earlier copy cannot
    // be overwritten; EEXIST just moves on to the next number.
    const int fd = fs_->Open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = "cannot create " + aside.string() + " (" + ErrnoText(errno) + ")";
      return std::nullopt;
    }
    std::string step;
    if (!WriteAll(*fs_, fd, content)) {
      step = "writing";
    } else if (fs_->Fsync(fd) != 0) {
      step = "flushing";
    }
    const int err = errno;
    const bool closed = fs_->Close(fd) == 0;
    if (step.empty() && !closed) step = "closing";
    if (!step.empty()) {
      error = step + " " + aside.string() + " failed (" + ErrnoText(err) + ")";
      // A partial copy is removed so that it cannot pass for the complete one.
      fs_->Unlink(aside.c_str());
      return std::nullopt;
    }
    if (!SyncFolder(error)) {
      fs_->Unlink(aside.c_str());
      return std::nullopt;
    }
    return aside;
  }
  error = "no free name for a copy";
  return std::nullopt;
}

void PrefStore::RemoveStaleTemporaryFiles() {
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  // A folder that cannot be listed only means no cleanup; leftovers do not affect the values read.
  if (ec) return;
  const pid_t self = ::getpid();
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, kTempPrefix.size(), kTempPrefix) != 0) continue;
    std::string_view rest = std::string_view(name).substr(kTempPrefix.size());
    bool stale = rest.empty();  // the shared name of older versions
    // For "prefs.json.tmp-4242" the rest is "-4242" and the pid 4242. Something like "-42x" stops
    // the parser before the end, so that file is kept.
    if (rest.size() > 1 && rest[0] == '-') {
      rest.remove_prefix(1);
      long long pid = 0;
      // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves it
      // gone; EPERM means it runs under another user. The range checks matter because zero and
      // negative ids address process groups, and a too large one would be cut to a different pid.
      // A leftover with this process's own pid stays, and Flush truncates it when it next writes.
      const auto [ptr, perr] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
      // A file of a process that still runs may be in the middle of its write.
      stale = perr == std::errc() && ptr == rest.data() + rest.size() && pid > 0 && pid != self &&
              pid <= std::numeric_limits<pid_t>::max() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
              errno == ESRCH;
    }
    if (!stale) continue;
    if (fs_->Unlink(entry.path().c_str()) == 0) {
      Log::Info("PrefStore: removed " + entry.path().string() + ", left by a run that was killed");
    }
  }
}

// Creating or renaming a file changes the folder, and flushing the file alone does not make that
// change durable. On failure `error` tells which step went wrong.
bool PrefStore::SyncFolder(std::string& error) {
  const int dir = fs_->Open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error =
        "opening the folder " + folder_.string() + " to flush it failed (" + ErrnoText(errno) + ")";
    return false;
  }
  const bool synced = fs_->Fsync(dir) == 0;
  // Close may overwrite errno, so the result of the flush is saved first.
  const int err = errno;
  fs_->Close(dir);
  if (!synced) {
    error = "flushing the folder " + folder_.string() + " failed (" + ErrnoText(err) + ")";
    return false;
  }
  return true;
}

// Gives the default for a missing key and also for a value of another kind; the string "5" is not
// converted. Integers are stored in 64 bits and clamped on the way out, so with a 32-bit int
// 3000000000 reads as 2147483647.
int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int64_t>(&it->second);
  if (!v) return defaultValue;
  if (*v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (*v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(*v);
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  // As in GetInt, a value of another kind gives the default, not a converted text.
  return v ? *v : std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

PrefStore::Kind PrefStore::KindOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Kind::None;
  if (std::holds_alternative<std::int64_t>(it->second)) return Kind::Int;
  if (std::holds_alternative<std::string>(it->second)) return Kind::String;
  // What is left is RawJson, which the typed getters answer with their default and JsonText
  // returns as it stands.
  return Kind::Other;
}

std::string PrefStore::JsonText(std::string_view key) const {
  auto it = values_.find(key);
  // Empty text means there is no such key; a stored empty string comes out as two quotes instead.
  if (it == values_.end()) return {};
  if (const auto* i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&it->second)) {
    // Compact output with non-ASCII characters left unescaped. The `replace` handler matters
    // because the default one throws on invalid UTF-8, which SetString lets in.
    return nlohmann::json(*s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return std::get<RawJson>(it->second).text;
}

void PrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // An equal value leaves `dirty_` alone, so setting it again causes no write. The comparison
    // uses the stored 64-bit value, not the clamped one GetInt returns. A value of another kind is
    // replaced.
    if (const auto* v = std::get_if<std::int64_t>(&it->second); v && *v == value) return;
    it->second = std::int64_t{value};
  } else {
    values_.emplace(std::string(key), std::int64_t{value});
  }
  dirty_ = true;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  // The value is still accepted; this only logs the problem.
  if (!IsValidUtf8(value)) {
    Log::Error("PrefStore: the value of key \"" + std::string(key) +
               "\" is not UTF-8; bad bytes will be stored as U+FFFD");
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second); v && *v == value) return;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  dirty_ = true;
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key changes nothing and so does not cause a write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

// Logs only the first of a row of failures, so a Flush repeated on a full disk does not flood the
// log. `lastError_` still follows the latest reason until a Flush succeeds. The result is false so
// that callers can return it directly.
bool PrefStore::Fail(std::string what) {
  if (lastError_.empty())
    Log::Error("PrefStore: cannot write " + FilePath().string() + ": " + what);
  lastError_ = std::move(what);
  return false;
}

// Returns true when nothing is pending. On any failure `dirty_` stays set, so the next call tries
// the whole write again.
bool PrefStore::Flush() {
  if (!dirty_) return true;
  if (folder_.empty()) {
    dirty_ = false;  // the null store keeps its values in memory only
    return true;
  }
  if (writeRefused_) return Fail(refusedBecause_);

  const std::string text = WritePrefsText(values_);
  const fs::path file = FilePath();
  // The temporary file sits beside the real one because a rename cannot cross file systems, and
  // within one it replaces the target in a single step.
  const fs::path tmp = TempPath();
  const int fd = fs_->Open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot create " + tmp.string() + " (" + ErrnoText(errno) + ")");
  // The error code is passed in by value, since Close and Unlink may change errno before the
  // message is built.
  auto abandon = [&](const std::string& step, int err, bool open) {
    if (open) fs_->Close(fd);
    fs_->Unlink(tmp.c_str());
    return Fail(step + " " + tmp.string() + " failed (" + ErrnoText(err) + ")");
  };
  if (!WriteAll(*fs_, fd, text)) return abandon("writing", errno, true);
  // The data must reach the disk before the rename does; otherwise a power cut could leave the new
  // name on an empty or partial file.
  if (fs_->Fsync(fd) != 0) return abandon("flushing", errno, true);
  // `open` is false because a descriptor must not be closed again after a failed close: its number
  // may already belong to another file.
  if (fs_->Close(fd) != 0) return abandon("closing", errno, false);
  if (fs_->Rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    fs_->Unlink(tmp.c_str());
    return Fail("renaming " + tmp.string() + " to " + file.string() + " failed (" + ErrnoText(err) +
                ")");
  }
  // The rename is only durable once the folder's entry is on disk too. The new file is in
  // place, but until the folder is flushed a power cut may bring the old one back: the change
  // stays pending so the next flush makes sure of it.
  std::string syncError;
  if (!SyncFolder(syncError)) return Fail(syncError);
  dirty_ = false;
  // Logged only after an earlier failure, as the counterpart to the single error from Fail.
  // Clearing `lastError_` lets the next failure be logged again.
  if (!lastError_.empty()) Log::Info("PrefStore: " + file.string() + " is written again");
  lastError_.clear();
  return true;
}

PrefStore& PrefStore::Shared() {
  // Callers get a usable store even before SetShared; values set on the null store last only as
  // long as the process.
  return g_shared ? *g_shared : g_nullStore;
}

void PrefStore::SetShared(PrefStore* store) {
  // Only the pointer is kept, so the caller still owns the store and should pass null before
  // destroying it.
  g_shared = store;
}

}  // namespace platform
