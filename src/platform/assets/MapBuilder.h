#pragma once
// The map → scene builder: turns a map read by MapReader into nodes of a scene.
//
// What it makes, under one root node named like the map file (without ".tmj"), which holds the
// MapScene component:
//   - one node per layer, nested like the layers' groups, so "Group/Layer" finds it by path;
//   - a tile layer: child nodes "Chunk <i>,<j>" of chunkTiles x chunkTiles tiles, each drawing its
//     tiles as one SpriteBatch (tiles of one tileset share its picture, so a chunk batches);
//     flips as saved; tiles larger than the grid stand on the bottom-left of their cell, as
//     Tiled draws them; the layer's offset and opacity apply. A hidden layer's node is inactive;
//   - an image layer: a SpriteBatch with the picture at its offset, repeated over the map when
//     it repeats;
//   - every object of an object layer: a node named like the object (or its type, or
//     "Object <id>"), at its centre, turned by its rotation, tagged with its type, with a
//     MapPoint component holding the object (id, name, type, size, custom properties). The
//     MapScene finds them by name or by type. Objects hidden in the editor are built too
//     (designers hide walls to see tiles);
//   - colliders (static; see Collider::SetStatic) for walls and for objects asking for one:
//       a wall is an object of type "Wall" or any object of a layer named "Walls": a solid
//       collider, node tag "Wall", node layer options.wallLayer;
//       any other object with the bool property "collider" true gets one too, a trigger when its
//       bool property "trigger" is true, tagged with its string property "tag" or else its type
//       (a "LeavePoint"), node layer options.triggerLayer;
//       an int property "layer" sets the node layer of either.
//     Colliders are axis-aligned boxes and circles, so a collider object must be a rectangle
//     turned by a multiple of 90°, a circle (an ellipse as wide as high), or a polygon that is an
//     axis-aligned rectangle. Anything else (another rotation, an ellipse, another polygon, a
//     polyline, a point, a text, a tile, no area) refuses the whole map with one message per
//     object, each naming the map file, the layer and the object's id and name.
//   - a tile object draws its tile over its size (a SpriteBatch on its node), unless it or its
//     layer is hidden.
// Layers are sorted in the map's order: layer k (counting from 0, groups left out) draws at
// sorting order options.firstSortingOrder + k unless its int property "sortingOrder" says
// otherwise.
//
// Tileset pictures and image layers must be files under the resources folder
// (Resources::Root() / "Resources"), loaded as sprites by their resource path; a picture outside
// it, or one that cannot be loaded, refuses the map with its path.
//
// The work is split in steps (read and check the map, load each picture, lay out the tiles a
// few thousand at a time), so a scene loader's progress moves while it prepares; the nodes are
// made in one go at the end.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/MapReader.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/SpriteSheet.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Node;
class Scene;

struct MapBuildOptions {
  int chunkTiles = 16;              // side of a chunk in tiles (values below 1 count as 1)
  int firstSortingOrder = -100;     // of the first drawn layer
  int wallLayer = 0;                // node (physics) layer of walls
  int triggerLayer = 0;             // node layer of other collider objects
  std::size_t tilesPerStep = 4096;  // tiles laid out per preparation step
};

// On each node made from a map object: the object as the map holds it.
class MapPoint final : public Component {
 public:
  MapPoint(std::shared_ptr<const Map> map, const MapObject& object)
      : map_(std::move(map)), object_(&object) {}
  const MapObject& Object() const { return *object_; }
  int Id() const { return object_->id; }
  const std::string& Name() const { return object_->name; }
  const std::string& Type() const { return object_->type; }
  const MapProperties& Properties() const { return object_->properties; }
  // World units (0 for a point).
  Vec2 Size() const { return object_->size; }

 private:
  std::shared_ptr<const Map> map_;  // keeps `object_` alive
  const MapObject* object_;
};

// On the root node of a built map: the map, and its objects' nodes by name and by type.
class MapScene final : public Component {
 public:
  explicit MapScene(std::shared_ptr<const Map> map) : map_(std::move(map)) {}

