// The map reader's tilesets, tile layers (every encoding Tiled saves, flips included), image
// layers and object shapes, and what it refuses among them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AssetsTestData.h"
#include "platform/assets/MapReader.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// The gids of a 3 x 2 layer: empty, plain, and flipped every way.
const std::vector<std::uint32_t> kGids = {
    0,
    1,
    2 | kTileFlipHorizontal,
    3 | kTileFlipVertical,
    4 | kTileFlipDiagonal,
    1 | kTileFlipHorizontal | kTileFlipVertical | kTileFlipDiagonal};

// Writes each gid as four bytes, lowest first. Shifting gives the same bytes on a host of either
// byte order, which copying the memory would not. For example 2 with the horizontal flip is
// 0x80000002 and becomes 02 00 00 80.
std::string LittleEndian(const std::vector<std::uint32_t>& gids) {
  std::string bytes;
  for (std::uint32_t g : gids)
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((g >> (8 * k)) & 0xffu));
  return bytes;
}

// Encodes three bytes at a time as four characters of six bits each, then pads what is left over.
// Empty input gives an empty string. Six gids are 24 bytes and give 32 characters without padding,
// while compressed data can have any length and may need it.
std::string Base64(const std::string& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap to a huge number for
  // inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and overwrite the other bytes' bits.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(table[(v >> s) & 63u]);
  }
  // One or two bytes can remain here. One byte gives two characters and "==", two bytes give three
  // characters and "=". For a single byte 0x01, v is 0x010000, the indices are 0 and 16, and the
  // result is "AQ==".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {table[(v >> 18) & 63u], table[(v >> 12) & 63u], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {table[(v >> 18) & 63u], table[(v >> 12) & 63u], table[(v >> 6) & 63u], '='};
  }
  return out;
}

// zlib (window 15) or gzip (window 31) compression of `bytes`.
std::string Deflate(const std::string& bytes, int windowBits) {
  // Zeroing the struct leaves the allocator fields null, which tells zlib to use its default ones.
  // They have to be set before deflateInit2 reads them.
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream, as the bound depends on its settings. A buffer of
  // at least that size lets one deflate call with Z_FINISH compress everything, so no loop is
  // needed.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
  // next_in may be declared as a pointer to non-const bytes, hence the const_cast. zlib only reads
  // from it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // avail_out now holds the unused part of the buffer, so the difference is the compressed length.
  // With 80 bytes offered and 50 left over, 30 are kept. deflateEnd then frees the stream's
  // internal state.
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// A 3 x 2 map with one 2 x 2 tileset and one tile layer whose members are `data`.
std::string TileMap(const std::string& data, const std::string& tilesets = "") {
  // `data` is pasted in as the last members of the layer, so it must be valid JSON members without
  // a comma at either end. `tilesets` goes inside the array brackets and may hold several objects
  // separated by commas. The default tileset has four tiles starting at 1, so gids 1 to 4 are
  // valid and 5 is the first that belongs to no tileset.
  return R"({"width": 3, "height": 2, "tilewidth": 16, "tileheight": 16, "tilesets": [)" +
         (tilesets.empty() ? std::string(R"({"firstgid": 1, "name": "T", "image": "t.png",
              "imagewidth": 32, "imageheight": 32, "tilewidth": 16, "tileheight": 16,
              "columns": 2, "tilecount": 4})")
                           : tilesets) +
         R"(], "layers": [{"type": "tilelayer", "name": "G", "width": 3, "height": 2, )" + data +
         "}]}";
}

class MapTilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }
  LogCapture log_;
};

// One way of storing the same six gids. The data is a std::string because most rows are encoded or
// compressed at run time, and the label becomes part of the test's name.
struct Encoding {
  const char* label;
  std::string data;
};

class TileEncodingTest : public MapTilesTest, public ::testing::WithParamInterface<Encoding> {};

