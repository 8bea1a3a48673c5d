// The map → scene builder: a small map with tiles, an image layer, walls and points becomes the
// nodes, sprite batches and static colliders a level stands on; shapes that cannot collide are
// refused with the map and the object.

#include "platform/assets/MapBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AssetsTestData.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// An empty reference gives an empty name, which lets the probe table below write a miss as "".
std::string NameOf(const Ref<Collider>& c) {
  return c ? c->GetNode().Name() : std::string();
}

// The quad of `batch` whose centre is nearest to `center` (local units).
const SpriteBatch::Quad* QuadAt(const SpriteBatch& batch, Vec2 center) {
  // Scans the quads for the smallest distance and accepts it only below 1e-4, so a neighbouring
  // tile one unit away is never taken for the wanted one. An empty batch gives null.
  const SpriteBatch::Quad* best = nullptr;
  float bestDistance = 1e9f;
  for (const SpriteBatch::Quad& q : batch.Quads()) {
    const float d = Vec2::Distance(q.center, center);
    if (d < bestDistance) {
      bestDistance = d;
      best = &q;
    }
  }
  return bestDistance < 1e-4f ? best : nullptr;
}

class MapBuilderTest : public TestWorld {
 protected:
  // Builds the test map into the first scene.
  MapScene& BuildWalled(MapBuildOptions options = {}) {
    // Overrides whatever the caller passed, because the chunk names and counts the tests expect
    // depend on chunks of 8 tiles.
    options.chunkTiles = 8;
    MapBuild build = MapBuild::FromScene("Walled", options);
    // No Step() or Prepare() comes first: Instantiate carries out outstanding preparation itself.
    MapScene* map = build.Instantiate(scene());
    // An ASSERT needs a function returning void, and this one returns a reference, so a failed
    // build is thrown and GoogleTest reports it with the builder's message.
    if (!map) throw std::runtime_error(build.Error());
    return *map;
  }

  // Constructed after the TestWorld base and destroyed before it, so the fixture root is in place
  // for the whole test body, while the world is torn down with the previous root restored.
  ScopedAssetsRoot root_;
};

TEST_F(MapBuilderTest, TileLayersBecomeChunksOfSpriteBatches) {
  MapScene& map = BuildWalled();
  Node& root = map.GetNode();
  EXPECT_EQ(root.Name(), "Walled");
  EXPECT_EQ(map.Properties().Int("enemyInsNum"), 3);
  EXPECT_EQ(map.Properties().String("thisMapName"), "Frontier");
  // 12 x 8 tiles in chunks of 8: two chunks per tile layer; the decor layer's few tiles fall in
  // both of its chunks too.
  EXPECT_EQ(map.ChunkCount(), 4u);
  Node* west = root.Find("Ground/Chunk 0,0");
  Node* east = root.Find("Ground/Chunk 1,0");
  ASSERT_NE(west, nullptr);
  ASSERT_NE(east, nullptr);
  // The map is 8 tiles high, so one row of chunks covers it and no second row may appear.
  EXPECT_EQ(root.Find("Ground/Chunk 0,1"), nullptr);
  const SpriteBatch* ground = west->GetComponent<SpriteBatch>();
  ASSERT_NE(ground, nullptr);
  // The west chunk is a full 8 x 8 = 64 tiles. The east one has the 4 remaining columns, 4 x 8 =
  // 32.
  EXPECT_EQ(ground->Count(), 64u);
  EXPECT_EQ(east->GetComponent<SpriteBatch>()->Count(), 32u);
  // The chunk stands at its top-left corner; the water tile at column 2, row 5 is centred on
  // world (2.5, 2.5) and shows the third tile of the ground picture.
  EXPECT_EQ(west->Position().xy(), (Vec2{0, 8}));
  // Quad centres are local to the chunk, so its corner is subtracted: (2.5, 2.5) - (0, 8) = (2.5,
  // -5.5). World y points up while rows count down, hence 8 - 5 - 0.5 = 2.5 for row 5.
  const SpriteBatch::Quad* water = QuadAt(*ground, Vec2{2.5f, 2.5f} - Vec2{0, 8});
  ASSERT_NE(water, nullptr);
  ASSERT_NE(water->sprite, nullptr);
  EXPECT_EQ(water->sprite->Region(), (PixelRect{0, 32, 32, 32}));
  EXPECT_EQ(water->size, (Vec2{1, 1}));
  EXPECT_EQ(water->flips, SpriteBatch::kFlipNone);
  // Every tile of one tileset shares its picture, so a chunk batches.
  for (const SpriteBatch::Quad& q : ground->Quads())
    EXPECT_EQ(q.sprite->TextureId(), water->sprite->TextureId());
  // Sorting: the image layer first, then the ground; the decor layer says its own order.
  EXPECT_EQ(ground->SortingOrder(), -99);
  // The decor layer's 5 replaces the order it would get from its position among the layers, as the
  // ground's -99 does, one above the backdrop's -100.
  const SpriteBatch* decor = root.Find("Decor/Chunk 0,0")->GetComponent<SpriteBatch>();
  EXPECT_EQ(decor->SortingOrder(), 5);
}

