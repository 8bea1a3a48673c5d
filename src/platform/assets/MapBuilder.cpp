/*
 * Turns a map into scene nodes in two phases: a preparation cut into small steps, then one call
 * that creates the nodes. Step moves a stage forward: read the file, check it, load the pictures
 * one by one, lay out the tiles under a budget. The results wait in the build (collisions_,
 * pictures_, sheets_, chunks_) until Instantiate consumes them, walking the layers in the same
 * order that filled them. A failure at a stage stores its text and ends the build. MapSceneJob at
 * the end drives the same steps for the scene loader.
 */
#include "platform/assets/MapBuilder.h"
#include "platform/assets/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Share of the progress each stage ends at.
constexpr float kReadDone = 0.1f, kCheckDone = 0.2f, kPicturesDone = 0.5f;
// Copies of a repeating image layer beyond this are surely a mistake.
constexpr int kMaxImageCopies = 10000;

// The tolerance is relative for large values and absolute for small ones: 1e-4 around 0 or 1, but
// 0.1 around 1000. Map coordinates that went through float arithmetic still compare equal.
bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The resource path (no extension) of a picture file under the resources folder, or empty.
std::string ResourcePathOf(const std::filesystem::path& file) {
  // All paths are compared as text, without touching the disk. With the root /a/assets, the file
  // /a/assets/Resources/Tiles/wall.png gives "Tiles/wall".
  const std::filesystem::path root = (Resources::Root() / "Resources").lexically_normal();
  const std::filesystem::path absolute =
      file.is_absolute() ? file.lexically_normal()
                         : (std::filesystem::current_path() / file).lexically_normal();
  const std::filesystem::path rootAbsolute =
      root.is_absolute() ? root : (std::filesystem::current_path() / root).lexically_normal();
  const std::filesystem::path rel = absolute.lexically_relative(rootAbsolute);
  // An empty relative path means there is no common root, and a leading ".." means the file lies
  // outside the folder. Check refuses the map in both cases.
  if (rel.empty() || *rel.begin() == "..") return {};
  std::filesystem::path noExtension = rel;
  noExtension.replace_extension();
  return noExtension.generic_string();
}

// The flips travel in flag bits of the tile number itself, which is why other code masks with
// kTileGidMask before using the number as an index.
unsigned FlipsOf(std::uint32_t gid) {
  unsigned flips = SpriteBatch::kFlipNone;
  if (gid & kTileFlipHorizontal) flips |= SpriteBatch::kFlipHorizontal;
  if (gid & kTileFlipVertical) flips |= SpriteBatch::kFlipVertical;
  if (gid & kTileFlipDiagonal) flips |= SpriteBatch::kFlipDiagonal;
  return flips;
}

// The node for `path` ("Group/Layer") under `root`: groups are shared, the last part is new.
Node& LayerNode(Node& root, const std::string& path) {
  Node* parent = &root;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) return parent->CreateChild(path.substr(start));
    const std::string group = path.substr(start, slash - start);
    Node* found = nullptr;
    // The search runs on after a match, so among children of equal name the one created last
    // receives the layer.
    for (const auto& child : parent->Children()) {
      if (child->Name() == group) found = child.get();
    }
    parent = found ? found : &parent->CreateChild(group);
    start = slash + 1;
  }
}

int SortingOrderOf(const MapLayer& layer, int fallback) {
  const auto order = layer.properties.Int("sortingOrder");
  if (!order) return fallback;
  // Clamped while still 64 bits wide, so a huge value in the file cannot wrap around when narrowed
  // to int.
  return static_cast<int>(std::clamp<std::int64_t>(*order, -1'000'000, 1'000'000));
}

}  // namespace

// --- MapScene ---

Ref<Node> MapScene::FindPoint(std::string_view name) const {
  // Points are kept in the order Instantiate met them (layer by layer, object by object), so with
  // duplicate names the first in the map wins. An empty reference is skipped before it is used.
  for (const Ref<Node>& n : points_) {
    if (!n) continue;
    const MapPoint* p = n->GetComponent<MapPoint>();
    if (p && p->Name() == name) return n;
  }
  return {};
}

