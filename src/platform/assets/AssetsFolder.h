#pragma once
// Where the assets folder is, for a program that runs from its build tree or installed under a
// prefix. The places looked at, in order:
//   1. a folder named by the user (a command-line flag): when given, it is the only one tried,
//      so that a wrong name is reported instead of quietly playing with other assets;
//   2. a folder relative to the running executable (an installed copy: <prefix>/bin/<exe> and
//      <prefix>/share/<name>), so that the install prefix can be moved;
//   3. the folder the build baked in (the source tree), for a program run where it was built.
// A folder is usable when it holds the three folders every run reads: Resources/, config/ and
// Scenes/ (see Resources.h). The choice only looks at the disk; the caller sets Resources' root.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AssetsSearch {
  std::optional<std::filesystem::path> named;  // 1, as given (relative to the working folder)
  std::filesystem::path executableFolder;      // folder of the running executable, or empty
  std::filesystem::path besideExecutable;      // 2, relative to executableFolder, or empty
  std::filesystem::path builtIn;               // 3, or empty when the build's folder is not used
};

struct AssetsPlace {
  enum class Origin { Named, BesideExecutable, BuiltIn };
  Origin origin = Origin::BuiltIn;
  std::filesystem::path folder;
  std::string problem;  // why the folder cannot be used; empty when it can
};

struct AssetsChoice {
  std::optional<AssetsPlace> chosen;  // the first usable place, or nothing
  std::vector<AssetsPlace> looked;    // every place looked at, in order (the chosen one last)
  // One line naming the chosen folder and where it came from, or every place looked at and why
  // none could be used.
  std::string Describe() const;
};

// "the folder named", "beside the executable", "the build's folder".
const char* OriginName(AssetsPlace::Origin origin);

// Empty when `folder` is usable, otherwise why not ("does not exist", "has no Scenes/ folder").
std::string AssetsFolderProblem(const std::filesystem::path& folder);

// The places of `search` in order, the first usable one chosen.
AssetsChoice ChooseAssetsFolder(const AssetsSearch& search);

// The folder of the running executable (symbolic links resolved), or empty when the system does
// not tell.
std::filesystem::path ExecutableFolder();

}  // namespace platform