TEST_F(MapBuilderTest, TileFlipsAndTilesOfAnExternalTilesetAreKept) {
  MapScene& map = BuildWalled();
  const SpriteBatch* decor = map.GetNode().Find("Decor/Chunk 0,0")->GetComponent<SpriteBatch>();
  const Vec2 origin{0, 8};
  struct Case {
    Vec2 center;
    unsigned flips;
  };
  // The arrow (third props tile, 1 px margin and 2 px spacing) three times in row 2.
  for (const Case& c : {Case{{2.5f, 5.5f}, SpriteBatch::kFlipNone},
                        Case{{3.5f, 5.5f}, SpriteBatch::kFlipHorizontal},
                        Case{{4.5f, 5.5f}, SpriteBatch::kFlipDiagonal}}) {
    // Row 2 lies at 8 - 2 - 0.5 = 5.5 in the world, so the first arrow is looked up at (2.5, -2.5)
    // in the chunk.
    const SpriteBatch::Quad* q = QuadAt(*decor, c.center - origin);
    ASSERT_NE(q, nullptr) << c.center.x;
    // The margin plus two steps of tile and spacing gives the left edge: 1 + 2 * (32 + 2) = 69.
    // The region stays the same for the three arrows, as a flip is kept beside the sprite and not
    // in its region.
    EXPECT_EQ(q->sprite->Region(), (PixelRect{69, 1, 32, 32})) << c.center.x;
    EXPECT_EQ(q->flips, c.flips) << c.center.x;
  }
  // The crate, flipped upside down, in the east chunk (origin (8, 8)).
  const SpriteBatch* east = map.GetNode().Find("Decor/Chunk 1,0")->GetComponent<SpriteBatch>();
  ASSERT_EQ(east->Count(), 1u);
  // Column 9, row 5 is centred on world (9.5, 2.5), which is (1.5, -5.5) from this chunk's corner.
  // A centre measured from the map's corner would fail here, though it could pass in the first
  // column of chunks.
  EXPECT_EQ(east->At(0).center, (Vec2{9.5f, 2.5f} - Vec2{8, 8}));
  EXPECT_EQ(east->At(0).sprite->Region(), (PixelRect{1, 1, 32, 32}));
  EXPECT_EQ(east->At(0).flips, SpriteBatch::kFlipVertical);
}

TEST_F(MapBuilderTest, AnImageLayerIsDrawnAtItsOffset) {
  MapScene& map = BuildWalled();
  Node* backdrop = map.GetNode().Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  const SpriteBatch* batch = backdrop->GetComponent<SpriteBatch>();
  ASSERT_NE(batch, nullptr);
  // The picture is one quad, not cut into tiles. Its middle is at pixel (64, 48), or (2, 1.5)
  // units from the top-left, and turning y upwards on a map 8 high gives 8 - 1.5 = 6.5.
  ASSERT_EQ(batch->Count(), 1u);
  // 64 x 32 pixels with its top-left at pixel (32, 32): centred on (2, 6.5), 2 x 1 units.
  EXPECT_EQ(batch->At(0).center, (Vec2{2, 6.5f}));
  EXPECT_EQ(batch->At(0).size, (Vec2{2, 1}));
  EXPECT_EQ(batch->SortingOrder(), -100);
}

