/*
 * Checks how map files in Tiled's JSON format are turned into a Map, and how MapRequirements
 * reports what a game scene lacks. Good input comes from files in the test data folder or from
 * inline JSON, goes through Read, ReadScene or Parse, and is checked field by field on the result.
 * Bad input must come back as a failed result whose message says where the fault lies, so the
 * tests match on text as well as on failure. The malformed cases form a table run through one
 * parameterised test. The requirement tests share a map that their fixture loads before the test
 * body runs.
 */
#include "platform/assets/MapReader.h"

#include <gtest/gtest.h>

#include <string>

#include "AssetsTestData.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Compares each axis on its own with an absolute tolerance of 1e-4, since converted positions are
// floating-point quotients and need not be exact. Both checks are non-fatal, so a wrong x does not
// hide a wrong y, and the label tells which position failed.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

class MapReaderTest : public ::testing::Test {
 protected:
  // Echo is a static setting of Log, shared by the whole test process. TearDown therefore switches
  // it on again, so that tests run later are not left silent. A derived fixture that overrides
  // SetUp has to call this one.
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }
  LogCapture log_;
};

TEST_F(MapReaderTest, ReadsSizePropertiesAndLayersOfAGoodMap) {
  const fs::path file = AssetsTestData() / "Scenes" / "Good.tmj";
  const MapResult result = MapReader::Read(file);
  ASSERT_TRUE(result.ok()) << result.error();
  const Map& map = result.value();
  EXPECT_EQ(map.file, file.string());
  EXPECT_EQ(map.width, 20);
  EXPECT_EQ(map.height, 10);
  EXPECT_EQ(map.tileWidth, 32);
  EXPECT_EQ(map.tileHeight, 32);
  // World size is in units of one tile width: 20 * 32 / 32 = 20 across and 10 * 32 / 32 = 10 up.
  ExpectNear(map.WorldSize(), {20, 10}, "world size");

  EXPECT_EQ(map.properties.String("thisMapName"), "Frontier");
  EXPECT_EQ(map.properties.Int("thisMapType"), 1);
  EXPECT_EQ(map.properties.Int("enemyInsNum"), 6);
  // Exact comparison is fine here because 0.25 has an exact binary form. A value such as 0.1 would
  // need a tolerance.
  EXPECT_EQ(map.properties.Float("dropRate"), 0.25);
  EXPECT_EQ(map.properties.Float("enemyInsNum"), 6.0) << "an int reads as a float too";
  EXPECT_EQ(map.properties.Bool("isDark"), true);
  EXPECT_EQ(map.properties.String("tint"), "#ff336699");
  EXPECT_EQ(map.properties.String("music"), "music/a.ogg");
  EXPECT_EQ(map.properties.Int("target"), 3);
  EXPECT_EQ(map.properties.String("untyped"), "plain") << "a property without type is a string";
  EXPECT_FALSE(map.properties.Int("thisMapName").has_value()) << "no conversion between kinds";
  EXPECT_FALSE(map.properties.Bool("enemyInsNum").has_value());
  EXPECT_FALSE(map.properties.String("absent").has_value());

  // Groups are flattened; every non-group layer is listed in drawing order with its path.
  ASSERT_EQ(map.layers.size(), 4u);
  EXPECT_EQ(map.layers[0].path, "Ground");
  EXPECT_EQ(map.layers[0].kind, "tilelayer");
  EXPECT_TRUE(map.layers[0].objects.empty());
  EXPECT_EQ(map.layers[1].path, "Walls");
  EXPECT_EQ(map.layers[2].path, "Points/Spawns");
  EXPECT_EQ(map.layers[2].name, "Spawns");
  EXPECT_EQ(map.layers[3].path, "Points/Deep/Leave");
  // Comparing addresses proves that the bare name and the full path find the same element, and
  // that FindLayer points into map.layers instead of returning a copy. Such a pointer is good only
  // while the map lives and its layer list is not reallocated.
  EXPECT_EQ(map.FindLayer("Leave"), &map.layers[3]);
  EXPECT_EQ(map.FindLayer("Points/Deep/Leave"), &map.layers[3]);
  EXPECT_EQ(map.FindLayer("Points"), nullptr) << "a group is not a layer of its own";
}