std::vector<Ref<Node>> MapScene::PointsOfType(std::string_view type) const {
  std::vector<Ref<Node>> found;
  for (const Ref<Node>& n : points_) {
    if (!n) continue;
    const MapPoint* p = n->GetComponent<MapPoint>();
    if (p && p->Type() == type) found.push_back(n);
  }
  return found;
}

// --- MapBuild ---

MapBuild::MapBuild(std::shared_ptr<const Map> map, MapBuildOptions options)
    : map_(std::move(map)), options_(options), stage_(Stage::Check) {
  // Runs after the initializers, so Failed replaces the Check stage set above, and Step then does
  // not reach Check, which dereferences the map.
  if (!map_) Fail("MapBuild: no map given");
}

MapBuild::MapBuild(std::string sceneName, MapBuildOptions options)
    : sceneName_(std::move(sceneName)), options_(options), stage_(Stage::Read) {}

MapBuild MapBuild::FromScene(std::string sceneName, MapBuildOptions options) {
  return MapBuild(std::move(sceneName), options);
}

// Messages add up, one per line, so that Check can report many problems in one go. Progress goes
// to 1 because no work remains, so it does not tell success from failure; the stage does.
void MapBuild::Fail(std::string message) {
  if (!error_.empty()) error_ += '\n';
  error_ += message;
  stage_ = Stage::Failed;
  progress_ = 1;
}

// Does one piece of work per call and returns the share done. In the final stages it changes
// nothing, so extra calls are harmless.
float MapBuild::Step() {
  switch (stage_) {
    case Stage::Read: {
      MapResult read = MapReader::ReadScene(sceneName_);
      if (!read) {
        Fail(read.error());
        break;
      }
      map_ = std::make_shared<const Map>(std::move(read).value());
      stage_ = Stage::Check;
      progress_ = kReadDone;
      break;
    }
    case Stage::Check:
      Check();
      // Check reports only through Fail, so the stage is tested here; setting Pictures regardless
      // would hide the failure.
      if (stage_ != Stage::Failed) {
        stage_ = Stage::Pictures;
        progress_ = kCheckDone;
      }
      break;
    case Stage::Pictures:
      // False means either that pictures remain or that one failed; in the second case Fail has
      // already set the stage, and it must stay as it is.
      if (LoadPictures()) stage_ = Stage::Tiles;
      break;
    case Stage::Tiles:
      LayOutTiles();
      break;
    case Stage::Ready:
    case Stage::Failed:
    case Stage::Built:
      break;
  }
  return progress_;
}

bool MapBuild::Prepare() {
  while (stage_ != Stage::Ready && stage_ != Stage::Failed && stage_ != Stage::Built) Step();
  // Also false for a build that was already instantiated, since its chunks are used up.
  return stage_ == Stage::Ready;
}