TEST_F(MapBuilderTest, WallsBecomeStaticCollidersTaggedWall) {
  MapScene& map = BuildWalled();
  Step();
  Physics& physics = Physics::Of(world());
  // Seven walls and the leave point's trigger.
  EXPECT_EQ(map.ColliderCount(), 8u);
  EXPECT_EQ(physics.StaticCount(), 8u);
  struct Probe {
    Vec2 at;
    const char* wall;
  };
  // Hits are paired with near misses that pin down edges and shape. The point (8.9, 5.9) is 0.4
  // from the pillar's centre on both axes, about 0.57 away, so it is outside the circle but would
  // be inside a box of the same size. The Turned probes would fail if the wall kept its unturned 2
  // x 0.5 extent.
  for (const Probe& p : {
           Probe{{6, 7.8f}, "Top"},
           Probe{{6, 0.3f}, "Bottom"},
           Probe{{0.2f, 4}, "Left"},
           Probe{{11.7f, 4}, "Right"},
           Probe{{4.75f, 4.9f}, "Turned"},  // 64 x 16 turned by 90 degrees: 0.5 wide, 2 high
           Probe{{5.2f, 4}, ""},
           Probe{{4.75f, 5.1f}, ""},
           Probe{{8.5f, 5.9f}, "Pillar"},  // a circle of radius 0.5 at (8.5, 5.5)
           Probe{{8.9f, 5.9f}, ""},
           Probe{{9.9f, 2.9f}, "Block"},  // a square polygon
           Probe{{10.1f, 2.5f}, ""},
       }) {
    // The tag filter keeps the leave point's trigger, which is tagged LeavePoint, out of the
    // answers.
    EXPECT_EQ(NameOf(physics.OverlapPoint(p.at, kAllLayers, "Wall")), p.wall)
        << p.at.x << ", " << p.at.y;
  }
  Node* turned = map.GetNode().Find("Walls/Turned");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->CompareTag("Wall"));
  const BoxCollider* box = turned->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsStatic());
  EXPECT_FALSE(box->IsTrigger());
  // The quarter turn is stored by swapping the sides, 2 x 0.5 becoming 0.5 x 2, so the collider
  // itself remains axis-aligned.
  EXPECT_EQ(box->Size(), (Vec2{0.5f, 2}));
  // A ray from the start point to the east meets the right border wall's face.
  const RaycastHit hit = physics.Raycast({1.5f, 1.5f}, {1, 0}, 20, kAllLayers, "Wall");
  EXPECT_EQ(NameOf(hit.collider), "Right");
  // The face is 10 units from the ray's origin, well inside its length of 20, and half a unit in
  // from the map's width of 12.
  EXPECT_FLOAT_EQ(hit.point.x, 11.5f);
}

TEST_F(MapBuilderTest, PointsAreFoundByNameAndTypeWithTheirProperties) {
  MapScene& map = BuildWalled();
  Ref<Node> start = map.FindPoint("StartPoint");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Position().xy(), (Vec2{1.5f, 1.5f}));
  EXPECT_EQ(start->GetComponent<MapPoint>()->Id(), 10);
  // An unknown name gives an empty reference, which tests as false, and not an error.
  EXPECT_FALSE(map.FindPoint("Nowhere"));
  const std::vector<Ref<Node>> spawns = map.PointsOfType("SpawnPoint");
  // The indexes below are safe to read only after this check. The ids 11 and 13 at the two ends
  // also show that the points keep a fixed order.
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[0]->GetComponent<MapPoint>()->Id(), 11);
  EXPECT_EQ(spawns[2]->GetComponent<MapPoint>()->Id(), 13);
  EXPECT_EQ(spawns[1]->Position().xy(), (Vec2{7, 2}));
  EXPECT_EQ(map.PointsOfType("ContainerPoint").size(), 2u);
  Ref<Node> box = map.FindPoint("enterBoxT");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetComponent<MapPoint>()->Properties().Int("boxType"), 4);
  EXPECT_EQ(box->GetComponent<Collider>(), nullptr);  // a point, not a collider
  EXPECT_EQ(map.Points().size(), 15u);
}

// A leave point asks for a trigger collider; a character walking in hears it with its tag.
class Listener final : public Component {
 public:
  // Collects a tag per enter event, so a test can tell a missing event from a repeated one.
  std::vector<std::string> entered;

 protected:
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.GetNode().Tag()); }
};