TEST_P(TileEncodingTest, ReadsTheSameTilesAndFlips) {
  const MapResult result = MapReader::Parse(TileMap(GetParam().data), "Tiles.tmj");
  ASSERT_TRUE(result.ok()) << result.error();
  const MapLayer* layer = result->FindLayer("G");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->columns, 3);
  EXPECT_EQ(layer->rows, 2);
  // Every encoding must give the same list, with the flip bits still in place on the gids.
  EXPECT_EQ(layer->tiles, kGids);
  // TileAt takes column, then row, and the tiles are stored row by row. Column 0 of row 1 is
  // therefore index 1 * 3 + 0 = 3, the vertically flipped tile.
  EXPECT_EQ(layer->TileAt(2, 0), 2 | kTileFlipHorizontal);
  EXPECT_EQ(layer->TileAt(0, 1), 3 | kTileFlipVertical);
  // A position outside the layer reads as empty. Without a check on the column, (3, 0) would land
  // on index 3 and return the first tile of the next row.
  EXPECT_EQ(layer->TileAt(3, 0), 0u);
  EXPECT_EQ(layer->TileAt(-1, 0), 0u);
  // This gid carries all three flip bits, so finding its tileset shows that they are masked off
  // before the lookup. Gid 0 means an empty cell and has no tileset.
  const MapTileset* ts = result->TilesetOf(layer->TileAt(2, 1));
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(ts->name, "T");
  EXPECT_EQ(result->TilesetOf(0), nullptr);
}

// The long decimals are gids with their flip bits: 2147483650 is 2^31 + 2, 1073741827 is 2^30 + 3,
// 536870916 is 2^29 + 4, and 3758096385 is 1 with all three bits. The first and last do not fit a
// signed 32-bit integer, so the reader has to treat the numbers as unsigned. The other rows encode
// kGids itself.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TileEncodingTest,
    ::testing::Values(
        Encoding{"csv", R"("data": [0, 1, 2147483650, 1073741827, 536870916, 3758096385])"},
        Encoding{"csv_named", R"("encoding": "csv",
                 "data": [0, 1, 2147483650, 1073741827, 536870916, 3758096385])"},
        Encoding{"base64",
                 R"("encoding": "base64", "data": ")" + Base64(LittleEndian(kGids)) + "\""},
        Encoding{"base64_empty_compression", R"("encoding": "base64", "compression": "",
                 "data": ")" + Base64(LittleEndian(kGids)) +
                                                 "\""},
        Encoding{"zlib", R"("encoding": "base64", "compression": "zlib", "data": ")" +
                             Base64(Deflate(LittleEndian(kGids), 15)) + "\""},
        Encoding{"gzip", R"("encoding": "base64", "compression": "gzip", "data": ")" +
                             Base64(Deflate(LittleEndian(kGids), 31)) + "\""}),
    [](const ::testing::TestParamInfo<Encoding>& p) { return std::string(p.param.label); });

struct BadTiles {
  const char* label;
  std::string map;
  const char* message;  // expected after "Bad.tmj: "
};

class BadTilesTest : public MapTilesTest, public ::testing::WithParamInterface<BadTiles> {};

TEST_P(BadTilesTest, IsRefusedWithTheFileAndThePlace) {
  const MapResult result = MapReader::Parse(GetParam().map, "Bad.tmj");
  ASSERT_FALSE(result.ok()) << GetParam().label;
  // Here the file name and the message are joined before searching, so the message must follow the
  // name directly. A row therefore has to give the full place, such as the layer or tileset, and
  // may leave out only the end of the error.
  const std::string expected = std::string("Bad.tmj: ") + GetParam().message;
  EXPECT_NE(result.error().find(expected), std::string::npos)
      << "got: " << result.error() << "\nwanted: " << expected;
}