TEST_F(MapReaderTest, ConvertsObjectsToWorldUnitsWithYUp) {
  const MapResult result = MapReader::Read(AssetsTestData() / "Scenes" / "Good.tmj");
  ASSERT_TRUE(result.ok()) << result.error();
  const Map& map = result.value();
  const MapLayer* walls = map.FindLayer("Walls");
  ASSERT_NE(walls, nullptr);
  ASSERT_EQ(walls->objects.size(), 2u);

  const MapObject& a = walls->objects[0];
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(a.name, "WallA");
  EXPECT_EQ(a.type, "Wall");
  // The plain x and width stay in the file's pixels, while center and size are world units. The 64
  // px width here is the 2 units of a.size below.
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.width, 64);
  // Top-left corner at pixel (0, 0) of a 320 px high map: centre (32, 16) px = (1, 9.5) units.
  ExpectNear(a.center, {1, 9.5f}, "WallA centre");
  ExpectNear(a.size, {2, 1}, "WallA size");
  EXPECT_FLOAT_EQ(a.worldRotation, 0);

  // The corner-to-centre offset is (32, 16) px before the turn. With y pointing down, a quarter
  // turn clockwise maps (x, y) to (-y, x), giving (-16, 32). Added to the corner this is (304,
  // 192) px, then 304 / 32 = 9.5 and (320 - 192) / 32 = 4. Clockwise is negative once y points up,
  // hence -90.
  const MapObject& b = walls->objects[1];
  EXPECT_EQ(b.type, "Wall") << "Tiled 1.9's \"class\" is the type";
  EXPECT_EQ(b.properties.Bool("thick"), true);
  // Turned 90 degrees clockwise about its corner (320, 160): the centre moves to (304, 192) px.
  ExpectNear(b.center, {9.5f, 4}, "WallB centre");
  EXPECT_FLOAT_EQ(b.worldRotation, -90);

  const MapLayer* spawns = map.FindLayer("Spawns");
  ASSERT_NE(spawns, nullptr);
  const MapObject* start = spawns->FindObject("StartPoint");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->point);
  // World (1.5, 1.5) corresponds to pixel (48, 272): 48 / 32 = 1.5 and (320 - 272) / 32 = 1.5. A
  // point has no extent, so its centre is the position itself.
  ExpectNear(start->center, {1.5f, 1.5f}, "StartPoint");
  ExpectNear(start->size, {0, 0}, "a point has no size");

  const auto points = spawns->ObjectsOfType("SpawnPoint");
  // The count is asserted before indexing, as reading points[1] from a shorter list would be
  // undefined behaviour. The order of the two results is relied on below.
  ASSERT_EQ(points.size(), 2u);
  ExpectNear(points[0]->center, {10, 8}, "first spawn");
  EXPECT_EQ(points[0]->properties.Float("weight"), 0.5);
  EXPECT_EQ(points[0]->properties.String("label"), "北门");
  // Fractions of a tile survive the conversion: this is pixel (600, 300), with 600 / 32 = 18.75
  // and (320 - 300) / 32 = 0.625. The object is hidden, yet the search by type still returns it.
  ExpectNear(points[1]->center, {18.75f, 0.625f}, "second spawn");
  EXPECT_FALSE(points[1]->visible);

  const MapObject* crate = spawns->FindObject("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->tile);
  // A tile object stands on its bottom-left corner (96, 128): centre (112, 112) px.
  ExpectNear(crate->center, {3.5f, 6.5f}, "Crate");

  const MapObject* zone = spawns->FindObject("Zone");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->ellipse);
  ExpectNear(zone->center, {1, 0.5f}, "Zone");
}