TEST_F(MapBuilderTest, ATriggerObjectMeetsWhatWalksIn) {
  MapScene& map = BuildWalled();
  Ref<Node> leave = map.FindPoint("LeavePoint");
  ASSERT_TRUE(leave);
  const Collider* trigger = leave->GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->IsTrigger());
  EXPECT_TRUE(leave->CompareTag("LeavePoint"));
  Node& walker = scene().CreateNode("Walker");
  // At x 8 with radius 0.3 the walker reaches 8.3, short of the trigger's edge at 10. The first
  // Step therefore has to stay silent, which proves that the later event comes from the move.
  walker.SetPosition(Vec3(Vec2{8, 6.5f}));
  walker.AddComponent<CircleCollider>(0.3f);
  auto* ears = walker.AddComponent<Listener>();
  Step();
  EXPECT_TRUE(ears->entered.empty());
  walker.SetPosition(Vec3(Vec2{10, 6.5f}));  // the leave point spans x 10..11, y 6..7
  Step();
  // Comparing the whole list demands exactly one event, carrying the tag of the trigger's node.
  EXPECT_EQ(ears->entered, (std::vector<std::string>{"LeavePoint"}));
}

TEST_F(MapBuilderTest, PreparationMovesInSteps) {
  MapBuildOptions options;
  options.tilesPerStep = 20;
  MapBuild build = MapBuild::FromScene("Walled", options);
  std::vector<float> progress;
  // The limit of 100 ends the loop if preparation neither finishes nor fails; the ASSERT after it
  // then reports the stall.
  while (!build.Ready() && !build.Failed() && progress.size() < 100)
    progress.push_back(build.Step());
  ASSERT_TRUE(build.Ready()) << build.Error();
  // Read, check, three pictures, then 96 + 5 tiles 20 at a time.
  EXPECT_GE(progress.size(), 10u);
  // Strictly greater: a step that did work must show it. The loader test below allows equal
  // values, because there the progress waits at a plateau.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 1.0f);
  ASSERT_NE(build.Instantiate(scene()), nullptr);
  // The first call used up the build, so a repeated call returns null and does not add a second
  // copy of the map.
  EXPECT_EQ(build.Instantiate(scene()), nullptr);  // once only
}

TEST_F(MapBuilderTest, TheSceneLoaderShowsThePreparationAndBuildsOnActivation) {
  MapBuildOptions options;
  options.tilesPerStep = 20;
  int built = 0;
  // The callback holds a reference to the local counter, so it may run only while this test body
  // is active. It receives the finished map, whose root node already has its name.
  MapBuild::RegisterScene(world(), "Walled", options, [&](MapScene& map) {
    ++built;
    EXPECT_EQ(map.GetNode().Name(), "Walled");
  });
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "Walled");
  // Set before the first Step, so the load cannot activate however quickly the preparation
  // finishes.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 30; ++i) {
    Step();
    progress.push_back(op->Progress());
  }
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(world().FindScene("Walled"), nullptr);
  // While activation is held, progress stops at 0.9 and the scene is not yet in the world. The 30
  // frames leave ample room for the preparation to get there.
  EXPECT_EQ(progress.back(), 0.9f);
  // It moved through values between the lookup and the held activation.
  int between = 0;
  // Counts frames strictly between the two ends; a load that jumped from 0 straight to 0.9 would
  // give none.
  for (float p : progress) between += (p > 0 && p < 0.9f) ? 1 : 0;
  EXPECT_GE(between, 5);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  op->allowSceneActivation = true;
  Step();
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed()) << op->Error();
  ASSERT_NE(op->GetScene(), nullptr);
  // The search starts at the scene here, so the path begins with the map's root node, unlike the
  // searches from that root in the earlier tests.
  EXPECT_NE(op->GetScene()->Find("Walled/Ground/Chunk 0,0"), nullptr);
  EXPECT_EQ(built, 1);
}

TEST_F(MapBuilderTest, TheSceneLoaderFailsARefusedMapWithTheBuildersMessage) {
  MapBuild::RegisterScene(world(), "BadWall");
  SceneOperationPtr op = SceneLoader::LoadAsync(world(), "BadWall");
  Step(10);
  ASSERT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  // Searches for part of the message, so a folder in front of the file name does not matter.
  EXPECT_NE(op->Error().find("BadWall.tmj: layer \"Walls\", object id 3 \"Slanted\""),
            std::string::npos)
      << op->Error();
  // A refused map must leave no scene behind, and its reason has to reach the log as well as the
  // operation.
  EXPECT_EQ(world().FindScene("BadWall"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "object id 3"));
}

