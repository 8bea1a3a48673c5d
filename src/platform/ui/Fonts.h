#pragma once
// The one font the UI draws with: WenQuanYi Micro Hei (Latin, digits of equal width, Chinese and
// full-width punctuation). The game ships it as <assets>/fonts/wqy-microhei.ttc; where that file
// is missing, the Debian package's copy is used. The game does not run without it: the app calls
// Fonts::Require() at start-up and stops with the message it returns.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

class Fonts final {
 public:
  static constexpr std::string_view kFontName = "WenQuanYi Micro Hei";
  static constexpr std::string_view kFileName = "wqy-microhei.ttc";
  static constexpr std::string_view kSystemPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // The font file to use, or nullopt when neither the assets' copy nor the system's exists.
  static std::optional<std::filesystem::path> Find();
  // Empty when the font exists and opens; otherwise a message naming the font, every file looked
  // for and what was wrong, for the player and the log.
  static std::string Require();
  // Uses `file` instead of the lookup above (empty path: back to the lookup). Fonts already
  // opened are closed. For tests.
  static void SetFileForTesting(std::filesystem::path file);
};

}  // namespace platform::ui