// Both axes are divided by the tile width, so shapes keep their proportions when tiles are not
// square. The map is 10 * 16 = 160 px high, which makes 160 / 32 = 5 units and not 10. Pixel y 160
// is then world 0 and pixel y 0 is world 5.
TEST_F(MapReaderTest, OneUnitIsATileWidthOnBothAxes) {
  const MapResult result = MapReader::Parse(
      R"({"width": 4, "height": 10, "tilewidth": 32, "tileheight": 16, "layers": [
          {"type": "objectgroup", "name": "P", "objects": [
            {"name": "corner", "point": true, "x": 32, "y": 160},
            {"name": "top", "point": true, "x": 0, "y": 0}]}]})",
      "NonSquare.tmj");
  ASSERT_TRUE(result.ok()) << result.error();
  ExpectNear(result->WorldSize(), {4, 5}, "world size");
  ExpectNear(result->layers[0].objects[0].center, {1, 0}, "bottom row");
  ExpectNear(result->layers[0].objects[1].center, {0, 5}, "top-left corner");
}

TEST_F(MapReaderTest, ReadSceneLooksUnderTheAssetsRoot) {
  // A named local lives until the end of the test, so it covers the three ReadScene calls below.
  // Those calls take only a scene name and no folder.
  ScopedAssetsRoot root;
  const MapResult good = MapReader::ReadScene("Good");
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(good->properties.String("thisMapName"), "Frontier");

  // The name is passed without an extension, yet the message must contain Nowhere.tmj, which shows
  // that ReadScene appends it.
  const MapResult missing = MapReader::ReadScene("Nowhere");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("Nowhere.tmj"), std::string::npos) << missing.error();

  // Good.tmj really exists in the Scenes folder, so this detour could lead back to a readable
  // file. Asking for the word "refused" makes sure the name itself is turned down and the failure
  // is not just a missing file.
  const MapResult escape = MapReader::ReadScene("../Scenes/Good");
  ASSERT_FALSE(escape.ok());
  EXPECT_NE(escape.error().find("refused"), std::string::npos) << escape.error();
}

TEST_F(MapReaderTest, BadJsonFileNamesTheFileLineAndColumn) {
  const fs::path file = AssetsTestData() / "Scenes" / "BadJson.tmj";
  const MapResult result = MapReader::Read(file);
  ASSERT_FALSE(result.ok());
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with". The line number is fixed at 5, while the column is left open because the prefix
  // ends before it.
  EXPECT_EQ(result.error().rfind(file.string() + ": bad JSON at line 5, column ", 0), 0u)
      << result.error();
}

TEST_F(MapReaderTest, UnreadableFileIsAnErrorNotACrash) {
  const fs::path file = AssetsTestData() / "Scenes" / "NoSuchMap.tmj";
  const MapResult result = MapReader::Read(file);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(file.string()), std::string::npos);
  EXPECT_NE(result.error().find("cannot be read"), std::string::npos);
  // A path that exists but is a directory has its own message, so the test looks for "folder" here
  // instead of "cannot be read".
  const MapResult folder = MapReader::Read(AssetsTestData() / "Scenes");
  ASSERT_FALSE(folder.ok());
  EXPECT_NE(folder.error().find("folder"), std::string::npos);
}

