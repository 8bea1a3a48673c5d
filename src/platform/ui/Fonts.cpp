#include "platform/ui/Fonts.h"

#include <map>
#include <system_error>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/ui/FontCache.h"

namespace platform::ui {

namespace {

struct FontState {
  std::filesystem::path override;
  std::map<int, TTF_Font*> open;
  bool initialised = false;
  bool reported = false;
  std::filesystem::path openedFrom;

  ~FontState() { CloseAll(); }

  void CloseAll() {
    for (auto& [size, font] : open) {
      if (font) TTF_CloseFont(font);
    }
    open.clear();
    if (initialised) {
      TTF_Quit();
      initialised = false;
    }
  }
  bool Init() {
    // Our own reference on the library: a backend's TTF_Quit at shut-down does not pull it from
    // under fonts still open here.
    if (!initialised) initialised = TTF_Init() == 0;
    return initialised;
  }
};

FontState& State() {
  static FontState state;
  return state;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

std::filesystem::path AssetsCopy() {
  return Resources::Root() / "fonts" / std::string(Fonts::kFileName);
}

}  // namespace

std::optional<std::filesystem::path> Fonts::Find() {
  FontState& s = State();
  if (!s.override.empty()) {
    if (IsFile(s.override)) return s.override;
    return std::nullopt;
  }
  if (auto p = AssetsCopy(); IsFile(p)) return p;
  if (std::filesystem::path p{std::string(kSystemPath)}; IsFile(p)) return p;
  return std::nullopt;
}

std::string Fonts::Require() {
  FontState& s = State();
  const auto file = Find();
  const std::string font = "The UI font " + std::string(kFontName);
  if (!file) {
    if (!s.override.empty()) return font + " is missing: no file " + s.override.string() + ".";
    return font + " is missing: looked for " + AssetsCopy().string() + " and " +
           std::string(kSystemPath) +
           ". Install the Debian package fonts-wqy-microhei (scripts/setup) or copy the font to "
           "the first path.";
  }
  if (!s.Init()) return std::string("Cannot start the font library: ") + TTF_GetError();
  TTF_Font* f = detail::FontAtPixelSize(32);
  if (!f) return font + " (" + file->string() + ") cannot be opened: " + TTF_GetError();
  return {};
}

void Fonts::SetFileForTesting(std::filesystem::path file) {
  FontState& s = State();
  for (auto& [size, font] : s.open) {
    if (font) TTF_CloseFont(font);
  }
  s.open.clear();
  s.override = std::move(file);
  s.reported = false;
}

namespace detail {

TTF_Font* FontAtPixelSize(int pixelSize) {
  FontState& s = State();
  pixelSize = pixelSize < 4 ? 4 : (pixelSize > 512 ? 512 : pixelSize);
  if (auto it = s.open.find(pixelSize); it != s.open.end()) return it->second;
  if (!s.Init()) return nullptr;
  const auto file = Fonts::Find();
  TTF_Font* font = file ? TTF_OpenFont(file->string().c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!s.reported) {
      s.reported = true;
      Log::Error(file ? "The UI font " + std::string(Fonts::kFontName) + " (" + file->string() +
                            ") cannot be opened: " + TTF_GetError()
                      : Fonts::Require());
    }
    return nullptr;  // not remembered: a later call tries again once the file is there
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  s.open.emplace(pixelSize, font);
  return font;
}

}  // namespace detail

}  // namespace platform::ui