// "short_base64" decodes to 12 bytes, which is 3 gids. "zlib_too_short" is a sound stream holding
// 8 bytes where 24 are needed. In "no_tileset" index 4 is column 1, row 1. "flips_without_tile"
// uses 2^31, a flip bit with tile number 0. "huge" asks for 10^10 tiles, more than 32 bits can
// count. Six tiles in 2 columns need 3 rows, or 48 px of a 32 px high picture. Tileset A covers 1
// to 4, so B starting at 3 overlaps it.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadTilesTest,
    ::testing::Values(
        BadTiles{"zstd", TileMap(R"("encoding": "base64", "compression": "zstd", "data": "AAAA")"),
                 "layer \"G\": is compressed with \"zstd\", which this reader does not support"},
        BadTiles{"bad_base64", TileMap(R"("encoding": "base64", "data": "AA*A")"),
                 "layer \"G\": \"data\" is not valid base64"},
        BadTiles{
            "short_base64",
            TileMap(R"("encoding": "base64", "data": ")" + Base64(LittleEndian({1, 1, 1})) + "\""),
            "layer \"G\": holds 3 tiles, expected 6 (3 x 2)"},
        BadTiles{"broken_zlib",
                 TileMap(R"("encoding": "base64", "compression": "zlib", "data": ")" +
                         Base64("not zlib at all") + "\""),
                 "layer \"G\": \"data\" does not inflate (zlib) to 6 tiles"},
        BadTiles{"zlib_too_short",
                 TileMap(R"("encoding": "base64", "compression": "zlib", "data": ")" +
                         Base64(Deflate(LittleEndian({1, 2}), 15)) + "\""),
                 "layer \"G\": \"data\" does not inflate (zlib) to 6 tiles"},
        BadTiles{"string_without_encoding", TileMap(R"("data": "AAAA")"),
                 "layer \"G\": holds its tiles as a string with encoding \"none\""},
        BadTiles{"csv_count", TileMap(R"("data": [1, 1, 1, 1, 1])"),
                 "layer \"G\": holds 5 tiles, expected 6 (3 x 2)"},
        BadTiles{"csv_negative", TileMap(R"("data": [1, 1, -1, 1, 1, 1])"),
                 "layer \"G\": tile #2 is an integer, expected a tile number"},
        BadTiles{"no_tileset", TileMap(R"("data": [0, 0, 0, 0, 5, 0])"),
                 "layer \"G\": the tile at column 1, row 1 is tile 5, which belongs to no "
                 "tileset"},
        BadTiles{"flips_without_tile", TileMap(R"("data": [0, 2147483648, 0, 0, 0, 0])"),
                 "layer \"G\": tile #1 has flips but no tile"},
        BadTiles{"chunks", TileMap(R"("chunks": [], "data": [])"),
                 "layer \"G\": is stored in chunks"},
        BadTiles{"huge", R"({"width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
                   "layers": [{"type": "tilelayer", "name": "G", "width": 100000,
                               "height": 100000, "data": []}]})",
                 "layer \"G\": has 10000000000 tiles"},
        BadTiles{
            "tsx",
            TileMap(R"("data": [0, 0, 0, 0, 0, 0])", R"({"firstgid": 1, "source": "Ground.tsx"})"),
            "tileset \"Ground.tsx\": is an XML tileset"},
        BadTiles{
            "missing_tsj",
            TileMap(R"("data": [0, 0, 0, 0, 0, 0])", R"({"firstgid": 1, "source": "Nowhere.tsj"})"),
            "tileset \"Nowhere.tsj\": no such tileset file"},
        BadTiles{"collection",
                 TileMap(R"("data": [0, 0, 0, 0, 0, 0])",
                         R"({"firstgid": 1, "name": "Pics", "columns": 0,
                   "tilecount": 2, "tilewidth": 16, "tileheight": 16,
                   "tiles": [{"id": 0, "image": "a.png"}, {"id": 1, "image": "b.png"}]})"),
                 "tileset \"Pics\": has no single picture"},
        BadTiles{"tileset_too_many_tiles",
                 TileMap(R"("data": [0, 0, 0, 0, 0, 0])",
                         R"({"firstgid": 1, "name": "T",
                   "image": "t.png", "imagewidth": 32, "imageheight": 32, "tilewidth": 16,
                   "tileheight": 16, "columns": 2, "tilecount": 6})"),
                 "tileset \"T\": has 6 tiles in 2 columns, more than its 32 x 32 picture holds"},
        BadTiles{"overlapping_tilesets",
                 TileMap(R"("data": [0, 0, 0, 0, 0, 0])",
                         R"({"firstgid": 1, "name": "A", "image": "a.png",
                   "imagewidth": 32, "imageheight": 32, "tilewidth": 16, "tileheight": 16,
                   "columns": 2, "tilecount": 4},
                  {"firstgid": 3, "name": "B", "image": "b.png",
                   "imagewidth": 32, "imageheight": 32, "tilewidth": 16, "tileheight": 16,
                   "columns": 2, "tilecount": 4})"),
                 "tileset \"B\": its tiles (from 3) overlap"},
        BadTiles{"tile_object_without_tileset",
                 R"({"width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
                   "layers": [{"type": "objectgroup", "name": "O", "objects": [
                     {"id": 4, "gid": 9, "x": 0, "y": 16, "width": 16, "height": 16}]}]})",
                 "layer \"O\", object #0 (id 4): shows tile 9, which belongs to no tileset"}),
    [](const ::testing::TestParamInfo<BadTiles>& p) { return std::string(p.param.label); });

