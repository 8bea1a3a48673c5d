/*
 * Finds a usable assets folder by testing candidate places on disk. ChooseAssetsFolder lists the
 * candidates, has each one judged by AssetsFolderProblem and stops at the first whose problem text
 * is empty. The places tested so far stay in the result, and Describe words its one line from
 * them. File system errors arrive as error codes and become a text or an empty result.
 */
#include "platform/assets/AssetsFolder.h"

#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Absolute and without "." or ".." parts, so that the log names the folder a person can open.
fs::path Tidy(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  // When the working folder cannot be read, the path goes on as it was given, so a place is still
  // tested and named.
  if (ec) absolute = folder;
  return absolute.lexically_normal();
}

}  // namespace

const char* OriginName(AssetsPlace::Origin origin) {
  switch (origin) {
    case AssetsPlace::Origin::Named:
      return "the folder named";
    case AssetsPlace::Origin::BesideExecutable:
      return "beside the executable";
    case AssetsPlace::Origin::BuiltIn:
      return "the build's folder";
  }
  return "?";
}

std::string AssetsFolderProblem(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (ec || status.type() == fs::file_type::not_found) return "does not exist";
  if (status.type() != fs::file_type::directory) return "is not a folder";
  for (const char* inside : {"Resources", "config", "Scenes"}) {
    if (!fs::is_directory(folder / inside, ec)) return std::string("has no ") + inside + "/ folder";
  }
  // A folder that cannot be listed (no permission) cannot be read from either.
  fs::directory_iterator probe(folder / "config", ec);
  if (ec) return "cannot be read: " + ec.message();
  return {};
}

AssetsChoice ChooseAssetsFolder(const AssetsSearch& search) {
  std::vector<AssetsPlace> places;
  if (search.named) {
    places.push_back({AssetsPlace::Origin::Named, Tidy(*search.named), {}});
  } else {
    if (!search.executableFolder.empty() && !search.besideExecutable.empty()) {
      places.push_back({AssetsPlace::Origin::BesideExecutable,
                        Tidy(search.executableFolder / search.besideExecutable),
                        {}});
    }
    if (!search.builtIn.empty())
      places.push_back({AssetsPlace::Origin::BuiltIn, Tidy(search.builtIn), {}});
  }
  AssetsChoice choice;
  for (AssetsPlace& place : places) {
    place.problem = AssetsFolderProblem(place.folder);
    // Copied only once its problem is filled in, so Describe can give the reason; the chosen place
    // is therefore also the last one in this list.
    choice.looked.push_back(place);
    if (place.problem.empty()) {
      choice.chosen = place;
      break;
    }
  }
  return choice;
}

std::string AssetsChoice::Describe() const {
  if (chosen)
    return "assets folder " + chosen->folder.string() + " (" + OriginName(chosen->origin) + ")";
  if (looked.empty()) return "no assets folder to look at";
  std::string line = "no usable assets folder: ";
  for (std::size_t i = 0; i < looked.size(); ++i) {
    if (i > 0) line += "; ";
    line +=
        looked[i].folder.string() + " (" + OriginName(looked[i].origin) + ") " + looked[i].problem;
  }
  return line;
}

fs::path ExecutableFolder() {
#if defined(__linux__)
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The kernel's link names the binary itself, so starting through a symbolic link still gives the
  // real folder: /opt/game/bin/run gives /opt/game/bin. Otherwise the empty result makes
  // ChooseAssetsFolder skip the place beside the executable.
  if (!ec && exe.is_absolute()) return exe.parent_path();
#endif
  return {};
}

}  // namespace platform