// Collects every problem before failing, so one run shows the whole list. Accepted collisions are
// stored in layer and object order, which Instantiate relies on to match them with a single
// cursor.
void MapBuild::Check() {
  const Map& map = *map_;
  std::vector<std::string> problems;
  for (std::size_t li = 0; li < map.layers.size(); ++li) {
    const MapLayer& layer = map.layers[li];
    if (layer.kind == "tilelayer") {
      // Counts the occupied cells, with the flip bits masked off; the total only serves as the
      // divisor for the progress of the tile stage.
      for (std::uint32_t gid : layer.tiles) tilesTotal_ += (gid & kTileGidMask) ? 1 : 0;
    }
    for (std::size_t oi = 0; oi < layer.objects.size(); ++oi) {
      const MapObject& o = layer.objects[oi];
      const bool wall = o.type == "Wall" || layer.name == "Walls";
      if (!wall && !o.properties.Bool("collider").value_or(false)) continue;
      auto refuse = [&](const std::string& what) {
        problems.push_back(map.file + ": layer " + Quoted(layer.path) + ", object id " +
                           std::to_string(o.id) + (o.name.empty() ? "" : " " + Quoted(o.name)) +
                           ": " + what);
      };
      Collision c{li, oi, false, {}, false, {}, 0};
      // Inside this switch, break accepts the shape, while continue leaves it for the next object,
      // so a refused shape is not stored in collisions_.
      switch (o.shape) {
        case MapShape::Rectangle: {
          const double turns = o.rotation / 90.0;
          if (!Near(turns, std::round(turns))) {
            refuse("a rectangle turned by " + std::to_string(o.rotation) +
                   " degrees cannot be a collider (colliders are axis-aligned: turn it by a "
                   "multiple of 90 degrees, or split it)");
            continue;
          }
          // An odd number of quarter turns swaps the sides: a 4 x 1 rectangle turned by 270
          // degrees makes 3 turns and becomes 1 x 4. At -90 the remainder is -1, hence the test
          // against zero and not against 1.
          const bool across = (static_cast<long long>(std::llround(turns)) % 2) != 0;
          c.size = across ? Vec2{o.size.y, o.size.x} : o.size;
          break;
        }
        case MapShape::Ellipse:
          if (!Near(o.width, o.height)) {
            refuse(
                "an ellipse that is not a circle cannot be a collider (make it as wide as "
                "high, or a rectangle)");
            continue;
          }
          c.circle = true;
          c.size = o.size;
          break;
        case MapShape::Polygon: {
          // Only an axis-aligned rectangle drawn as a polygon: four corners of its bounds.
          const Vec2 lo = o.center - o.size * 0.5f, hi = o.center + o.size * 0.5f;
          bool box = o.worldPoints.size() == 4;
          int corners = 0;
          for (const Vec2& p : o.worldPoints) {
            const bool left = Near(p.x, lo.x), right = Near(p.x, hi.x);
            const bool bottom = Near(p.y, lo.y), top = Near(p.y, hi.y);
            if (!(left || right) || !(bottom || top)) box = false;
            // One bit per corner: bottom left 1, bottom right 2, top left 4, top right 8. Only
            // four different corners add up to 0xf, so a polygon that repeats one is refused
            // although all its points lie on the bounds.
            corners |= 1 << ((right ? 1 : 0) + (top ? 2 : 0));
          }
          if (!box || corners != 0xf) {
            refuse(
                "a polygon that is not an axis-aligned rectangle cannot be a collider "
                "(colliders are boxes and circles)");
            continue;
          }
          c.size = o.size;
          break;
        }
        case MapShape::Polyline:
          refuse("a polyline has no inside and cannot be a collider");
          continue;
        case MapShape::Point:
          refuse("a point has no area and cannot be a collider");
          continue;
        case MapShape::Text:
          refuse("a text cannot be a collider");
          continue;
        case MapShape::Tile:
          refuse("a tile object cannot be a collider (draw a rectangle over it)");
          continue;
      }
      // Written as a negated comparison so that a size that is not a number is refused as well.
      if (!(c.size.x > 0) || !(c.size.y > 0)) {
        refuse("has no area and cannot be a collider");
        continue;
      }
      c.trigger = o.properties.Bool("trigger").value_or(false);
      // The object's own property comes first, then "Wall" for walls, then the object's type: a
      // "Door" with collider set and no tag property is tagged "Door".
      c.tag = o.properties.String("tag").value_or(wall ? std::string("Wall") : o.type);
      c.nodeLayer = static_cast<int>(
          o.properties.Int("layer").value_or(wall ? options_.wallLayer : options_.triggerLayer));
      collisions_.push_back(std::move(c));
    }
  }
  // Every picture the map draws: tilesets, then image layers.
  auto addPicture = [&](const std::filesystem::path& file) {
    // Tested against the list first, so a picture shared by several tilesets or layers is loaded
    // once.
    if (!PictureOf(file)) pictures_.push_back({file, nullptr});
  };
  for (const MapTileset& ts : map.tilesets) addPicture(ts.imageFile);
  for (const MapLayer& layer : map.layers) {
    if (layer.kind == "imagelayer" && !layer.image.empty()) addPicture(layer.imageFile);
  }
  // Sprites are loaded by resource path, so a picture without one is refused here, before any
  // loading starts.
  for (const Picture& p : pictures_) {
    if (ResourcePathOf(p.file).empty()) {
      problems.push_back(map.file + ": the picture " + Quoted(p.file.generic_string()) +
                         " is not under the resources folder " +
                         Quoted((Resources::Root() / "Resources").generic_string()));
    }
  }
  for (std::string& p : problems) Fail(std::move(p));
}

