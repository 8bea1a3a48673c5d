#include "platform/ui/Fonts.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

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
  // The font file, read once: every pixel size opens from these bytes instead of the disk. They
  // must outlive every font opened from them.
  std::filesystem::path loadedFrom;
  std::vector<char> bytes;

  ~FontState() { CloseAll(); }

  void CloseFonts() {
    for (auto& [size, font] : open) {
      if (font) TTF_CloseFont(font);
    }
    open.clear();
    bytes.clear();
    bytes.shrink_to_fit();
    loadedFrom.clear();
  }
  void CloseAll() {
    CloseFonts();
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
  s.CloseFonts();
  s.override = std::move(file);
  s.reported = false;
}

namespace detail {

TTF_Font* FontAtPixelSize(int pixelSize) {
  FontState& s = State();
  pixelSize = pixelSize < 4 ? 4 : (pixelSize > 512 ? 512 : pixelSize);
  if (auto it = s.open.find(pixelSize); it != s.open.end()) return it->second;
  if (!s.Init()) return nullptr;
  // Once read, every size opens from the same bytes; the file is not looked for again.
  const auto file = s.bytes.empty() ? Fonts::Find() : std::optional(s.loadedFrom);
  if (file && s.bytes.empty()) {
    std::ifstream in(*file, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || s.bytes.size() > static_cast<std::size_t>(INT32_MAX)) s.bytes.clear();
    s.loadedFrom = *file;
  }
  TTF_Font* font = nullptr;
  if (!s.bytes.empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  } else if (file) {
    font = TTF_OpenFont(file->string().c_str(), pixelSize);  // unreadable: TTF_GetError says why
  }
  if (!font) {
    if (s.open.empty()) {
      s.bytes.clear();  // not a font: read the file again next time, it may have been replaced
    }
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