// --- refusals ---

struct Refusal {
  // Becomes the suffix of the generated test's name, so it must be unique and free of spaces.
  const char* label;
  const char* object;   // JSON of the object, id 7, in layer "Walls" (or "Points" below)
  const char* message;  // expected after "Bad.tmj: layer \"<layer>\", object id 7 \"W\": "
};

class RefusedObjectTest : public MapBuilderTest, public ::testing::WithParamInterface<Refusal> {};

// Puts the given JSON after a valid wall with id 1 and its comma. The text must therefore hold at
// least one object, without a trailing comma, and may hold several separated by commas.
std::string MapWith(const std::string& layer, const std::string& object) {
  return R"({"width": 10, "height": 10, "tilewidth": 32, "tileheight": 32, "layers": [
      {"type": "objectgroup", "name": ")" +
         layer + R"(", "objects": [
         {"id": 1, "name": "Fine", "type": "Wall", "x": 0, "y": 0, "width": 32, "height": 32},
         )" +
         object + "]}]}";
}

TEST_P(RefusedObjectTest, IsRefusedWithTheMapAndTheObject) {
  const Refusal& c = GetParam();
  // The same shape is refused on both routes to a collider: by standing in the walls layer, and
  // through the property added below.
  for (const char* layer : {"Walls", "Points"}) {
    std::string object = c.object;
    if (std::string(layer) == "Points") {
      // Outside the walls layer an object is a collider by type or by asking for one.
      object.insert(object.find('{') + 1, R"("properties": [{"name": "collider", "type": "bool",
                                              "value": true}], )");
    }
    const MapResult read = MapReader::Parse(MapWith(layer, object), "Bad.tmj");
    // Reading succeeds for these shapes, so the refusal checked below comes from the builder and
    // not from the JSON reader.
    ASSERT_TRUE(read.ok()) << read.error();
    MapBuild build(std::make_shared<const Map>(read.value()));
    EXPECT_FALSE(build.Prepare()) << c.label;
    EXPECT_TRUE(build.Failed());
    const std::string expected =
        std::string("Bad.tmj: layer \"") + layer + "\", object id 7 \"W\": " + c.message;
    EXPECT_NE(build.Error().find(expected), std::string::npos)
        << "got: " << build.Error() << "\nwanted: " << expected;
    // A failed build yields null here as well, so a caller that overlooks Prepare()'s result still
    // gets no map.
    EXPECT_EQ(build.Instantiate(scene()), nullptr);
  }
  EXPECT_EQ(scene().Find("Bad"), nullptr);  // nothing half-built
}

// The cases sit close to what is accepted: the triangle has two edges along the axes, the diamond
// has four equal sides but none along an axis, and the flat rectangle has a width but no height.
// The messages are beginnings, because the test looks for them inside the full error.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedObjectTest,
    ::testing::Values(
        Refusal{"rotated", R"({"id": 7, "name": "W", "x": 64, "y": 64, "width": 64,
                               "height": 16, "rotation": 30})",
                "a rectangle turned by 30"},
        Refusal{"ellipse", R"({"id": 7, "name": "W", "x": 64, "y": 64, "width": 64,
                               "height": 32, "ellipse": true})",
                "an ellipse that is not a circle"},
        Refusal{"triangle", R"({"id": 7, "name": "W", "x": 64, "y": 64,
                 "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}, {"x": 0, "y": 32}]})",
                "a polygon that is not an axis-aligned rectangle"},
        Refusal{"diamond", R"({"id": 7, "name": "W", "x": 64, "y": 64,
                 "polygon": [{"x": 16, "y": 0}, {"x": 32, "y": 16}, {"x": 16, "y": 32},
                             {"x": 0, "y": 16}]})",
                "a polygon that is not an axis-aligned rectangle"},
        Refusal{"polyline", R"({"id": 7, "name": "W", "x": 64, "y": 64,
                 "polyline": [{"x": 0, "y": 0}, {"x": 32, "y": 0}]})",
                "a polyline has no inside"},
        Refusal{"point", R"({"id": 7, "name": "W", "x": 64, "y": 64, "point": true})",
                "a point has no area"},
        Refusal{"text", R"({"id": 7, "name": "W", "x": 64, "y": 64, "width": 64, "height": 16,
                           "text": {"text": "hello"}})",
                "a text cannot be a collider"},
        Refusal{"flat", R"({"id": 7, "name": "W", "x": 64, "y": 64, "width": 64, "height": 0})",
                "has no area"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.label); });