// One row of the fault table. The label becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores. Plain pointers suffice because the rows hold string
// literals, which live as long as the program.
struct BadMap {
  const char* label;
  const char* json;
  const char* message;  // expected after "Bad.tmj: "
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// Using TestWithParam instead would bring in a second Test base.
class MalformedMapTest : public MapReaderTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(MalformedMapTest, IsRejectedWithTheFileAndTheFault) {
  const BadMap& c = GetParam();
  const MapResult result = MapReader::Parse(c.json, "Bad.tmj");
  ASSERT_FALSE(result.ok()) << c.label;
  EXPECT_EQ(result.error().rfind("Bad.tmj: ", 0), 0u) << result.error();
  // The message may occur anywhere in the error, so a row can give just the telling part, such as
  // "negative width", without the layer and object before it. The check above pins the file name
  // to the start.
  EXPECT_NE(result.error().find(c.message), std::string::npos)
      << "got: " << result.error() << "\nwanted: " << c.message;
}

// Literal fragments joined by the compiler, which lets a row remain a const char*. MAP_HEAD has no
// braces and ends in a comma, so each use must open the object before it and add at least one
// member after it. OBJECTS builds a complete map with one layer, "Walls", and its argument must be
// a string literal.
#define MAP_HEAD R"("width": 10, "height": 10, "tilewidth": 32, "tileheight": 32, )"
#define OBJECTS(objects)                                                                     \
  "{" MAP_HEAD R"("layers": [{"type": "objectgroup", "name": "Walls", "objects": [)" objects \
  "]}]"                                                                                      \
  "}"

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedMapTest,
    ::testing::Values(
        BadMap{"truncated", "{\n  \"width\": 10,\n  \"layers\": [", "bad JSON at line 3"},
        BadMap{"empty", "", "bad JSON"}, BadMap{"array", "[]", "expected a map object"},
        BadMap{"tileset", R"({"type": "tileset"})", "not a map"},
        BadMap{"no_layers", "{" MAP_HEAD R"("x": 0})", "missing \"layers\""},
        BadMap{"layers_object", "{" MAP_HEAD R"("layers": {}})", "\"layers\" is an object"},
        BadMap{"no_width", R"({"height": 1, "tilewidth": 1, "tileheight": 1, "layers": []})",
               "missing \"width\""},
        BadMap{"width_string",
               R"({"width": "10", "height": 1, "tilewidth": 1, "tileheight": 1, "layers": []})",
               "\"width\" is a string, expected an integer"},
        BadMap{"zero_tile",
               R"({"width": 1, "height": 1, "tilewidth": 0, "tileheight": 1, "layers": []})",
               "\"tilewidth\" is 0"},
        BadMap{"isometric", "{" MAP_HEAD R"("orientation": "isometric", "layers": []})",
               "orientation \"isometric\" is not supported"},
        BadMap{"infinite", "{" MAP_HEAD R"("infinite": true, "layers": []})", "infinite maps"},
        BadMap{"layer_without_type", "{" MAP_HEAD R"("layers": [{"name": "A"}]})",
               "layer \"A\": missing \"type\""},
        BadMap{"unknown_layer", "{" MAP_HEAD R"("layers": [{"name": "A", "type": "hexes"}]})",
               "layer \"A\": has the unknown type \"hexes\""},
        BadMap{"no_objects", "{" MAP_HEAD R"("layers": [{"name": "A", "type": "objectgroup"}]})",
               "layer \"A\": missing \"objects\""},
        BadMap{"group_without_layers",
               "{" MAP_HEAD R"("layers": [{"name": "G", "type": "group"}]})",
               "layer \"G\": missing \"layers\""},
        BadMap{"object_without_x", OBJECTS(R"({"id": 7, "name": "W", "y": 3})"),
               "layer \"Walls\", object #0 (id 7) \"W\": missing \"x\""},
        BadMap{"object_without_y", OBJECTS(R"({"x": 1, "y": 2}, {"id": 9, "x": 3})"),
               "layer \"Walls\", object #1 (id 9): missing \"y\""},
        BadMap{"x_string", OBJECTS(R"({"x": "1", "y": 3})"),
               "\"x\" is a string, expected a number"},
        BadMap{"x_huge", OBJECTS(R"({"x": 1e300, "y": 3})"), "\"x\" is out of range"},
        BadMap{"negative_size", OBJECTS(R"({"x": 1, "y": 3, "width": -4})"), "negative width"},
        BadMap{"object_not_object", OBJECTS("5"), "object #0: is an integer"},
        BadMap{"point_not_bool", OBJECTS(R"({"x": 1, "y": 3, "point": 1})"),
               "\"point\" is an integer, expected a boolean"},
        BadMap{"int_holding_string",
               "{" MAP_HEAD
               R"("properties": [{"name": "enemyInsNum", "type": "int", "value": "six"}],
                  "layers": []})",
               "map, property \"enemyInsNum\": declared int but holds a string"},
        BadMap{"int_holding_fraction",
               "{" MAP_HEAD
               R"("properties": [{"name": "n", "type": "int", "value": 1.5}], "layers": []})",
               "declared int but holds a fractional number"},
        BadMap{"bool_holding_number",
               "{" MAP_HEAD
               R"("properties": [{"name": "b", "type": "bool", "value": 1}], "layers": []})",
               "declared bool but holds an integer"},
        BadMap{"float_holding_string",
               "{" MAP_HEAD
               R"("properties": [{"name": "f", "type": "float", "value": "x"}], "layers": []})",
               "declared float but holds a string"},
        BadMap{"class_property",
               "{" MAP_HEAD
               R"("properties": [{"name": "c", "type": "class", "value": {}}], "layers": []})",
               "property \"c\": has type \"class\", which this reader does not support"},
        BadMap{"property_without_value",
               "{" MAP_HEAD R"("properties": [{"name": "v", "type": "int"}], "layers": []})",
               "property \"v\": missing \"value\""},
        BadMap{"property_without_name",
               "{" MAP_HEAD R"("properties": [{"type": "int", "value": 1}], "layers": []})",
               "property #0: missing \"name\""},
        BadMap{"old_properties", "{" MAP_HEAD R"("properties": {"a": 1}, "layers": []})",
               "before 1.2"},
        BadMap{"object_property_wrong", OBJECTS(R"({"name": "W", "x": 1, "y": 3,
                           "properties": [{"name": "hp", "type": "int", "value": true}]})"),
               "object #0 \"W\", property \"hp\": declared int but holds a boolean"}),
    [](const ::testing::TestParamInfo<BadMap>& p) { return std::string(p.param.label); });

