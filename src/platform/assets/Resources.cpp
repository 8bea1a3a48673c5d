/*
 * Turns resource names into files under one assets root, reads them whole, and keeps the registry
 * through which caches give memory back. The finders and LoadConfig pass a name through Join,
 * which applies IsSafePath and builds the full path, then test the file on disk; a miss goes to
 * ReportOnce. Root, reported keys and releasers share one State(). SetRoot belongs before the
 * first lookups, since paths already handed out keep the old root.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

#ifndef RAIDLINE_ASSETS_DIR
#define RAIDLINE_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

struct ResourceState {
  fs::path root = RAIDLINE_ASSETS_DIR;
  std::set<std::string, std::less<>> reported;  // what was already logged as missing or refused
  struct Releaser {
    std::function<int()> release;
    Resources::HeldLister list;
  };
  std::map<int, Releaser> releasers;
  int nextReleaser = 1;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// insert tells whether the key was new, so the set is test and record in one step. Keys carry the
// kind and, for Find, the extensions, so a path missing both as sprite and as audio is logged for
// each.
void ReportOnce(const std::string& key, const std::string& message) {
  if (State().reported.insert(key).second) Log::Error(message);
}

std::string ExtensionList(std::initializer_list<std::string_view> extensions) {
  std::string list;
  for (std::string_view ext : extensions) {
    if (!list.empty()) list += ", ";
    list += ext;
  }
  return list;
}

bool IsRegular(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// `folder`/`path``ext` when `path` is safe, logging a refusal once.
std::optional<fs::path> Join(const char* folder, std::string_view path, std::string_view ext) {
  if (!Resources::IsSafePath(path)) {
    ReportOnce(std::string("refused:") + folder + "/" + std::string(path),
               "Resources: refused path \"" + std::string(path) + "\" under " + folder +
                   " (it must be relative and stay inside the assets folder)");
    return std::nullopt;
  }
  // The extension is appended as text, not with replace_extension, so dots in a name survive: v1.2
  // with .txt becomes v1.2.txt, not v1.txt.
  std::string name(path);
  name += ext;
  // operator/ drops what is on its left when the right side is absolute, which is why IsSafePath
  // must have refused a leading slash first.
  return State().root / folder / fs::path(name);
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  State().root = std::move(root);
  State().reported.clear();  // a new root may lack other things; say so again
}

const std::filesystem::path& Resources::Root() {
  return State().root;
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.find('\0') != std::string_view::npos) return false;
  // "C:" and the like would be absolute elsewhere; no resource name needs a colon there.
  if (path.size() >= 2 && path[1] == ':') return false;
  std::size_t start = 0;
  // Compares whole parts, so a..b passes while a/../b fails at its second part (start 2, end 4).
  // With <= a trailing slash yields one last empty part; end + 1 then passes size and ends the
  // loop.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Resources::Find(
    std::string_view path, std::initializer_list<std::string_view> extensions) {
  for (std::string_view ext : extensions) {
    std::optional<fs::path> file = Join("Resources", path, ext);
    if (!file) return std::nullopt;
    if (IsRegular(*file)) return file;
  }
  ReportOnce("missing:" + std::string(path) + ":" + ExtensionList(extensions),
             "Resources: missing resource \"" + std::string(path) + "\" (looked for " +
                 (State().root / "Resources" / fs::path(std::string(path))).string() + " with " +
                 ExtensionList(extensions) + ")");
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::optional<fs::path> file = Find(path, {".txt", ".json", ".csv"});
  if (!file) return std::nullopt;
  std::optional<std::string> text = ReadFile(*file);
  if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  return text;
}

std::optional<std::filesystem::path> Resources::FindSprite(std::string_view path) {
  return Find(path, {".png", ".svg"});
}

std::optional<std::filesystem::path> Resources::FindAudio(std::string_view path) {
  return Find(path, {".ogg", ".wav"});
}

std::optional<std::string> Resources::LoadConfig(std::string_view name) {
  std::optional<fs::path> file = Join("config", name, ".json");
  if (!file) return std::nullopt;
  // Tested here because ReadFile logs on every failing call, while a missing config is to be
  // logged once.
  if (!IsRegular(*file)) {
    ReportOnce("config:" + std::string(name),
               "Resources: missing config \"" + std::string(name) + "\" (" + file->string() + ")");
    return std::nullopt;
  }
  return ReadFile(*file);
}

std::optional<std::filesystem::path> Resources::FindMap(std::string_view name) {
  std::optional<fs::path> file = Join("Scenes", name, ".tmj");
  if (!file) return std::nullopt;
  if (!IsRegular(*file)) {
    ReportOnce("map:" + std::string(name),
               "Resources: missing map \"" + std::string(name) + "\" (" + file->string() + ")");
    return std::nullopt;
  }
  return file;
}

std::optional<std::filesystem::path> Resources::FindAnimation(std::string_view path,
                                                              std::string_view extension) {
  std::optional<fs::path> file = Join("anim", path, extension);
  if (!file) return std::nullopt;
  if (!IsRegular(*file)) {
    ReportOnce(
        "anim:" + std::string(path) + std::string(extension),
        "Resources: missing animation \"" + std::string(path) + "\" (" + file->string() + ")");
    return std::nullopt;
  }
  return file;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // Some platforms let a folder be opened as a stream and fail only on reading, so it is ruled out
  // first. A missing file gives false here and is caught by the open below.
  if (fs::is_directory(file, ec)) {
    Log::Error("Resources: cannot read " + file.string() + ": it is a folder");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Resources: cannot read " + file.string() + ": " +
               std::error_code(errno, std::generic_category()).message());
    return std::nullopt;
  }
  std::ostringstream buffer;
  // An empty file makes this insertion set failbit on buffer, not on in, so it comes back as an
  // empty string rather than nullopt.
  buffer << in.rdbuf();
  if (in.bad()) {
    Log::Error("Resources: reading " + file.string() + " failed");
    return std::nullopt;
  }
  return std::move(buffer).str();
}

int Resources::AddReleaser(std::function<int()> releaser, HeldLister lister) {
  ResourceState& state = State();
  // Handles count up and are not reused, so a stale one cannot remove a later releaser; erasing an
  // unknown handle does nothing.
  const int handle = state.nextReleaser++;
  state.releasers.emplace(handle, ResourceState::Releaser{std::move(releaser), std::move(lister)});
  return handle;
}

void Resources::RemoveReleaser(int handle) {
  State().releasers.erase(handle);
}

int Resources::UnloadUnusedAssets() {
  // A copy, so that a releaser may add or remove releasers while they run.
  std::vector<std::function<int()>> releasers;
  // Collected in order of registration, as the map is sorted by handle. A releaser removed by an
  // earlier one in the same pass is still called from the copy, so what it captures must outlive
  // the pass.
  for (const auto& [handle, releaser] : State().releasers) {
    if (releaser.release) releasers.push_back(releaser.release);
  }
  int total = 0;
  for (const auto& releaser : releasers) total += releaser();
  return total;
}

std::vector<std::string> Resources::Held() {
  std::vector<std::string> held;
  // Walks the live map, not a copy, so a lister must not call RemoveReleaser.
  for (const auto& [handle, releaser] : State().releasers) {
    if (releaser.list) releaser.list(held);
  }
  std::sort(held.begin(), held.end());
  return held;
}

}  // namespace platform
