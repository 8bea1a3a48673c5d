/*
 * Cuts one picture into sprites and shares the sheets read from JSON descriptions by path. Load
 * looks in the cache first, then hands the text to Parse, which fills a new sheet through AddGrid
 * and Add and throws at the first bad entry; Load turns that into a log message and a remembered
 * failure. Both outcomes live in one static SheetCache, so a path that failed is not read again.
 * Every frame enters through Add, which appends at the end and keeps non-empty names unique, so an
 * index once given stays valid.
 */
#include "platform/render/SpriteSheet.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/assets/LoadedCache.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

using nlohmann::json;

struct SheetCache {
  LoadedByPath<SpriteSheet> loaded;
  std::set<std::string, std::less<>> failed;  // paths already reported
};

// The first call builds the cache and registers its release and listing callbacks with Resources;
// later calls skip both, because function statics are initialised once.
SheetCache& Sheets() {
  static SheetCache cache;
  static const int releaser = Resources::AddReleaser(
      [] { return SpriteSheet::ReleaseUnused(); },
      [](std::vector<std::string>& held) { ListEntries(Sheets().loaded, "sheet", held); });
  (void)releaser;
  return cache;
}

// A malformed description: the message says which entry and what was expected.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A missing key gives the fallback unchecked. A present one must be a JSON integer from 0 to
// 1048576, so 32.0 is refused. The ceiling also lets Parse add two such values in an int without
// overflow.
int Integer(const json& obj, const char* key, int fallback, const std::string& where) {
  const auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number_integer()) throw Malformed(where + "\"" + key + "\" must be a whole number");
  const auto v = it->get<long long>();
  if (v < 0 || v > 1 << 20) throw Malformed(where + "\"" + key + "\" is out of range");
  return static_cast<int>(v);
}

std::string Text(const json& obj, const char* key, const std::string& where) {
  const auto it = obj.find(key);
  if (it == obj.end()) return {};
  if (!it->is_string()) throw Malformed(where + "\"" + key + "\" must be a string");
  return it->get<std::string>();
}

SpriteSheetPtr Parse(std::string_view path, const std::string& text) {
  // With exceptions turned off here, bad JSON comes back as a discarded value and is reported like
  // any other malformed entry.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw Malformed("not a JSON object");
  std::string image = Text(doc, "image", "");
  if (image.empty()) image = std::string(path);
  SpritePtr picture = Sprite::Load(image);
  if (!picture) throw Malformed("picture \"" + image + "\" cannot be loaded");
  auto sheet = std::make_shared<SpriteSheet>(picture);

  const int cellW = Integer(doc, "cellWidth", 0, "");
  const int cellH = Integer(doc, "cellHeight", 0, "");
  // Zero counts as absent: 0 with 0 skips the grid, while 32 with 0 is an error.
  if ((cellW > 0) != (cellH > 0))
    throw Malformed("\"cellWidth\" and \"cellHeight\" must be given together");
  if (cellW > 0) {
    const int cells =
        sheet->AddGrid(cellW, cellH, Integer(doc, "margin", 0, ""), Integer(doc, "spacing", 0, ""));
    if (cells == 0) throw Malformed("the grid's cells do not fit on the picture");
  }
  if (const auto names = doc.find("names"); names != doc.end()) {
    if (!names->is_array()) throw Malformed("\"names\" must be a list of strings");
    // Without a grid the sheet is still empty at this point, so even one name is too many.
    if (names->size() > sheet->Count())
      throw Malformed("\"names\" lists " + std::to_string(names->size()) + " names for " +
                      std::to_string(sheet->Count()) + " grid cells");
    // Names go onto the grid cells already added: rebuild the sheet with them.
    auto named = std::make_shared<SpriteSheet>(picture);
    // Cells past the end of the list get an empty name, which Add does not treat as taken: four
    // cells and two names give two named frames and two unnamed ones, at the same indices as
    // before.
    for (std::size_t i = 0; i < sheet->Count(); ++i) {
      std::string name;
      if (i < names->size()) {
        if (!(*names)[i].is_string())
          throw Malformed("\"names\"[" + std::to_string(i) + "] must be a string");
        name = (*names)[i].get<std::string>();
      }
      if (named->Add(sheet->Frame(i)->Region(), name) < 0)
        throw Malformed("\"names\"[" + std::to_string(i) + "]: the name \"" + name +
                        "\" is used twice");
    }
    sheet = named;
  }
  if (const auto frames = doc.find("frames"); frames != doc.end()) {
    if (!frames->is_array()) throw Malformed("\"frames\" must be a list");
    for (std::size_t i = 0; i < frames->size(); ++i) {
      const json& f = (*frames)[i];
      const std::string where = "frames[" + std::to_string(i) + "]: ";
      if (!f.is_object()) throw Malformed(where + "must be an object");
      const std::string name = Text(f, "name", where);
      const PixelRect r{Integer(f, "x", 0, where), Integer(f, "y", 0, where),
                        Integer(f, "w", 0, where), Integer(f, "h", 0, where)};
      if (r.w <= 0 || r.h <= 0) throw Malformed(where + "\"w\" and \"h\" must be above 0");
      // Add would clip such a region; a description is held to a stricter rule, so a wrong number
      // is reported instead of giving a smaller frame.
      if (r.x + r.w > picture->Width() || r.y + r.h > picture->Height())
        throw Malformed(where + "lies outside the " + std::to_string(picture->Width()) + "x" +
                        std::to_string(picture->Height()) + " picture");
      if (sheet->Add(r, name) < 0)
        throw Malformed(where + "the name \"" + name + "\" is used twice");
    }
  }
  if (sheet->Count() == 0) throw Malformed("no grid and no frames: the sheet would be empty");
  return sheet;
}

}  // namespace