// The pointer goes into pictures_ and holds only while that list does not grow, which is the case
// once Check is done.
const MapBuild::Picture* MapBuild::PictureOf(const std::filesystem::path& file) const {
  for (const Picture& p : pictures_) {
    if (p.file == file) return &p;
  }
  return nullptr;
}

// Loads one picture per call; the call that loads the last one also cuts the tilesets and returns
// true. The extra 1 in the divisor leaves a share for the cutting: with three pictures the
// progress goes 0.275, 0.35, then 0.5.
bool MapBuild::LoadPictures() {
  const Map& map = *map_;
  if (picturesLoaded_ < pictures_.size()) {
    Picture& p = pictures_[picturesLoaded_++];
    p.sprite = Sprite::Load(ResourcePathOf(p.file));
    if (!p.sprite) {
      Fail(map.file + ": the picture " + Quoted(p.file.generic_string()) + " cannot be loaded");
      return false;
    }
    progress_ = kCheckDone + (kPicturesDone - kCheckDone) * static_cast<float>(picturesLoaded_) /
                                 static_cast<float>(pictures_.size() + 1);
    if (picturesLoaded_ < pictures_.size()) return false;
  }
  // With the last picture (or at once when there is none), cut the tilesets.
  for (const MapTileset& ts : map.tilesets) {
    // Not tested for null: Check listed the picture of every tileset, and this point is reached
    // only after all of them loaded.
    auto sheet = std::make_shared<SpriteSheet>(PictureOf(ts.imageFile)->sprite);
    const int cut =
        sheet->AddGrid(ts.tileWidth, ts.tileHeight, ts.margin, ts.spacing, ts.tileCount);
    // LayOutTiles and Instantiate ask the sheet for frames by tile number, so it must hold as many
    // as the tileset declares.
    if (cut < ts.tileCount) {
      Fail(map.file + ": tileset " + Quoted(ts.name) + " has " + std::to_string(ts.tileCount) +
           " tiles, but its picture " + Quoted(ts.imageFile.generic_string()) + " holds only " +
           std::to_string(cut));
      return false;
    }
    // One sheet per tileset in the map's order, so a tileset's index is also the index of its
    // sheet.
    sheets_.push_back(std::move(sheet));
  }
  progress_ = kPicturesDone;
  return true;
}