TEST_F(MapTilesTest, ReadsTheTestMapsTilesetsAndImageLayer) {
  const MapResult result = MapReader::Read(AssetsTestData() / "Scenes" / "Walled.tmj");
  ASSERT_TRUE(result.ok()) << result.error();
  const Map& map = result.value();
  ASSERT_EQ(map.tilesets.size(), 2u);
  const MapTileset& ground = map.tilesets[0];
  EXPECT_EQ(ground.name, "Ground");
  EXPECT_TRUE(ground.source.empty());
  // lexically_normal removes ".." steps from the text of the path without touching the disk, so
  // this compares the spelling of the path and does not show that the picture exists.
  EXPECT_EQ(ground.imageFile, (AssetsTestData() / "Resources/Tiles/Ground.png").lexically_normal());
  // TileRect takes the tile's index within its tileset, not a gid, and gives x, y, width and
  // height in pixels. Index 3 in two columns is column 1, row 1, hence (32, 32).
  EXPECT_EQ(ground.TileRect(3), (std::array<int, 4>{32, 32, 32, 32}));
  // The external tileset, read from beside the map; its picture is taken from its own folder.
  const MapTileset& props = map.tilesets[1];
  EXPECT_EQ(props.source, "Props.tsj");
  EXPECT_EQ(props.name, "Props");
  EXPECT_EQ(props.firstGid, 5);
  EXPECT_EQ(props.margin, 1);
  EXPECT_EQ(props.spacing, 2);
  // Margin and spacing both count: x is 1 + 2 * (32 + 2) = 69, while y is only the margin of 1 in
  // the first row.
  EXPECT_EQ(props.TileRect(2), (std::array<int, 4>{69, 1, 32, 32}));
  EXPECT_EQ(props.imageFile, (AssetsTestData() / "Resources/Tiles/Props.png").lexically_normal());
  // Gid 7 still resolves to Props with a flip bit set. The next two lines test the edges: 4 is the
  // last gid before Props begins at 5, and 9 is past its end.
  EXPECT_EQ(map.TilesetOf(7 | kTileFlipDiagonal), &props);
  EXPECT_EQ(map.TilesetOf(4), &ground);
  EXPECT_EQ(map.TilesetOf(9), nullptr);
  const MapLayer* decor = map.FindLayer("Decor");
  ASSERT_NE(decor, nullptr);
  EXPECT_EQ(decor->TileAt(3, 2), 7 | kTileFlipHorizontal);
  const MapLayer* backdrop = map.FindLayer("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->kind, "imagelayer");
  // The layer keeps the picture's path as written, relative to the map, unlike a tileset's
  // resolved imageFile.
  EXPECT_EQ(backdrop->image, "../Resources/Tiles/Backdrop.png");
  EXPECT_EQ(backdrop->offsetX, 32);
  EXPECT_EQ(backdrop->offsetY, 32);
  EXPECT_FALSE(backdrop->repeatX);
}

TEST_F(MapTilesTest, ObjectShapesAndPolygonPointsInWorldUnits) {
  const MapResult result = MapReader::Parse(R"({"width": 10, "height": 10, "tilewidth": 32,
      "tileheight": 32, "layers": [{"type": "objectgroup", "name": "O", "offsetx": 8,
      "opacity": 0.5, "objects": [
        {"id": 1, "x": 0, "y": 0, "width": 32, "height": 32},
        {"id": 2, "x": 64, "y": 64, "width": 32, "height": 16, "ellipse": true},
        {"id": 3, "x": 64, "y": 64, "point": true},
        {"id": 4, "x": 64, "y": 64, "polyline": [{"x": 0, "y": 0}, {"x": 64, "y": 0}]},
        {"id": 5, "x": 32, "y": 288, "rotation": 90,
         "polygon": [{"x": 0, "y": 0}, {"x": 64, "y": 0}, {"x": 0, "y": 32}]},
        {"id": 6, "x": 0, "y": 0, "width": 32, "height": 16, "text": {"text": "hi"}}]}]})",
                                            "Shapes.tmj");
  ASSERT_TRUE(result.ok()) << result.error();
  const MapLayer& layer = result->layers[0];
  EXPECT_EQ(layer.offsetX, 8);
  EXPECT_EQ(layer.opacity, 0.5);
  ASSERT_EQ(layer.objects.size(), 6u);
  // The first object has no shape marker in the JSON, so it falls back to a rectangle. The others
  // are recognised by their "ellipse", "point", "polyline", "polygon" or "text" member.
  EXPECT_EQ(layer.objects[0].shape, MapShape::Rectangle);
  EXPECT_EQ(layer.objects[1].shape, MapShape::Ellipse);
  EXPECT_EQ(layer.objects[2].shape, MapShape::Point);
  EXPECT_EQ(layer.objects[3].shape, MapShape::Polyline);
  EXPECT_EQ(layer.objects[5].shape, MapShape::Text);
  // World points do not include the layer's offset: the first corner is expected at x = 32 / 32 =
  // 1, without the 8 px of "offsetx". That value is kept only on the layer, for its user to apply.
  const MapObject& triangle = layer.objects[4];
  EXPECT_EQ(triangle.shape, MapShape::Polygon);
  ASSERT_EQ(triangle.worldPoints.size(), 3u);
  // Turned 90 degrees clockwise about (32, 288) px, i.e. world (1, 1): the 64 px edge along +x
  // now runs down the screen (world -y), the 32 px edge along +y runs to world -x.
  EXPECT_NEAR(triangle.worldPoints[0].x, 1, 1e-4);
  EXPECT_NEAR(triangle.worldPoints[0].y, 1, 1e-4);
  EXPECT_NEAR(triangle.worldPoints[1].x, 1, 1e-4);
  // The turned corner lies at pixel y 288 + 64 = 352, below the 320 px high map, so (320 - 352) /
  // 32 = -1. Positions outside the map are kept and not clamped.
  EXPECT_NEAR(triangle.worldPoints[1].y, -1, 1e-4);
  EXPECT_NEAR(triangle.worldPoints[2].x, 0, 1e-4);
  EXPECT_NEAR(triangle.worldPoints[2].y, 1, 1e-4);
  // It stands at the centre of its points' bounds.
  EXPECT_NEAR(triangle.center.x, 0.5f, 1e-4);
  EXPECT_NEAR(triangle.center.y, 0, 1e-4);
  // The size is measured on the turned points, which span x 0 to 1 and y -1 to 1. Before the turn
  // the triangle was 2 wide and 1 high, so the two values have changed places.
  EXPECT_NEAR(triangle.size.x, 1, 1e-4);
  EXPECT_NEAR(triangle.size.y, 2, 1e-4);
}

}  // namespace
}  // namespace platform
