#pragma once
// The preference store: integers and strings by key, kept in one JSON object file `prefs.json`
// inside a data folder. Writes are buffered and reach the disk through Flush(), which the frame
// loop calls at most once per frame and at once on quit or when the app goes to the background.
// A flush writes a temporary file of this process's own ("prefs.json.tmp-<pid>"), fsyncs it,
// renames it over prefs.json and fsyncs the folder, so a kill at any moment leaves the old or the
// new state, never a mix. Every step's result is checked; a failed flush removes its temporary
// file, leaves the old file as it was, keeps the changes pending and says what failed.
//
// Opening (the constructor) never loses what the file holds:
//   - a file that reads as a sound object is taken as it is;
//   - a damaged file is read key by key (see PrefsText.h): every value that can be recovered is
//     kept, and a copy of the file as it was is written to prefs.json.damaged-<n> before anything
//     can overwrite it; the store is then dirty, so the repaired file replaces the damaged one at
//     the next flush. If the copy cannot be written, the store refuses to write for this run;
//   - a file over kMaxFileBytes is not read: it is moved to prefs.json.damaged-<n> and the store
//     starts empty (no real save comes near the limit); likewise a folder or other non-file there;
//   - a file that exists but cannot be opened or read (permissions, an I/O error) is not damage:
//     it is left where it is, untouched, the store starts empty and refuses to write for this run.
// Temporary files left by a killed run (of a process that no longer exists) are removed.
//
// Main thread only. All file access goes through the FileSystem seam given at construction.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/FileSystem.h"
#include "platform/store/PrefsText.h"

namespace platform {

class PrefStore final {
 public:
  static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;

  // What opening the file found.
  enum class OpenState {
    NoFile,      // no prefs.json: a first start
    Sound,       // read as it was
    Recovered,   // damaged, read key by key; the file as it was is kept aside
    TooLarge,    // over kMaxFileBytes: moved aside, not read
    NotAFile,    // a folder or other non-file in its place: moved aside
    Unreadable,  // exists but cannot be opened or read: left in place, writes refused
  };
  struct OpenReport {
    OpenState state = OpenState::NoFile;
    std::string problem;                     // what was wrong, in English (empty when sound)
    std::vector<std::string> lostKeys;       // keys whose value could not be read
    std::vector<std::string> repairedKeys;   // keys whose string was repaired or cut off
    std::vector<std::string> duplicateKeys;  // keys the file gave more than once (last kept)
    std::optional<std::filesystem::path> keptAside;  // where the file as it was now lies
  };

  // An empty store with no folder: nothing is written (the null form for tools and benchmarks).
  PrefStore() = default;
  // Opens `folder`/prefs.json as described above (the folder is created if missing). `fs` must
  // outlive the store.
  explicit PrefStore(std::filesystem::path folder, FileSystem& fs = FileSystem::Posix());
  // A store with no folder holding what `text` holds, read as a file would be (fuzz targets and
  // tests of the readers above the store). Nothing is ever written.
  static PrefStore FromText(std::string_view text);

  // Integers are kept as 64-bit in the file; GetInt saturates to the range of int. A key that
  // holds another kind answers the default. Strings are UTF-8 bytes.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  enum class Kind { None, Int, String, Other };
  // The kind a key holds (Other: any JSON value but an integer or a string, kept verbatim).
  Kind KindOf(std::string_view key) const;
  // The stored value as JSON text (a string quoted, an integer in decimal, other values as
  // written in the file); empty for a missing key.
  std::string JsonText(std::string_view key) const;

  // Writes pending changes now (no-op when nothing changed). Returns false on failure, with
  // LastError() saying which step failed and why; a run of failures logs once. The changes stay
  // pending, so the next Flush tries again.
  bool Flush();
  bool Dirty() const { return dirty_; }
  // The text a flush would write now.
  std::string Text() const { return WritePrefsText(values_); }
  // Why the last Flush failed; empty after a successful one.
  const std::string& LastError() const { return lastError_; }
  // True when this run must never write (the file could not be read, or a damaged file could
  // not be kept aside); every Flush fails then.
  bool WritesRefused() const { return writeRefused_; }

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const { return folder_ / "prefs.json"; }
  // This process's temporary file.
  std::filesystem::path TempPath() const;
  const OpenReport& Opened() const { return report_; }
  // Where the damaged file (or a copy of it) was kept, if it was.
  const std::optional<std::filesystem::path>& MovedAside() const { return report_.keptAside; }

  // The store the game uses (set up by the app; tests install their own). Not owned; nullptr
  // restores the null store (no folder). The store set must outlive its use as Shared().
  static PrefStore& Shared();
  static void SetShared(PrefStore* store);

 private:
  void Read();
  void TakeParse(PrefsParse parsed);
  std::optional<std::filesystem::path> MoveAside();
  std::optional<std::filesystem::path> CopyAside(std::string_view content, std::string& error);
  void RemoveStaleTemporaryFiles();
  bool SyncFolder(std::string& error);
  bool Fail(std::string what);

  FileSystem* fs_ = &FileSystem::Posix();
  std::filesystem::path folder_;
  PrefMap values_;
  bool dirty_ = false;
  OpenReport report_;
  bool writeRefused_ = false;
  std::string refusedBecause_;
  std::string lastError_;
};

}  // namespace platform