// Works through the tile layers and stops when the budget is spent; tileLayer_ and tileIndex_
// remember where the next call resumes. Both limits are raised to at least 1: a chunk side of 0
// would divide by zero, and a budget of 0 would keep Prepare looping forever.
void MapBuild::LayOutTiles() {
  const Map& map = *map_;
  const float ppu = static_cast<float>(map.tileWidth);
  const int side = std::max(1, options_.chunkTiles);
  std::size_t budget = std::max<std::size_t>(1, options_.tilesPerStep);
  while (tileLayer_ < map.layers.size() && budget > 0) {
    const MapLayer& layer = map.layers[tileLayer_];
    if (layer.kind != "tilelayer" || layer.tiles.empty()) {
      ++tileLayer_;
      tileIndex_ = 0;
      continue;
    }
    // Rounded up so that a partial chunk covers the rest: 100 columns with a side of 16 need 7
    // chunks.
    const int chunkColumns = (layer.columns + side - 1) / side;
    const int chunkRows = (layer.rows + side - 1) / side;
    // True only when a layer begins: a pause comes after at least one cell has been passed, so
    // resuming does not create the chunks twice.
    if (tileIndex_ == 0) {
      // This layer's chunks, row by row: chunk (i, j) is at base + j * chunkColumns + i.
      for (int j = 0; j < chunkRows; ++j) {
        for (int i = 0; i < chunkColumns; ++i) {
          const Vec2 origin =
              map.ToWorld(static_cast<double>(i) * side * map.tileWidth + layer.offsetX,
                          static_cast<double>(j) * side * map.tileHeight + layer.offsetY);
          chunks_.push_back({tileLayer_, i, j, origin, {}});
        }
      }
    }
    // The current layer's chunks are the last ones added, so their start can be worked out again
    // after a pause.
    const std::size_t base = chunks_.size() - static_cast<std::size_t>(chunkColumns * chunkRows);
    for (; tileIndex_ < layer.tiles.size() && budget > 0; ++tileIndex_) {
      const std::uint32_t gid = layer.tiles[tileIndex_];
      const MapTileset* ts = map.TilesetOf(gid);
      // Cells without a tileset cost no budget, so a sparse layer is crossed quickly.
      if (!ts) continue;
      --budget;
      ++tilesDone_;
      const auto column = static_cast<int>(tileIndex_ % static_cast<std::size_t>(layer.columns));
      const auto row = static_cast<int>(tileIndex_ / static_cast<std::size_t>(layer.columns));
      const auto tsIndex = static_cast<std::size_t>(ts - map.tilesets.data());
      // Tile numbers run through all tilesets: number 130 in a tileset that starts at 101 is frame
      // 29.
      const int index = static_cast<int>(gid & kTileGidMask) - ts->firstGid;
      // A tile stands on the bottom-left corner of its cell.
      const double left = static_cast<double>(column) * map.tileWidth + layer.offsetX;
      const double bottom = static_cast<double>(row + 1) * map.tileHeight + layer.offsetY;
      // Pixel rows grow downward, so half the height is subtracted. With 16-pixel cells, a
      // 32-pixel-high tile in row 3 has its bottom at 64 and its centre at 48, and so reaches up
      // into row 2.
      const Vec2 center = map.ToWorld(left + ts->tileWidth / 2.0, bottom - ts->tileHeight / 2.0);
      // With a side of 16 and 7 chunks per row, column 20 and row 35 give 2 * 7 + 1, the chunk 15
      // places after base.
      Chunk& chunk =
          chunks_[base + static_cast<std::size_t>((row / side) * chunkColumns + column / side)];
      // Stored relative to the chunk's origin, because Instantiate puts the chunk's node there.
      chunk.quads.push_back(
          {sheets_[tsIndex]->Frame(index),
           center - chunk.origin,
           {static_cast<float>(ts->tileWidth) / ppu, static_cast<float>(ts->tileHeight) / ppu},
           FlipsOf(gid),
           Color::White()});
    }
    if (tileIndex_ >= layer.tiles.size()) {
      ++tileLayer_;
      tileIndex_ = 0;
    }
  }
  if (tileLayer_ >= map.layers.size()) {
    stage_ = Stage::Ready;
    progress_ = 1;
    return;
  }
  // The factor 0.99 keeps the value below 1 until the stage is Ready: half of the tiles done gives
  // 0.7475. A map without tiles counts as full, which avoids a division by zero.
  progress_ =
      kPicturesDone +
      (1 - kPicturesDone) * 0.99f *
          (tilesTotal_ ? static_cast<float>(tilesDone_) / static_cast<float>(tilesTotal_) : 1.0f);
}