  const Map& GetMap() const { return *map_; }
  // The map's custom properties ("thisMapName", "enemyInsNum", ...).
  const MapProperties& Properties() const { return map_->properties; }
  // The node of the first object called `name` (layers in order, objects in order), or an
  // empty Ref.
  Ref<Node> FindPoint(std::string_view name) const;
  // The nodes of every object of type `type`, in the map's order.
  std::vector<Ref<Node>> PointsOfType(std::string_view type) const;
  // Every object node, in the map's order.
  const std::vector<Ref<Node>>& Points() const { return points_; }
  // Colliders made, and tile chunks made (for the curious and for tests).
  std::size_t ColliderCount() const { return colliders_; }
  std::size_t ChunkCount() const { return chunks_; }

 private:
  friend class MapBuild;
  std::shared_ptr<const Map> map_;
  std::vector<Ref<Node>> points_;
  std::size_t colliders_ = 0, chunks_ = 0;
};

// One build of a map, prepared in steps and then made into nodes.
class MapBuild final {
 public:
  // Builds `map` (already read; shared with the MapScene made from it).
  explicit MapBuild(std::shared_ptr<const Map> map, MapBuildOptions options = {});
  // Reads assets/Scenes/<sceneName>.tmj in its first step.
  static MapBuild FromScene(std::string sceneName, MapBuildOptions options = {});

  // Does the next part of the preparation; returns the progress, 0..1. 1: ready, or failed.
  float Step();
  // Runs the remaining steps; true when ready.
  bool Prepare();
  float Progress() const { return progress_; }
  bool Ready() const { return stage_ == Stage::Ready; }
  bool Failed() const { return stage_ == Stage::Failed; }
  // Every reason the map was refused, one a line, each starting with the map file.
  const std::string& Error() const { return error_; }

  // Makes the nodes in `scene` (preparing first if needed). nullptr when refused (see Error()).
  // Once only.
  MapScene* Instantiate(Scene& scene);

  // Registers `sceneName` with the SceneLoader of `world`: each load reads
  // assets/Scenes/<sceneName>.tmj, prepares it over frames (the load's progress moves with it)
  // and builds it; `then` runs on the built map (the game adds its level there). A refused map
  // fails the load with the builder's message.
  static void RegisterScene(World& world, std::string sceneName, MapBuildOptions options = {},
                            std::function<void(MapScene&)> then = {});

 private:
  enum class Stage { Read, Check, Pictures, Tiles, Ready, Failed, Built };
  struct Chunk {
    std::size_t layer;  // index in map.layers
    int i, j;
    Vec2 origin;  // world position of the chunk node
    std::vector<SpriteBatch::Quad> quads;
  };
  struct Collision {
    std::size_t layer, object;
    bool circle;
    Vec2 size;  // box: world-aligned size; circle: (diameter, diameter)
    bool trigger;
    std::string tag;
    int nodeLayer;
  };
  struct Picture {
    std::filesystem::path file;
    SpritePtr sprite;
  };

  MapBuild(std::string sceneName, MapBuildOptions options);
  void Fail(std::string message);
  void Check();
  bool LoadPictures();
  void LayOutTiles();
  const Picture* PictureOf(const std::filesystem::path& file) const;

  std::string sceneName_;
  std::shared_ptr<const Map> map_;
  MapBuildOptions options_;
  Stage stage_;
  float progress_ = 0;
  std::string error_;
  std::vector<Collision> collisions_;
  std::vector<Picture> pictures_;       // every picture the map uses, loaded in Pictures
  std::vector<SpriteSheetPtr> sheets_;  // by tileset index
  std::size_t picturesLoaded_ = 0;
  std::size_t tileLayer_ = 0, tileIndex_ = 0;  // where LayOutTiles goes on
  std::size_t tilesTotal_ = 0, tilesDone_ = 0;
  std::vector<Chunk> chunks_;
};

}  // namespace platform
