#pragma once
// Resources by path, under the assets folder:
//   assets/Resources/<path>.<ext>  (the game's resource paths, Chinese names included)
//   assets/config/<name>.json      (tuning values of templates)
//   assets/Scenes/<name>.tmj       (maps, see MapReader.h)
// A resource path has no extension; the loader finds the file among the extensions it knows for
// the kind asked for. A missing resource logs its path once (not every time it is asked for).

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Resources final {
 public:
  // The assets folder (holds Resources/, config/, Scenes/, fonts/). Defaults to the folder the
  // build baked in.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // The file of resource `path` with the first of `extensions` that exists (".txt" style).
  static std::optional<std::filesystem::path> Find(std::string_view path,
                                                   std::initializer_list<std::string_view> extensions);
  // A text resource ("Data/ItemDataDic" finds Data/ItemDataDic.txt), as UTF-8 bytes.
  static std::optional<std::string> LoadText(std::string_view path);
  // A sprite file (.png, then .svg) or an audio clip file (.ogg, then .wav).
  static std::optional<std::filesystem::path> FindSprite(std::string_view path);
  static std::optional<std::filesystem::path> FindAudio(std::string_view path);
  // assets/config/<name>.json as text.
  static std::optional<std::string> LoadConfig(std::string_view name);
  // Reads any file; nullopt (and a log line naming it) when it cannot be read.
  static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace platform