// Finishes any steps still open, then creates all nodes in one call. It works once per build,
// because the quads are moved out of the chunks; a second call logs an error and returns null.
MapScene* MapBuild::Instantiate(Scene& scene) {
  if (stage_ == Stage::Built) {
    Log::Error("MapBuild: " + (map_ ? map_->file : sceneName_) + " was already built");
    return nullptr;
  }
  if (!Prepare()) return nullptr;
  stage_ = Stage::Built;
  const Map& map = *map_;
  const float ppu = static_cast<float>(map.tileWidth);
  std::string rootName = std::filesystem::path(map.file).stem().string();
  if (rootName.empty()) rootName = "Map";
  Node& root = scene.CreateNode(rootName);
  auto* result = root.AddComponent<MapScene>(map_);

  std::size_t nextChunk = 0, nextCollision = 0;
  int drawn = 0;
  for (std::size_t li = 0; li < map.layers.size(); ++li) {
    const MapLayer& layer = map.layers[li];
    Node& node = LayerNode(root, layer.path);
    const Color tint{1, 1, 1, static_cast<float>(layer.opacity)};
    if (layer.kind == "tilelayer") {
      // The counter goes up even when the layer sets its own order, so the others keep theirs:
      // with a first order of 0 and 50 set on the second layer, three layers get 0, 50 and 2.
      const int order = SortingOrderOf(layer, options_.firstSortingOrder + drawn++);
      for (; nextChunk < chunks_.size() && chunks_[nextChunk].layer == li; ++nextChunk) {
        Chunk& chunk = chunks_[nextChunk];
        // Empty chunks get no node, but the cursor still passes them; otherwise the layers after
        // this one would not find their chunks.
        if (chunk.quads.empty()) continue;
        Node& c =
            node.CreateChild("Chunk " + std::to_string(chunk.i) + "," + std::to_string(chunk.j));
        c.SetPosition(Vec3(chunk.origin));
        auto* batch = c.AddComponent<SpriteBatch>();
        batch->Reserve(chunk.quads.size());
        for (SpriteBatch::Quad& q : chunk.quads)
          batch->Add(std::move(q.sprite), q.center, q.size, q.flips, q.color);
        batch->SetSortingOrder(order);
        batch->SetColor(tint);
        ++result->chunks_;
      }
    } else if (layer.kind == "imagelayer") {
      const int order = SortingOrderOf(layer, options_.firstSortingOrder + drawn++);
      const Picture* picture = layer.image.empty() ? nullptr : PictureOf(layer.imageFile);
      if (picture && picture->sprite) {
        const SpritePtr& sprite = picture->sprite;
        const double w = sprite->Width(), h = sprite->Height();
        const double mapW = static_cast<double>(map.width) * map.tileWidth;
        const double mapH = static_cast<double>(map.height) * map.tileHeight;
        // A repeating image fills the map from its offset both ways along its axis.
        auto starts = [](bool repeat, double offset, double step, double extent) {
          std::vector<double> at;
          if (!repeat || step <= 0) return std::vector<double>{offset};
          // Moves the start back by whole steps into the range above -step and up to 0: offset 100
          // with step 64 starts at -28, then 36, then 100, so the copies still line up with the
          // offset. A step of zero was ruled out above, as the loop would not advance.
          double first = offset - std::ceil(offset / step) * step;
          for (double v = first; v < extent && at.size() < kMaxImageCopies; v += step)
            at.push_back(v);
          return at;
        };
        auto* batch = node.AddComponent<SpriteBatch>();
        for (double y : starts(layer.repeatY, layer.offsetY, h, mapH)) {
          for (double x : starts(layer.repeatX, layer.offsetX, w, mapW)) {
            // Offsets name the image's top-left corner in pixels, while quads are placed by their
            // centre. One tile width is one world unit, so 320 pixels with 16-pixel tiles are 20
            // units wide.
            batch->Add(sprite, map.ToWorld(x + w / 2, y + h / 2),
                       {static_cast<float>(w) / ppu, static_cast<float>(h) / ppu});
          }
        }
        batch->SetSortingOrder(order);
        batch->SetColor(tint);
      }
    } else {
      const int order = SortingOrderOf(layer, options_.firstSortingOrder + drawn++);
      for (std::size_t oi = 0; oi < layer.objects.size(); ++oi) {
        const MapObject& o = layer.objects[oi];
        std::string name = !o.name.empty()   ? o.name
                           : !o.type.empty() ? o.type
                                             : "Object " + std::to_string(o.id);
        Node& n = node.CreateChild(std::move(name));
        n.SetPosition(Vec3(o.center));
        n.SetEuler(Vec3(0, 0, o.worldRotation));
        if (!o.type.empty()) n.SetTag(o.type);
        n.AddComponent<MapPoint>(map_, o);
        if (const MapTileset* ts = o.shape == MapShape::Tile ? map.TilesetOf(o.gid) : nullptr) {
          // A tile object shows its tile over its own size, turned with it.
          auto* picture = n.AddComponent<SpriteBatch>();
          const auto tsIndex = static_cast<std::size_t>(ts - map.tilesets.data());
          picture->Add(
              sheets_[tsIndex]->Frame(static_cast<int>(o.gid & kTileGidMask) - ts->firstGid),
              {0, 0}, o.size, FlipsOf(o.gid));
          picture->SetSortingOrder(order);
          picture->SetColor(tint);
          // Only the picture is hidden; the node stays active, so its point and its collider
          // remain in the scene.
          picture->SetEnabled(layer.visible && o.visible);
        }
        // Check stored the collisions in this same order, so comparing with the next one is
        // enough. The cursor moves only on a match.
        if (nextCollision < collisions_.size() && collisions_[nextCollision].layer == li &&
            collisions_[nextCollision].object == oi) {
          const Collision& c = collisions_[nextCollision++];
          // Replaces the tag set from the object's type above, so this has to come after it.
          n.SetTag(c.tag);
          n.SetLayer(c.nodeLayer);
          Collider* collider =
              c.circle ? static_cast<Collider*>(n.AddComponent<CircleCollider>(c.size.x * 0.5f))
                       : static_cast<Collider*>(n.AddComponent<BoxCollider>(c.size));
          collider->SetStatic(true);
          collider->SetTrigger(c.trigger);
          ++result->colliders_;
        }
        result->points_.push_back(Ref<Node>(&n));
      }
    }
    // A hidden tile or image layer is switched off as a whole. Object layers stay active because
    // their points and colliders count even when not drawn.
    if (!layer.visible && layer.kind != "objectgroup") node.SetActive(false);
  }
  chunks_.clear();
  chunks_.shrink_to_fit();
  return result;
}

