#pragma once
// The preference store: integers and strings by key, kept in one JSON object file `prefs.json`
// inside a data folder. Writes are buffered and reach the disk through Flush(), which the frame
// loop calls at most once per frame and at once on quit or when the app goes to the background.
// A flush writes a temporary file, flushes it, renames it over prefs.json and flushes the folder,
// so a kill at any moment leaves the old or the new state, never a mix.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PrefStore final {
 public:
  // An empty store with no folder: nothing is written (the null form for tools and benchmarks).
  PrefStore() = default;
  // Opens `folder`/prefs.json (the folder is created if missing). A file that cannot be read is
  // moved aside to prefs.json.damaged-<n> (never deleted) and the store starts empty, saying so
  // in the log. If it cannot even be moved aside, the store starts empty and refuses to write
  // (Flush returns false) so the unreadable file is never overwritten.
  explicit PrefStore(std::filesystem::path folder);

  // Integers are kept as 64-bit in the file; GetInt saturates to the range of int. A key that
  // holds the other kind answers the default. Strings are UTF-8 bytes.

  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  // Writes pending changes now (no-op when nothing changed). Returns false and logs on failure;
  // the changes stay pending, so the next Flush tries again (a run of failures logs once).
  bool Flush();
  bool Dirty() const { return dirty_; }
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const { return folder_ / "prefs.json"; }
  // Where the last damaged file was moved, if it was.
  const std::optional<std::filesystem::path>& MovedAside() const { return movedAside_; }

  // The store the game uses (set up by the app; tests install their own). Not owned; nullptr
  // restores the null store (no folder). The store set must outlive its use as Shared().
  static PrefStore& Shared();
  static void SetShared(PrefStore* store);

 private:
  using Value = std::variant<std::int64_t, std::string>;
  std::filesystem::path folder_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  std::optional<std::filesystem::path> movedAside_;
  bool writeRefused_ = false;  // the unreadable file could not be moved aside
  bool lastFlushFailed_ = false;
};

}  // namespace platform