#undef OBJECTS
#undef MAP_HEAD

// A hostile file can nest group layers without end; the reader refuses past a sane depth
// instead of running out of stack.
TEST_F(MapReaderTest, GroupsNestedWithoutEndAreRefused) {
  constexpr int kDepth = 50000;
  std::string json = R"({"width": 1, "height": 1, "tilewidth": 1, "tileheight": 1, "layers": )";
  // Each pass opens a list, a group in it and that group's "layers" key, whose value the next pass
  // supplies. The "[]" fills the innermost one, and the second loop closes as many levels as were
  // opened. The JSON is therefore well formed, and only its depth can be the reason for the
  // refusal.
  for (int i = 0; i < kDepth; ++i) json += R"([{"type": "group", "name": "g", "layers": )";
  json += "[]";
  for (int i = 0; i < kDepth; ++i) json += "}]";
  json += "}";
  const MapResult result = MapReader::Parse(json, "Deep.tmj");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Deep.tmj: ", 0), 0u) << result.error().substr(0, 200);
  EXPECT_NE(result.error().find("nested"), std::string::npos) << result.error().substr(0, 200);

  // Plain nesting, without layers, is a fault of the JSON's shape and no crash either.
  std::string arrays = R"({"width": 1, "height": 1, "tilewidth": 1, "tileheight": 1, "layers": )";
  // The outermost bracket is taken as the layer list itself, so its first element, again an array,
  // is what gets reported as layer #0.
  arrays += std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  const MapResult flat = MapReader::Parse(arrays, "Arrays.tmj");
  ASSERT_FALSE(flat.ok());
  EXPECT_NE(flat.error().find("layer #0: is an array, expected an object"), std::string::npos)
      << flat.error();

  // A few levels, as a designer makes them, are fine.
  std::string shallow = R"({"width": 1, "height": 1, "tilewidth": 1, "tileheight": 1, "layers": )";
  for (int i = 0; i < 8; ++i) shallow += R"([{"type": "group", "name": "g", "layers": )";
  shallow += R"([{"type": "objectgroup", "name": "P", "objects": []}])";
  for (int i = 0; i < 8; ++i) shallow += "}]";
  shallow += "}";
  const MapResult ok = MapReader::Parse(shallow, "Shallow.tmj");
  ASSERT_TRUE(ok.ok()) << ok.error();
  ASSERT_EQ(ok->layers.size(), 1u);
  // Eight groups named "g" add eight path parts in front of "P". They leave no entries of their
  // own, which is why only one layer is listed.
  EXPECT_EQ(ok->layers[0].path, "g/g/g/g/g/g/g/g/P");
}