// Mixes two bad objects with four good ones, counting the wall from MapWith, to show that
// preparation goes on after the first refusal and gathers them in one error.
TEST_F(MapBuilderTest, EveryRefusedObjectIsNamedAndGoodShapesPass) {
  const std::string objects = R"(
      {"id": 7, "name": "W", "x": 64, "y": 64, "width": 64, "height": 16, "rotation": 45},
      {"id": 8, "x": 0, "y": 96, "point": true},
      {"id": 9, "name": "Quarter", "x": 64, "y": 128, "width": 64, "height": 16,
       "rotation": -270},
      {"id": 10, "name": "Disc", "x": 128, "y": 128, "width": 32, "height": 32, "ellipse": true,
       "rotation": 33},
      {"id": 11, "name": "Square", "x": 200, "y": 200, "rotation": 180,
       "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}, {"x": 32, "y": 32}, {"x": 0, "y": 32}]})";
  const MapResult read = MapReader::Parse(MapWith("Walls", objects), "Many.tmj");
  ASSERT_TRUE(read.ok()) << read.error();
  MapBuild build(std::make_shared<const Map>(read.value()));
  ASSERT_FALSE(build.Prepare());
  EXPECT_NE(build.Error().find("Many.tmj: layer \"Walls\", object id 7 \"W\": a rectangle turned"),
            std::string::npos)
      << build.Error();
  // This object has no name, so its id is followed directly by the colon, without a pair of
  // quotes.
  EXPECT_NE(build.Error().find("Many.tmj: layer \"Walls\", object id 8: a point"),
            std::string::npos)
      << build.Error();
  // "id 1" is also the beginning of "id 10" and "id 11", which does no harm since none of the
  // three may appear.
  for (const char* fine : {"id 1", "id 9", "id 10", "id 11"})
    EXPECT_EQ(build.Error().find(fine), std::string::npos) << fine << ": " << build.Error();

  // Without the two bad ones the same map builds, the turned ones as axis-aligned boxes.
  const std::string good = objects.substr(objects.find(R"({"id": 9)"));
  const MapResult readGood = MapReader::Parse(MapWith("Walls", good), "Good.tmj");
  ASSERT_TRUE(readGood.ok()) << readGood.error();
  MapBuild goodBuild(std::make_shared<const Map>(readGood.value()));
  MapScene* map = goodBuild.Instantiate(scene());
  ASSERT_NE(map, nullptr) << goodBuild.Error();
  // The wall from MapWith plus Quarter, Disc and Square.
  EXPECT_EQ(map->ColliderCount(), 4u);
  // A turn of -270 equals one of 90, so 64 x 16 pixels become 0.5 wide and 2 high. The Disc's 33
  // degrees are accepted because turning a circle changes nothing, and the Square's half turn
  // keeps its sides.
  EXPECT_EQ(map->GetNode().Find("Walls/Quarter")->GetComponent<BoxCollider>()->Size(),
            (Vec2{0.5f, 2}));
  EXPECT_FLOAT_EQ(map->GetNode().Find("Walls/Disc")->GetComponent<CircleCollider>()->Radius(),
                  0.5f);
  EXPECT_EQ(map->GetNode().Find("Walls/Square")->GetComponent<BoxCollider>()->Size(), (Vec2{1, 1}));
}

TEST_F(MapBuilderTest, ATileObjectDrawsItsTileUnlessHidden) {
  // In the Tiled format the highest bit of a gid means a horizontal flip: 2147483651 is 2147483648
  // + 3, so Pond shows tile 3 mirrored. With 2 columns and a firstgid of 1, that is the first tile
  // of the second row, region (0, 32).
  const std::string json = R"({"width": 10, "height": 10, "tilewidth": 32, "tileheight": 32,
      "tilesets": [{"firstgid": 1, "name": "Ground", "image": "../Resources/Tiles/Ground.png",
                    "imagewidth": 64, "imageheight": 64, "tilewidth": 32, "tileheight": 32,
                    "columns": 2, "tilecount": 4}],
      "layers": [{"type": "objectgroup", "name": "Props", "objects": [
        {"id": 1, "name": "Pond", "gid": 2147483651, "x": 32, "y": 96, "width": 64,
         "height": 32},
        {"id": 2, "name": "Hidden", "gid": 1, "x": 0, "y": 32, "width": 32, "height": 32,
         "visible": false}]}]})";
  // The map's text comes from the string above, while the path gives the tileset's "../Resources"
  // a folder to start from.
  const MapResult read =
      MapReader::Parse(json, (AssetsTestData() / "Scenes" / "Props.tmj").string());
  ASSERT_TRUE(read.ok()) << read.error();
  MapBuild build(std::make_shared<const Map>(read.value()));
  MapScene* map = build.Instantiate(scene());
  ASSERT_NE(map, nullptr) << build.Error();
  Ref<Node> pond = map->FindPoint("Pond");
  ASSERT_TRUE(pond);
  // Its bottom-left corner at pixel (32, 96): centred on world (2, 7.5), 2 x 1 units.
  EXPECT_EQ(pond->Position().xy(), (Vec2{2, 7.5f}));
  const SpriteBatch* picture = pond->GetComponent<SpriteBatch>();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Count(), 1u);
  // The node stands at the object's centre, so the quad sits at its origin. Its size is the
  // object's, 2 x 1, which stretches the square tile.
  EXPECT_EQ(picture->At(0).center, (Vec2{0, 0}));
  EXPECT_EQ(picture->At(0).size, (Vec2{2, 1}));
  EXPECT_EQ(picture->At(0).flips, SpriteBatch::kFlipHorizontal);
  EXPECT_EQ(picture->At(0).sprite->Region(), (PixelRect{0, 32, 32, 32}));
  EXPECT_EQ(picture->SortingOrder(), -100);
  EXPECT_TRUE(picture->Enabled());
  const SpriteBatch* hidden = map->FindPoint("Hidden")->GetComponent<SpriteBatch>();
  // A hidden object still gets its node and its batch; only the drawing is switched off, so it can
  // be found and shown later.
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->Enabled());
}