SpriteSheetPtr SpriteSheet::Load(std::string_view path) {
  auto& cache = Sheets();
  if (auto it = cache.loaded.find(path); it != cache.loaded.end()) return it->second;
  if (cache.failed.contains(path)) return nullptr;
  const auto text = Resources::LoadText(path);
  if (!text) {
    cache.failed.emplace(path);  // Resources has said which file it looked for
    return nullptr;
  }
  // The sheet enters the cache only after Parse has returned it complete, so an exception halfway
  // leaves no partial sheet behind.
  try {
    SpriteSheetPtr sheet = Parse(path, *text);
    cache.loaded.emplace(std::string(path), sheet);
    return sheet;
  } catch (const std::exception& e) {
    cache.failed.emplace(path);
    Log::Error("sprite sheet \"" + std::string(path) + ".json\": " + e.what());
    return nullptr;
  }
}

// Only loaded sheets are dropped. The failed paths stay, so Load still returns nullptr for them
// without reading again.
int SpriteSheet::ReleaseUnused() {
  return ReleaseUnusedEntries(Sheets().loaded);
}

int SpriteSheet::AddGrid(int cellWidth, int cellHeight, int margin, int spacing, int count) {
  if (!picture_ || cellWidth <= 0 || cellHeight <= 0 || margin < 0 || spacing < 0) return 0;
  const int w = picture_->Width(), h = picture_->Height();
  int added = 0;
  // A cell must end before the far margin too. With a width of 70, cells of 16, margin 1 and
  // spacing 2, x takes 1, 19 and 37; at 55 the cell would end at 71, past 69, so the row holds
  // three.
  for (int y = margin; y + cellHeight <= h - margin; y += cellHeight + spacing) {
    for (int x = margin; x + cellWidth <= w - margin; x += cellWidth + spacing) {
      if (count > 0 && added == count) return added;
      if (Add({x, y, cellWidth, cellHeight}) >= 0) ++added;
    }
  }
  return added;
}

// The entry is appended last, so a refusal leaves the sheet as it was. The name is copied into the
// sprite before it is moved into the entry; the order matters.
int SpriteSheet::Add(PixelRect region, std::string name) {
  if (!name.empty() && IndexOf(name) >= 0) return -1;
  SpritePtr sprite = Sprite::Region(picture_, region, name);
  if (!sprite) return -1;
  frames_.push_back({std::move(name), std::move(sprite)});
  return static_cast<int>(frames_.size()) - 1;
}

SpritePtr SpriteSheet::Frame(std::size_t index) const {
  return index < frames_.size() ? frames_[index].sprite : nullptr;
}

SpritePtr SpriteSheet::Find(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : frames_[static_cast<std::size_t>(i)].sprite;
}

int SpriteSheet::IndexOf(std::string_view name) const {
  // Unnamed frames store an empty name, so without this test an empty query would find the first
  // of them.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& SpriteSheet::NameOf(std::size_t index) const {
  // Static, so the reference returned for a bad index outlives the call. One for a valid index may
  // dangle after the next Add, which can move the entries.
  static const std::string none;
  return index < frames_.size() ? frames_[index].name : none;
}

}  // namespace platform