class MapRequirementsTest : public MapReaderTest {
 protected:
  void SetUp() override {
    // Overriding SetUp hides the base version, so it is called by hand to switch the log echo off.
    // If the assertion below fails, GoogleTest skips the test body, so no test runs on an empty
    // map_.
    MapReaderTest::SetUp();
    MapResult result = MapReader::Read(AssetsTestData() / "Scenes" / "Good.tmj");
    ASSERT_TRUE(result.ok()) << result.error();
    // Moves the map out of the result instead of copying it, which is why result is not const here
    // as it is in the other tests.
    map_ = std::move(result).value();
  }
  Map map_;
};

TEST_F(MapRequirementsTest, AMapWithEverythingPasses) {
  // map_ belongs to the fixture and so outlives both this checker and the object pointers obtained
  // through it.
  MapRequirements need(map_);
  const MapObject* start = need.RequireObject("Spawns", "StartPoint");
  const MapObject* leave = need.RequireObject("Points/Deep/Leave", "LeavePoint");
  const auto spawns = need.RequireObjectsOfType("Spawns", "SpawnPoint", 2);
  const auto walls = need.RequireObjectsOfType("Walls", "Wall");
  EXPECT_EQ(need.RequireString("thisMapName"), "Frontier");
  EXPECT_EQ(need.RequireInt("enemyInsNum"), 6);
  EXPECT_EQ(need.RequireFloat("dropRate"), 0.25);
  // thisMapType is an int property with value 1. It satisfies a float requirement, but the next
  // test shows that a float does not satisfy an int one.
  EXPECT_EQ(need.RequireFloat("thisMapType"), 1.0);
  EXPECT_EQ(need.RequireBool("isDark"), true);
  EXPECT_NE(need.RequireLayer("Ground"), nullptr);
  // Checked before the pointers are asserted, so if something is missing the failure output shows
  // the full message first.
  EXPECT_TRUE(need.Ok()) << need.Message();
  EXPECT_TRUE(need.Message().empty());
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->id, 3);
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->type, "LeavePoint");
  EXPECT_EQ(spawns.size(), 2u);
  EXPECT_EQ(walls.size(), 2u);
}

// A failed requirement does not stop the checker: it returns null or an empty value, notes the
// problem and carries on. A map maker thus sees the faults together, in the order in which they
// were asked for.
TEST_F(MapRequirementsTest, EachMissingThingIsNamedWithTheMap) {
  MapRequirements need(map_);
  EXPECT_EQ(need.RequireLayer("Containers"), nullptr);
  EXPECT_EQ(need.RequireObject("Spawns", "EndPoint"), nullptr);
  EXPECT_EQ(need.RequireObject("Ground", "Anything"), nullptr);
  // Too few matches is a problem, yet the two objects that were found are still returned.
  EXPECT_EQ(need.RequireObjectsOfType("Spawns", "SpawnPoint", 5).size(), 2u);
  EXPECT_FALSE(need.RequireString("enemyInsNum").has_value());
  EXPECT_FALSE(need.RequireInt("bossNum").has_value());
  EXPECT_FALSE(need.RequireBool("thisMapName").has_value());
  EXPECT_EQ(need.RequireProperty("dropRate", MapValueKind::Int), nullptr);

  ASSERT_FALSE(need.Ok());
  const std::string prefix = map_.file + ": ";
  const std::vector<std::string> expected = {
      prefix + "no layer \"Containers\"",
      prefix + "layer \"Spawns\" has no object \"EndPoint\"",
      prefix + "layer \"Ground\" is a tilelayer, not an object layer",
      prefix + "layer \"Spawns\" has 2 objects of type \"SpawnPoint\", needs at least 5",
      prefix + "map property \"enemyInsNum\" is int, expected string",
      prefix + "no map property \"bossNum\" (int)",
      prefix + "map property \"thisMapName\" is string, expected bool",
      prefix + "map property \"dropRate\" is float, expected int",
  };
  EXPECT_EQ(need.Problems(), expected);
  // The message is the problems joined by line breaks, with none after the last.
  EXPECT_EQ(need.Message(), expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n" +
                                expected[3] + "\n" + expected[4] + "\n" + expected[5] + "\n" +
                                expected[6] + "\n" + expected[7]);
}

}  // namespace
}  // namespace platform