TEST_F(MapBuilderTest, PicturesMustBeLoadableResources) {
  // The tileset claims 64 x 64 pixels and 4 tiles whatever picture is named, and the layer uses
  // tiles 1 and 2.
  auto withTileset = [](const std::string& image) {
    return R"({"width": 2, "height": 1, "tilewidth": 32, "tileheight": 32,
      "tilesets": [{"firstgid": 1, "name": "T", "image": ")" +
           image + R"(", "imagewidth": 64, "imageheight": 64, "tilewidth": 32,
                     "tileheight": 32, "columns": 2, "tilecount": 4}],
      "layers": [{"type": "tilelayer", "name": "G", "width": 2, "height": 1, "data": [1, 2]}]})";
  };
  const std::string scenes = (AssetsTestData() / "Scenes" / "X.tmj").string();
  struct Case {
    std::string image, message;
  };
  // The second path climbs from Scenes/ out of the assets folder altogether. The third picture
  // exists but has room for 2 tiles where 4 are declared, and is refused although the layer needs
  // no more than those 2.
  for (const Case& c : {Case{"../Resources/Tiles/Missing.png", "cannot be loaded"},
                        Case{"../../Elsewhere.png", "is not under the resources folder"},
                        Case{"../Resources/Tiles/Backdrop.png", "holds only 2"}}) {
    const MapResult read = MapReader::Parse(withTileset(c.image), scenes);
    ASSERT_TRUE(read.ok()) << read.error();
    MapBuild build(std::make_shared<const Map>(read.value()));
    EXPECT_FALSE(build.Prepare()) << c.image;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the map's path.
    EXPECT_EQ(build.Error().rfind(scenes + ": ", 0), 0u) << build.Error();
    EXPECT_NE(build.Error().find(c.message), std::string::npos) << build.Error();
  }
}

}  // namespace
}  // namespace platform