// --- scene loader glue ---

namespace {

// Adapts a MapBuild to the scene loader: each Prepare call does one step, and Build then creates
// the nodes.
class MapSceneJob final : public SceneJob {
 public:
  MapSceneJob(std::string sceneName, MapBuildOptions options, std::function<void(MapScene&)> then)
      : build_(MapBuild::FromScene(std::move(sceneName), options)), then_(std::move(then)) {}

  float Prepare(std::string& error) override {
    const float p = build_.Step();
    if (build_.Failed()) error = build_.Error();
    // A failed build also reports progress 1, so the value is capped: only a build that is ready
    // returns 1, and a failure shows through the error text.
    return build_.Ready() ? 1.0f : std::min(p, 0.99f);
  }

  void Build(Scene& scene) override {
    MapScene* map = build_.Instantiate(scene);
    // Build returns nothing, so a failed build leaves by exception, carrying the collected
    // messages.
    if (!map) throw std::runtime_error(build_.Error());
    if (then_) then_(*map);
  }

 private:
  MapBuild build_;
  std::function<void(MapScene&)> then_;
};

}  // namespace

void MapBuild::RegisterScene(World& world, std::string sceneName, MapBuildOptions options,
                             std::function<void(MapScene&)> then) {
  std::string name = sceneName;
  SceneLoader::Of(world).RegisterJob(
      std::move(name), [sceneName = std::move(sceneName), options, then = std::move(then)]() {
        // Everything is copied rather than moved, so the factory can run again for the same scene;
        // each job gets its own fresh MapBuild.
        return std::make_unique<MapSceneJob>(sceneName, options, then);
      });
}

}  // namespace platform
