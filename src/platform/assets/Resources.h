#pragma once
// Resources by path, under the assets folder:
//   assets/Resources/<path>.<ext>  (the game's resource paths, Chinese names included)
//   assets/config/<name>.json      (tuning values of templates)
//   assets/Scenes/<name>.tmj       (maps, see MapReader.h)
//   assets/anim/<path><kind>.json  (animation clips and controllers, see platform/anim)
// A resource path has no extension; the loader finds the file among the extensions it knows for
// the kind asked for. A missing resource logs its path once (not every time it is asked for).
// Paths are UTF-8, '/'-separated and relative to their folder: an empty path, an absolute one or
// one with a ".." part (which could reach outside the assets folder) is refused with a log line.
// Everything here is meant for the main thread.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Resources final {
 public:
  // The assets folder (holds Resources/, config/, Scenes/, fonts/). Defaults to the folder the
  // build baked in.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // The file of resource `path` with the first of `extensions` that exists (".txt" style).
  static std::optional<std::filesystem::path> Find(
      std::string_view path, std::initializer_list<std::string_view> extensions);
  // A text resource ("Data/ItemDataDic" finds Data/ItemDataDic.txt, then .json, then .csv), as
  // UTF-8 bytes; a leading byte-order mark is dropped.
  static std::optional<std::string> LoadText(std::string_view path);
  // A sprite file (.png, then .svg) or an audio clip file (.ogg, then .wav).
  static std::optional<std::filesystem::path> FindSprite(std::string_view path);
  static std::optional<std::filesystem::path> FindAudio(std::string_view path);
  // assets/config/<name>.json as text.
  static std::optional<std::string> LoadConfig(std::string_view name);
  // assets/Scenes/<name>.tmj (a map file, see MapReader.h), or nullopt (logged once) when missing.
  static std::optional<std::filesystem::path> FindMap(std::string_view name);
  // assets/anim/<path><extension> (".clip.json", ".controller.json"), or nullopt (logged once)
  // when missing.
  static std::optional<std::filesystem::path> FindAnimation(std::string_view path,
                                                            std::string_view extension);
  // Reads any file; nullopt (and a log line naming it) when it cannot be read.
  static std::optional<std::string> ReadFile(const std::filesystem::path& file);

  // True for a path the loader accepts (see above); does not look at the disk.
  static bool IsSafePath(std::string_view path);

  // Release of assets no longer in use. A cache registers a releaser that drops what nobody
  // holds and returns how many it dropped, and a lister that appends what it holds now, one
  // "<kind>:<path>" a resource; UnloadUnusedAssets runs every releaser and returns the total.
  // AddReleaser returns a handle for RemoveReleaser (caches living for the whole run need not
  // remove theirs).
  using HeldLister = std::function<void(std::vector<std::string>& held)>;
  static int AddReleaser(std::function<int()> releaser, HeldLister lister = {});
  static void RemoveReleaser(int handle);
  static int UnloadUnusedAssets();
  // Everything the caches hold now, in use or not yet released, sorted ("audio:Sound/shot",
  // "sprite:UI/Back", ...): what a long session keeps in memory.
  static std::vector<std::string> Held();
};

}  // namespace platform
