/*
 * Turns the JSON text of a Tiled map into a Map, or into a failed MapResult with a message saying
 * where the trouble is. ReadScene resolves a scene name to a path, Read loads the bytes and Parse
 * does the work, filling a local Map through a Reader that holds a reference to it. Inside the
 * reader a problem is thrown as MapError with its location and caught in Parse, so a half-filled
 * Map is dropped. The order counts: map sizes come first, then tilesets, then layers, because
 * tiles and objects are checked against the tilesets and placed with the map's sizes. Lookups on
 * the finished Map and MapRequirements, which collects problems instead of stopping at the first,
 * make up the rest.
 */
#include "platform/assets/MapReader.h"
#include "platform/assets/Diagnostics.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/assets/Resources.h"

namespace platform {
namespace {

using nlohmann::json;

// Thrown inside the reader only; Parse turns it into a MapResult.
class MapError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Marked noreturn because callers go on to use the value they just checked, without an else or a
// return. An empty `where` stands for the map itself and leaves out the prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw MapError(where.empty() ? what : where + ": " + what);
}

// The pointer goes into the parsed document, so it holds as long as that document does. A value
// that is not an object gives nullptr, as json::find then returns end().
const json* Member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& RequireMember(const json& obj, const char* key, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) Fail(where, "missing " + Quoted(key));
  return *v;
}

// Coordinates and sizes beyond this many pixels are surely wrong, and would not fit a float.
constexpr double kMaxCoordinate = 1e9;

// Checks the kind before converting, so a string or null ends in a message with its location and
// not in a library exception.
double CheckedNumber(const json& v, const char* key, const std::string& where) {
  if (!v.is_number()) Fail(where, Quoted(key) + " is " + DescribeKind(v) + ", expected a number");
  const double d = v.get<double>();
  // Written as a negated <= so that NaN, for which each comparison is false, is refused along with
  // values that are too large.
  if (!(std::abs(d) <= kMaxCoordinate)) Fail(where, Quoted(key) + " is out of range");
  return d;
}

double RequireNumber(const json& obj, const char* key, const std::string& where) {
  return CheckedNumber(RequireMember(obj, key, where), key, where);
}

// The fallback stands in for an absent key only; a key that is present with null or a string is
// refused.
double OptionalNumber(const json& obj, const char* key, double fallback, const std::string& where) {
  const json* v = Member(obj, key);
  return v ? CheckedNumber(*v, key, where) : fallback;
}

// Takes whole JSON integers from 1 to 1,000,000; 16.0 is refused because JSON holds it as a float.
// The upper limit keeps the cast to int lossless and lets the product of two such sizes fit 64
// bits, which TileData relies on.
int RequirePositiveInt(const json& obj, const char* key, const std::string& where) {
  const json& v = RequireMember(obj, key, where);
  if (!v.is_number_integer()) {
    Fail(where, Quoted(key) + " is " + DescribeKind(v) + ", expected an integer");
  }
  const std::int64_t n = v.get<std::int64_t>();
  if (n <= 0 || n > 1'000'000) {
    Fail(where, Quoted(key) + " is " + std::to_string(n) + ", expected a positive size");
  }
  return static_cast<int>(n);
}

// Unlike OptionalString, this treats an explicit null as an error and not as an absent key.
bool OptionalBool(const json& obj, const char* key, bool fallback, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean())
    Fail(where, Quoted(key) + " is " + DescribeKind(*v) + ", expected a boolean");
  return v->get<bool>();
}

// Absent, null and "" all come back as an empty string, so callers test empty() and can't tell the
// three apart.
std::string OptionalString(const json& obj, const char* key, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) Fail(where, Quoted(key) + " is " + DescribeKind(*v) + ", expected a string");
  return v->get<std::string>();
}

// Reads the "properties" array of a map, layer, object or tileset. The declared type, not the JSON
// kind, picks the stored kind: a float written as 5 is stored as the double 5.0, so later lookups
// see what the designer declared. An owner without the key gets an empty set.
MapProperties ReadProperties(const json& owner, const std::string& where) {
  MapProperties props;
  const json* list = Member(owner, "properties");
  if (!list) return props;
  // An object here is the older name-to-value form; it is caught before the array check so that
  // the message can say how to cure it.
  if (list->is_object()) {
    Fail(where,
         "\"properties\" is in the format of Tiled before 1.2; save the map again with a "
         "newer Tiled");
  }
  if (!list->is_array())
    Fail(where, "\"properties\" is " + DescribeKind(*list) + ", expected an array");
  std::size_t index = 0;
  for (const json& p : *list) {
    // Until the name is known a property can be pointed at by its number only; `here` takes over
    // with the name once that has been read.
    const std::string at = where + ", property #" + std::to_string(index++);
    if (!p.is_object()) Fail(at, "is " + DescribeKind(p) + ", expected an object");
    const json& nameValue = RequireMember(p, "name", at);
    if (!nameValue.is_string())
      Fail(at, "\"name\" is " + DescribeKind(nameValue) + ", expected a string");
    const std::string name = nameValue.get<std::string>();
    const std::string here = where + ", property " + Quoted(name);
    std::string type = OptionalString(p, "type", here);
    // An absent, null or empty type counts as a string property.
    if (type.empty()) type = "string";
    const json& value = RequireMember(p, "value", here);
    // Ends in Fail and so never returns, which is why the get calls after it can rely on the kind
    // of the value.
    auto wrong = [&](const char* expected) {
      Fail(here,
           "declared " + type + " but holds " + DescribeKind(value) + ", expected " + expected);
    };
    // Colours and file paths are kept as their plain text, and an "object" property below as the
    // integer id it refers to. Nothing here checks that the id exists.
    if (type == "string" || type == "color" || type == "file") {
      if (!value.is_string()) wrong("a string");
      props.Set(name, value.get<std::string>());
    } else if (type == "int" || type == "object") {
      if (!value.is_number_integer()) wrong("an integer");
      props.Set(name, value.get<std::int64_t>());
    } else if (type == "float") {
      if (!value.is_number()) wrong("a number");
      props.Set(name, value.get<double>());
    } else if (type == "bool") {
      if (!value.is_boolean()) wrong("true or false");
      props.Set(name, value.get<bool>());
    } else {
      Fail(here, "has type " + Quoted(type) +
                     ", which this reader does not support (use string, int, float or bool)");
    }
  }
  return props;
}

// Like RequirePositiveInt but lets 0 through, for values such as spacing, columns and tile counts
// where none is a valid answer.
int RequireCount(const json& obj, const char* key, const std::string& where) {
  const json& v = RequireMember(obj, key, where);
  if (!v.is_number_integer()) {
    Fail(where, Quoted(key) + " is " + DescribeKind(v) + ", expected an integer");
  }
  const std::int64_t n = v.get<std::int64_t>();
  if (n < 0 || n > 1'000'000) {
    Fail(where, Quoted(key) + " is " + std::to_string(n) + ", expected 0 or more");
  }
  return static_cast<int>(n);
}

int OptionalCount(const json& obj, const char* key, const std::string& where) {
  return Member(obj, key) ? RequireCount(obj, key, where) : 0;
}

// A tile layer larger than this many tiles is surely not a map of ours (and would take
// gigabytes).
constexpr std::int64_t kMaxLayerTiles = std::int64_t{1} << 24;
// External tilesets bigger than this are not tilesets.
constexpr std::uintmax_t kMaxTilesetFileBytes = 16u << 20;

// Standard base64 (RFC 4648) with optional padding; false on any other character.
bool DecodeBase64(std::string_view text, std::string& out) {
  // Gives the 6-bit value of a base64 character, or -1 for one outside the alphabet, '=' and white
  // space included; the loop deals with those before asking.
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  out.clear();
  // Four characters carry three bytes, so this is close to the final size; it saves regrowing and
  // is no limit.
  out.reserve(text.size() / 4 * 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') break;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;  // Tiled may wrap lines
    const int v = value(c);
    if (v < 0) return false;
    // Bits gather at the low end and a byte leaves once 8 are there. For "TW", 19 and 22 give 19 *
    // 64 + 22 = 1238 with 12 bits; shifting right by 4 gives 77, 'M', and 4 bits stay for the next
    // byte. Older bits that run off the top of the 32 have already been written out.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xffu));
    }
  }
  // After the first '=' just more padding and line ends may follow. The amount of padding is not
  // checked, and leftover bits that make no whole byte are dropped; TileData finds missing data by
  // comparing the length.
  for (; i < text.size(); ++i) {
    if (text[i] != '=' && text[i] != '\n' && text[i] != '\r') return false;
  }
  return true;
}

// Inflates zlib (`gzip` false) or gzip data that must come to exactly `expected` bytes.
bool Inflate(const std::string& in, bool gzip, std::size_t expected, std::string& out) {
  // The buffer has its final size from the start, so a small input that would expand without end
  // can't take more memory than the layer's own tile count allows.
  out.assign(expected, '\0');
  z_stream z{};
  // Adding 16 to the window bits tells zlib to expect a gzip header and trailer in place of the
  // zlib ones. Nothing needs freeing when this call fails.
  if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return false;
  // zlib declares its input pointer without const but inflate does not write through it, so the
  // cast leaves `in` unchanged.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH asks for the whole stream in one call. Z_STREAM_END comes back only if the stream
  // ended within the buffer, so data that is cut short, damaged or too long gives another code.
  const int rc = inflate(&z, Z_FINISH);
  // avail_out is the room left over, so this is the number of bytes written. A valid stream that
  // is too short is caught by comparing it with `expected`.
  const std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  return rc == Z_STREAM_END && produced == expected;
}

// Declared ahead because Reader reports bad external tilesets with it, before its definition
// below.
std::string JsonErrorText(const json::exception& e);

// Designers nest a handful of groups; a file nesting them without end would otherwise run the
// reader out of stack.
constexpr int kMaxGroupDepth = 32;

// Walks the JSON document and fills `map`, throwing MapError at the first problem. It keeps a
// reference, so the Map must outlive it. The methods are const as they change the referenced Map
// and not the Reader.
struct Reader {
  Map& map;

  // Fills `out` from one saved object: the raw pixel values first, then its shape, then its place
  // in the world. Needs the map's sizes and sorted tilesets, as it calls ToWorld and TilesetOf.
  // Messages add the object's name as soon as it has been read.
  void Object(const json& o, const std::string& where, MapObject& out) const {
    if (!o.is_object()) Fail(where, "is " + DescribeKind(o) + ", expected an object");
    if (const json* id = Member(o, "id")) {
      if (!id->is_number_integer())
        Fail(where, "\"id\" is " + DescribeKind(*id) + ", expected an integer");
      const std::int64_t value = id->get<std::int64_t>();
      if (value < 0 || value > std::numeric_limits<int>::max())
        Fail(where, "\"id\" is out of range");
      out.id = static_cast<int>(value);
    }
    out.name = OptionalString(o, "name", where);
    // Tiled has used both keys for an object's type; "class" wins, and an absent, null or empty
    // one falls through to "type".
    out.type = OptionalString(o, "class", where);
    if (out.type.empty()) out.type = OptionalString(o, "type", where);
    const std::string here = out.name.empty() ? where : where + " " + Quoted(out.name);
    out.x = RequireNumber(o, "x", here);
    out.y = RequireNumber(o, "y", here);
    out.width = OptionalNumber(o, "width", 0, here);
    out.height = OptionalNumber(o, "height", 0, here);
    if (out.width < 0 || out.height < 0) Fail(here, "has a negative width or height");
    out.rotation = OptionalNumber(o, "rotation", 0, here);
    out.point = OptionalBool(o, "point", false, here);
    out.ellipse = OptionalBool(o, "ellipse", false, here);
    out.visible = OptionalBool(o, "visible", true, here);
    out.tile = Member(o, "gid") != nullptr;
    out.properties = ReadProperties(o, here);
    // The order of these tests decides the shape when an object carries several marks: point,
    // ellipse, tile, polygon or polyline, then text. An object with none of them keeps the shape a
    // new MapObject starts with.
    if (out.point) {
      out.shape = MapShape::Point;
    } else if (out.ellipse) {
      out.shape = MapShape::Ellipse;
    } else if (out.tile) {
      out.shape = MapShape::Tile;
      const json& gid = *Member(o, "gid");
      // A tile number is unsigned and uses all 32 bits, since the flips sit in the bits outside
      // kTileGidMask; a negative or wider number is refused before the narrowing cast.
      if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > 0xffffffffu) {
        Fail(here, "\"gid\" is " + DescribeKind(gid) + ", expected a tile number");
      }
      out.gid = static_cast<std::uint32_t>(gid.get<std::uint64_t>());
      // TilesetOf ignores the flips and gives nullptr for tile 0, so unlike an empty cell in a
      // tile layer, an object with gid 0 is refused. `out.gid` keeps its flips.
      if (!map.TilesetOf(out.gid)) {
        Fail(here, "shows tile " + std::to_string(out.gid & kTileGidMask) +
                       ", which belongs to no tileset");
      }
    } else if (Member(o, "polygon") || Member(o, "polyline")) {
      const bool polygon = Member(o, "polygon") != nullptr;
      out.shape = polygon ? MapShape::Polygon : MapShape::Polyline;
      const char* key = polygon ? "polygon" : "polyline";
      const json& list = *Member(o, key);
      if (!list.is_array())
        Fail(here, Quoted(key) + " is " + DescribeKind(list) + ", expected an array");
      std::size_t n = 0;
      for (const json& v : list) {
        const std::string at = here + ", " + key + " point #" + std::to_string(n++);
        if (!v.is_object()) Fail(at, "is " + DescribeKind(v) + ", expected an object");
        // Points are stored as saved, in pixels relative to the object's x and y and not yet
        // turned.
        out.points.push_back({RequireNumber(v, "x", at), RequireNumber(v, "y", at)});
      }
    } else if (Member(o, "text")) {
      out.shape = MapShape::Text;
    }

    // The centre relative to the saved corner, turned with the object (y down, clockwise).
    double dx = 0, dy = 0;
    // A point has no extent, so its centre is its saved position, even if a width or height was
    // saved with it.
    if (!out.point) {
      dx = out.width / 2;
      // Tiled saves a tile object's position at its bottom-left corner and other objects' at the
      // top-left. With y pointing down, the centre of a tile object therefore lies above its
      // position, hence the minus.
      dy = out.tile ? -out.height / 2 : out.height / 2;
    }
    const double rad = out.rotation * 3.14159265358979323846 / 180.0;
    // With y down this formula turns clockwise, as Tiled does. A 32 x 16 rectangle at (32, 64)
    // turned by 90 has dx 16 and dy 8, so its centre is at (32 - 8, 64 + 16) = (24, 80).
    const double cx = out.x + dx * std::cos(rad) - dy * std::sin(rad);
    const double cy = out.y + dx * std::sin(rad) + dy * std::cos(rad);
    out.center = map.ToWorld(cx, cy);
    if (out.point) {
      out.size = {};
    } else {
      // Both sides are divided by the tile width, since one world unit is one tile width across
      // and up. With tiles of 32 x 16, an object of 64 x 16 pixels measures 2 x 0.5.
      out.size = {static_cast<float>(out.width / map.tileWidth),
                  static_cast<float>(out.height / map.tileWidth)};
    }
    // World y points up while map y points down, so a clockwise angle changes its sign.
    out.worldRotation = static_cast<float>(-out.rotation);
    // Replaces the centre and size found from the saved width and height, which do not describe a
    // polygon or polyline. An empty point list keeps those values.
    if (!out.points.empty()) {
      // Vertices turn about the object's position; the object stands where their bounds are.
      Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
      // lowest() is needed here: min() of a float is the smallest positive value, which would give
      // wrong bounds for vertices at negative coordinates.
      Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
      for (const auto& pt : out.points) {
        const double px = out.x + pt[0] * std::cos(rad) - pt[1] * std::sin(rad);
        const double py = out.y + pt[0] * std::sin(rad) + pt[1] * std::cos(rad);
        const Vec2 w = map.ToWorld(px, py);
        // World points stay in the saved order, one for each entry of `points`, so the two lists
        // share their indices.
        out.worldPoints.push_back(w);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
      }
      out.center = (lo + hi) * 0.5f;
      // These are the bounds of the vertices after turning, aligned with the world axes, so the
      // size already takes the rotation into account.
      out.size = hi - lo;
    }
  }

  // Brings the three forms of "data" (a JSON array, plain base64, compressed base64) to one
  // row-major list of 32-bit tile numbers with flips kept. Whatever the form, the list must hold
  // exactly columns * rows entries, each either 0 or a tile of a known tileset, or the map is
  // refused.
  void TileData(const json& l, const std::string& at, MapLayer& layer) const {
    layer.columns = RequirePositiveInt(l, "width", at);
    layer.rows = RequirePositiveInt(l, "height", at);
    // Widened before multiplying: 1,000,000 x 1,000,000 fits 64 bits but not an int. The limit is
    // tested before memory is reserved.
    const std::int64_t count = std::int64_t{layer.columns} * layer.rows;
    if (count > kMaxLayerTiles) {
      Fail(at, "has " + std::to_string(count) + " tiles, more than " +
                   std::to_string(kMaxLayerTiles) + " are not supported");
    }
    if (Member(l, "chunks")) Fail(at, "is stored in chunks (an infinite map), not supported");
    const json& data = RequireMember(l, "data", at);
    const std::string encoding = OptionalString(l, "encoding", at);
    const std::string compression = OptionalString(l, "compression", at);
    layer.tiles.reserve(static_cast<std::size_t>(count));
    if (data.is_array()) {
      // An array may come without an encoding or with "csv"; another encoding contradicts the data
      // and is refused rather than guessed at.
      if (!encoding.empty() && encoding != "csv") {
        Fail(at, "says encoding " + Quoted(encoding) + " but holds an array of tiles");
      }
      for (const json& v : data) {
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xffffffffu) {
          Fail(at, "tile #" + std::to_string(layer.tiles.size()) + " is " + DescribeKind(v) +
                       ", expected a tile number");
        }
        layer.tiles.push_back(static_cast<std::uint32_t>(v.get<std::uint64_t>()));
      }
    } else if (data.is_string()) {
      if (encoding != "base64") {
        Fail(at, "holds its tiles as a string with encoding " +
                     Quoted(encoding.empty() ? "none" : encoding) + ", expected base64");
      }
      std::string bytes;
      if (!DecodeBase64(data.get_ref<const std::string&>(), bytes)) {
        Fail(at, "\"data\" is not valid base64");
      }
      // Each tile takes 4 bytes, so a layer of 20 x 10 must decode to 800 bytes. The tile limit
      // keeps this at 64 MiB at most.
      const auto expected = static_cast<std::size_t>(count) * 4;
      if (compression == "zlib" || compression == "gzip") {
        std::string raw;
        if (!Inflate(bytes, compression == "gzip", expected, raw)) {
          Fail(at, "\"data\" does not inflate (" + compression + ") to " + std::to_string(count) +
                       " tiles");
        }
        // From here compressed and plain data go the same way, with `bytes` holding the raw tile
        // numbers.
        bytes.swap(raw);
      } else if (!compression.empty()) {
        Fail(at, "is compressed with " + Quoted(compression) +
                     ", which this reader does not support (save the map with zlib, gzip, no "
                     "compression or CSV)");
      }
      // Must come before the loop below, which reads up to `expected` without further checks. It
      // also refuses leftover bytes that make no whole tile.
      if (bytes.size() != expected) {
        Fail(at, "holds " + std::to_string(bytes.size() / 4) + " tiles, expected " +
                     std::to_string(count) + " (" + std::to_string(layer.columns) + " x " +
                     std::to_string(layer.rows) + ")");
      }
      for (std::size_t i = 0; i < expected; i += 4) {
        const auto b = [&](std::size_t k) {
          // Goes through unsigned char because a plain char may be signed; a byte of 0x80 or more
          // would otherwise widen with its upper bits set and spoil the tile number.
          return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k]));
        };
        // Tile numbers are saved with the low byte first, and putting them together by shifts
        // gives the same result on any machine. The bytes 5, 1, 0, 0 make 5 + 256 = 261.
        layer.tiles.push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
      }
    } else {
      Fail(at, "\"data\" is " + DescribeKind(data) + ", expected an array or a base64 string");
    }
    // Matters for the array form, whose length has not been compared yet; the string form has
    // passed its own check by now.
    if (layer.tiles.size() != static_cast<std::size_t>(count)) {
      Fail(at, "holds " + std::to_string(layer.tiles.size()) + " tiles, expected " +
                   std::to_string(count) + " (" + std::to_string(layer.columns) + " x " +
                   std::to_string(layer.rows) + ")");
    }
    // Runs once all tiles are in, so that a later user of the layer finds a tileset for each cell
    // that is not 0.
    for (std::size_t i = 0; i < layer.tiles.size(); ++i) {
      const std::uint32_t gid = layer.tiles[i];
      if ((gid & kTileGidMask) == 0) {
        if (gid != 0) Fail(at, "tile #" + std::to_string(i) + " has flips but no tile");
        continue;
      }
      if (!map.TilesetOf(gid)) {
        // Turns the row-major index back into a cell for the message: in a layer 10 wide, tile #25
        // is at column 5, row 2.
        const auto column = static_cast<int>(i % static_cast<std::size_t>(layer.columns));
        const auto row = static_cast<int>(i / static_cast<std::size_t>(layer.columns));
        Fail(at, "the tile at column " + std::to_string(column) + ", row " + std::to_string(row) +
                     " is tile " + std::to_string(gid & kTileGidMask) +
                     ", which belongs to no tileset");
      }
    }
  }

  // Reads the part that embedded and external tilesets have in common. `folder` is where the
  // picture's path starts from: the map's folder for an embedded tileset, the tileset file's own
  // folder for an external one. The caller has already set firstGid and source.
  void TilesetBody(const json& t, const std::string& at, const std::filesystem::path& folder,
                   MapTileset& ts) const {
    if (!t.is_object()) Fail(at, "is " + DescribeKind(t) + ", expected an object");
    ts.name = OptionalString(t, "name", at);
    ts.image = OptionalString(t, "image", at);
    if (ts.image.empty()) {
      Fail(at,
           "has no single picture (a collection of images), which is not supported: make "
           "the tileset from one picture");
    }
    // Folds "." and ".." by text alone, without asking the file system; whether the picture exists
    // is not checked here.
    ts.imageFile = (folder / std::filesystem::path(ts.image)).lexically_normal();
    ts.imageWidth = RequirePositiveInt(t, "imagewidth", at);
    ts.imageHeight = RequirePositiveInt(t, "imageheight", at);
    ts.tileWidth = RequirePositiveInt(t, "tilewidth", at);
    ts.tileHeight = RequirePositiveInt(t, "tileheight", at);
    ts.margin = OptionalCount(t, "margin", at);
    ts.spacing = OptionalCount(t, "spacing", at);
    ts.columns = RequireCount(t, "columns", at);
    ts.tileCount = RequireCount(t, "tilecount", at);
    // Tested before TileRect, which answers an empty rectangle for 0 columns, and that would pass
    // the bounds check below.
    if (ts.tileCount > 0 && ts.columns == 0) Fail(at, "has tiles but 0 columns");
    if (ts.tileCount > 0) {
      const std::array<int, 4> last = ts.TileRect(ts.tileCount - 1);
      // Two things must fit: the last tile, which gives the lowest row used, and a full row of
      // columns. The second is needed because the last tile may stand at the left: with 5 tiles in
      // 4 columns it is in column 0 and says nothing of the width. The trailing spacing is taken
      // off as the picture need not hold it.
      if (std::int64_t{last[0]} + last[2] > ts.imageWidth ||
          std::int64_t{last[1]} + last[3] > ts.imageHeight ||
          std::int64_t{ts.margin} + std::int64_t{ts.columns} * (ts.tileWidth + ts.spacing) -
                  ts.spacing >
              ts.imageWidth) {
        Fail(at, "has " + std::to_string(ts.tileCount) + " tiles in " + std::to_string(ts.columns) +
                     " columns, more than its " + std::to_string(ts.imageWidth) + " x " +
                     std::to_string(ts.imageHeight) + " picture holds");
      }
    }
    ts.properties = ReadProperties(t, at);
  }

  // Reads the tilesets, embedded or external, then sorts them and checks that their number ranges
  // are apart. Must run before Layers, where TilesetOf is used. A map without the key simply has
  // no tilesets, and then any tile in it is refused.
  void Tilesets(const json& doc) const {
    const json* list = Member(doc, "tilesets");
    if (!list) return;
    if (!list->is_array())
      Fail("", "\"tilesets\" is " + DescribeKind(*list) + ", expected an array");
    const std::filesystem::path mapFolder = std::filesystem::path(map.file).parent_path();
    std::size_t index = 0;
    for (const json& t : *list) {
      std::string at = "tileset #" + std::to_string(index++);
      if (!t.is_object()) Fail(at, "is " + DescribeKind(t) + ", expected an object");
      MapTileset ts;
      ts.firstGid = RequirePositiveInt(t, "firstgid", at);
      if (ts.firstGid > static_cast<int>(kTileGidMask)) Fail(at, "\"firstgid\" is out of range");
      ts.source = OptionalString(t, "source", at);
      if (ts.source.empty()) {
        // Messages name the tileset once a name can be had. A wrong kind of name is left for
        // TilesetBody to refuse.
        if (const json* name = Member(t, "name"); name && name->is_string()) {
          at = "tileset " + Quoted(name->get<std::string>());
        }
        TilesetBody(t, at, mapFolder, ts);
      } else {
        at = "tileset " + Quoted(ts.source);
        std::string ext = std::filesystem::path(ts.source).extension().string();
        // Lower-cased so that ".TSX" is recognised too; the parameter is unsigned char because
        // tolower is undefined for negative values other than EOF.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".tsx" || ext == ".xml") {
          Fail(at,
               "is an XML tileset, which this reader does not read: embed it in the map or "
               "export it as JSON (.tsj)");
        }
        const std::filesystem::path file =
            (mapFolder / std::filesystem::path(ts.source)).lexically_normal();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) Fail(at, "no such tileset file");
        // If the size can't be had, this overload returns the largest possible value, so the file
        // is refused here as well. The test comes before the whole file is read into memory.
        if (std::filesystem::file_size(file, ec) > kMaxTilesetFileBytes) {
          Fail(at, "is too large to be a tileset");
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        // Catches a file that could not be opened. An empty one gets past this and is refused by
        // the JSON parser.
        if (!in) Fail(at, "cannot be read");
        json external;
        try {
          external = json::parse(buffer.str());
        } catch (const json::exception& e) {
          Fail(at, JsonErrorText(e));
        }
        TilesetBody(external, at, file.parent_path(), ts);
      }
      map.tilesets.push_back(std::move(ts));
    }
    // TilesetOf searches by halves and needs this order. The position after sorting is the
    // tileset's index from here on, whatever the order in the file.
    std::sort(map.tilesets.begin(), map.tilesets.end(),
              [](const MapTileset& a, const MapTileset& b) { return a.firstGid < b.firstGid; });
    for (std::size_t i = 1; i < map.tilesets.size(); ++i) {
      const MapTileset& before = map.tilesets[i - 1];
      // Once sorted, comparing neighbours is enough. A tileset starting at 1 with 100 tiles takes
      // 1 to 100, so the next may start at 101 or later; gaps are allowed.
      if (std::int64_t{before.firstGid} + before.tileCount > map.tilesets[i].firstGid) {
        Fail("tileset " + Quoted(map.tilesets[i].name.empty() ? map.tilesets[i].source
                                                              : map.tilesets[i].name),
             "its tiles (from " + std::to_string(map.tilesets[i].firstGid) +
                 ") overlap those of the tileset before it");
      }
    }
  }

  // Flattens the layer tree into map.layers in document order. A group gets no entry of its own:
  // its name goes into the paths of its children, its offset is added to theirs and its opacity
  // multiplied with theirs. A layer at offset 5 and opacity 0.5 in a group at 10 and 0.5 ends at
  // 15 and 0.25.
  void Layers(const json& layers, const std::string& prefix, const std::string& where,
              int depth = 0, double offsetX = 0, double offsetY = 0, double opacity = 1) const {
    // The top level is depth 0, so layers inside 32 nested groups still load and those of a 33rd
    // are refused before the recursion goes on.
    if (depth > kMaxGroupDepth) {
      Fail(where,
           "group layers are nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
    }
    if (!layers.is_array())
      Fail(where, "\"layers\" is " + DescribeKind(layers) + ", expected an array");
    std::size_t index = 0;
    for (const json& l : layers) {
      std::string at = (where.empty() ? "" : where + ", ") + "layer #" + std::to_string(index++);
      if (!l.is_object()) Fail(at, "is " + DescribeKind(l) + ", expected an object");
      const std::string name = OptionalString(l, "name", at);
      const std::string path = prefix.empty() ? name : prefix + "/" + name;
      // Replaces the number by the full path, such as "Group/Layer", which is also what FindLayer
      // accepts.
      at = "layer " + Quoted(path);
      const json& typeValue = RequireMember(l, "type", at);
      if (!typeValue.is_string()) {
        Fail(at, "\"type\" is " + DescribeKind(typeValue) + ", expected a string");
      }
      const std::string type = typeValue.get<std::string>();
      const double ox = offsetX + OptionalNumber(l, "offsetx", 0, at);
      const double oy = offsetY + OptionalNumber(l, "offsety", 0, at);
      // Clamped for each layer before multiplying, so a value outside 0 to 1 can't brighten or
      // invert what lies inside the group.
      const double alpha = opacity * std::clamp(OptionalNumber(l, "opacity", 1, at), 0.0, 1.0);
      if (type == "group") {
        Layers(RequireMember(l, "layers", at), path, at, depth + 1, ox, oy, alpha);
        continue;
      }
      if (type != "objectgroup" && type != "tilelayer" && type != "imagelayer") {
        Fail(at, "has the unknown type " + Quoted(type));
      }
      MapLayer layer;
      layer.name = name;
      layer.path = path;
      layer.kind = type;
      layer.visible = OptionalBool(l, "visible", true, at);
      layer.properties = ReadProperties(l, at);
      layer.offsetX = ox;
      layer.offsetY = oy;
      layer.opacity = alpha;
      if (type == "tilelayer") TileData(l, at, layer);
      if (type == "imagelayer") {
        layer.image = OptionalString(l, "image", at);
        // An image layer without a picture is accepted and keeps an empty imageFile.
        if (!layer.image.empty()) {
          layer.imageFile =
              (std::filesystem::path(map.file).parent_path() / std::filesystem::path(layer.image))
                  .lexically_normal();
        }
        layer.repeatX = OptionalBool(l, "repeatx", false, at);
        layer.repeatY = OptionalBool(l, "repeaty", false, at);
      }
      if (type == "objectgroup") {
        const json& objects = RequireMember(l, "objects", at);
        if (!objects.is_array()) {
          Fail(at, "\"objects\" is " + DescribeKind(objects) + ", expected an array");
        }
        layer.objects.reserve(objects.size());
        std::size_t n = 0;
        for (const json& o : objects) {
          MapObject object;
          // Peeks at the id just for the message, so that even the object's first error can name
          // it. A missing or wrong id is passed over here and judged in Object, as is an entry
          // that is no object.
          const json* id = o.is_object() ? Member(o, "id") : nullptr;
          std::string objectWhere = at + ", object #" + std::to_string(n++);
          if (id && id->is_number_integer()) {
            objectWhere += " (id " + std::to_string(id->get<std::int64_t>()) + ")";
          }
          Object(o, objectWhere, object);
          layer.objects.push_back(std::move(object));
        }
      }
      map.layers.push_back(std::move(layer));
    }
  }
};

// Cuts the library's own prefix off its message and keeps the position. The 15 is the length of
// "parse error at "; a message without that text loses its bracketed tag at most.
std::string JsonErrorText(const json::exception& e) {
  std::string what = e.what();
  // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." -> "bad JSON at ..."
  const std::size_t at = what.find("parse error at ");
  if (at != std::string::npos) return "bad JSON at " + what.substr(at + 15);
  const std::size_t bracket = what.find("] ");
  return "bad JSON: " + (bracket != std::string::npos ? what.substr(bracket + 2) : what);
}

}  // namespace

const char* MapValueKindName(MapValueKind kind) {
  switch (kind) {
    case MapValueKind::String:
      return "string";
    case MapValueKind::Int:
      return "int";
    case MapValueKind::Float:
      return "float";
    case MapValueKind::Bool:
      return "bool";
  }
  return "?";
}

const MapValue* MapProperties::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> MapProperties::String(std::string_view name) const {
  const MapValue* v = Find(name);
  if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return std::nullopt;
}

// Strict about the kind: a float property gives nullopt here and is not rounded.
std::optional<std::int64_t> MapProperties::Int(std::string_view name) const {
  const MapValue* v = Find(name);
  if (const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr) return *i;
  return std::nullopt;
}

// The one lookup that converts: an int property is accepted as a number, since widening it is what
// a caller asking for a float expects. A string such as "5" still gives nullopt.
std::optional<double> MapProperties::Float(std::string_view name) const {
  const MapValue* v = Find(name);
  if (!v) return std::nullopt;
  if (const auto* f = std::get_if<double>(v)) return *f;
  if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
  return std::nullopt;
}

std::optional<bool> MapProperties::Bool(std::string_view name) const {
  const MapValue* v = Find(name);
  if (const auto* b = v ? std::get_if<bool>(v) : nullptr) return *b;
  return std::nullopt;
}

const char* MapShapeName(MapShape shape) {
  switch (shape) {
    case MapShape::Rectangle:
      return "rectangle";
    case MapShape::Point:
      return "point";
    case MapShape::Ellipse:
      return "ellipse";
    case MapShape::Polygon:
      return "polygon";
    case MapShape::Polyline:
      return "polyline";
    case MapShape::Tile:
      return "tile object";
    case MapShape::Text:
      return "text";
  }
  return "?";
}

// Gives x, y, width and height in the picture's pixels, counting from the top-left. With margin 1,
// spacing 2, tiles of 16 x 16 and 4 columns, tile 5 is in column 1, row 1, at 1 + 18 = 19 both
// ways. The index counts from 0 within the tileset, and is not compared with tileCount.
std::array<int, 4> MapTileset::TileRect(int index) const {
  if (columns <= 0 || index < 0) return {0, 0, 0, 0};
  const int column = index % columns, row = index / columns;
  return {margin + column * (tileWidth + spacing), margin + row * (tileHeight + spacing), tileWidth,
          tileHeight};
}

// Outside the layer, and on layers without tiles, the answer is 0, the same as for an empty cell,
// so neighbours can be asked for without checking the edges. The number still carries its flips.
std::uint32_t MapLayer::TileAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns || row >= rows) return 0;
  const auto i = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column);
  return i < tiles.size() ? tiles[i] : 0;
}

// Takes a number with or without flips and gives nullptr for 0 or a number in no tileset. Relies
// on the tilesets being sorted by firstGid.
const MapTileset* Map::TilesetOf(std::uint32_t gid) const {
  const std::uint32_t id = gid & kTileGidMask;
  if (id == 0) return nullptr;
  // The last tileset starting at or before the gid, if it holds it.
  auto it = std::upper_bound(tilesets.begin(), tilesets.end(), id,
                             [](std::uint32_t v, const MapTileset& t) {
                               return v < static_cast<std::uint32_t>(t.firstGid);
                             });
  // The number lies before the first tileset, or there are none; stepping back from begin() would
  // be invalid.
  if (it == tilesets.begin()) return nullptr;
  --it;
  // The tileset found merely starts at or before the number. With one starting at 1 with 100 tiles
  // and one at 201, number 150 finds the first, and Holds has to tell that it lies in the gap.
  return it->Holds(id) ? &*it : nullptr;
}

// Names may repeat; the first in saved order wins. The pointer goes into `objects` and lasts as
// long as that list is left alone.
const MapObject* MapLayer::FindObject(std::string_view objectName) const {
  for (const MapObject& o : objects) {
    if (o.name == objectName) return &o;
  }
  return nullptr;
}

std::vector<const MapObject*> MapLayer::ObjectsOfType(std::string_view objectType) const {
  std::vector<const MapObject*> found;
  for (const MapObject& o : objects) {
    if (o.type == objectType) found.push_back(&o);
  }
  return found;
}

// Paths are tried over all layers before names, so "Walls" finds a top-level layer of that name
// even when "Group/Walls" comes earlier. A bare name shared by several nested layers gives the
// first. Groups have no entry and are not found.
const MapLayer* Map::FindLayer(std::string_view nameOrPath) const {
  for (const MapLayer& l : layers) {
    if (l.path == nameOrPath) return &l;
  }
  for (const MapLayer& l : layers) {
    if (l.name == nameOrPath) return &l;
  }
  return nullptr;
}

// The width in world units equals the number of columns; the height is scaled by the tile's shape.
// A map of 20 x 10 tiles of 32 x 16 pixels measures 20 x 5.
Vec2 Map::WorldSize() const {
  if (tileWidth <= 0) return {};
  return {static_cast<float>(width),
          static_cast<float>(static_cast<double>(height) * tileHeight / tileWidth)};
}

// Moves the origin from the map's top-left to its bottom-left with y up, and divides by the tile
// width. In a map 160 pixels high with tiles 32 wide, pixel (64, 32) becomes (2, 4). Narrowing to
// float comes last, so that rounding happens once.
Vec2 Map::ToWorld(double pixelX, double pixelY) const {
  if (tileWidth <= 0) return {};
  const double ppu = tileWidth;
  const double pixelHeight = static_cast<double>(height) * tileHeight;
  return {static_cast<float>(pixelX / ppu), static_cast<float>((pixelHeight - pixelY) / ppu)};
}

// `file` is used in messages and as the starting point of relative tileset and picture paths; it
// is not opened here. JSON errors and MapErrors leave as a failed MapResult.
MapResult MapReader::Parse(std::string_view text, std::string file) {
  json doc;
  try {
    // Has a try block of its own because syntax errors go through JsonErrorText, which keeps the
    // line and column.
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return MapResult::Fail(file + ": " + JsonErrorText(e));
  }
  try {
    if (!doc.is_object())
      Fail("", "the file holds " + DescribeKind(doc) + ", expected a map object");
    // A missing "type" is let through; a present one must be the string "map", which also turns
    // away a tileset file given by mistake.
    if (const json* type = Member(doc, "type"); type && *type != "map") {
      Fail("", "this is not a map (\"type\" is " + type->dump() + ")");
    }
    Map map;
    // Must be set before the Reader runs, since Tilesets and Layers take the map's folder from it.
    map.file = file;
    if (const std::string orientation = OptionalString(doc, "orientation", "");
        !orientation.empty() && orientation != "orthogonal") {
      Fail("", "the orientation " + Quoted(orientation) + " is not supported (only orthogonal)");
    }
    if (OptionalBool(doc, "infinite", false, "")) {
      Fail("", "infinite maps are not supported (turn off \"Infinite\" in the map properties)");
    }
    // Positive sizes are what lets Object divide by the tile width and ToWorld give real
    // positions, so they are settled before any layer is read.
    map.width = RequirePositiveInt(doc, "width", "");
    map.height = RequirePositiveInt(doc, "height", "");
    map.tileWidth = RequirePositiveInt(doc, "tilewidth", "");
    map.tileHeight = RequirePositiveInt(doc, "tileheight", "");
    map.properties = ReadProperties(doc, "map");
    Reader reader{map};
    reader.Tilesets(doc);
    reader.Layers(RequireMember(doc, "layers", ""), "", "");
    return MapResult::Ok(std::move(map));
  } catch (const MapError& e) {
    return MapResult::Fail(file + ": " + e.what());
  } catch (const json::exception& e) {
    // A net for library errors that the explicit kind checks did not turn into a MapError, such as
    // text that can't be dumped into a message.
    return MapResult::Fail(file + ": " + e.what());
  }
}

MapResult MapReader::Read(const std::filesystem::path& file) {
  std::error_code ec;
  // Asked first because some systems let a folder be opened like a file and fail only when it is
  // read. With the error code overload a missing file answers false here and is reported by the
  // open below.
  if (std::filesystem::is_directory(file, ec)) {
    return MapResult::Fail(file.string() + ": is a folder, not a map file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return MapResult::Fail(file.string() + ": cannot be read (" +
                           std::error_code(errno, std::generic_category()).message() + ")");
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return MapResult::Fail(file.string() + ": reading failed");
  return Parse(buffer.str(), file.string());
}

// The name becomes part of a path, so it goes through IsSafePath before FindMap looks for the
// file. When nothing is found, the message shows the path under "Scenes" where the map was
// expected.
MapResult MapReader::ReadScene(std::string_view name) {
  if (!Resources::IsSafePath(name)) {
    return MapResult::Fail("map " + Quoted(name) + ": refused (not a plain map name)");
  }
  std::optional<std::filesystem::path> file = Resources::FindMap(name);
  if (!file) {
    return MapResult::Fail((Resources::Root() / "Scenes" / (std::string(name) + ".tmj")).string() +
                           ": no such map file");
  }
  return Read(*file);
}

// Records the problem and returns, so a caller can ask for all it needs and then show the whole
// list through Message. The Require methods still return nullptr, nullopt or a short list, which
// callers must check.
void MapRequirements::Problem(std::string what) {
  problems_.push_back(map_.file + ": " + what);
}

const MapLayer* MapRequirements::RequireLayer(std::string_view layer) {
  const MapLayer* found = map_.FindLayer(layer);
  if (!found) Problem("no layer " + Quoted(layer));
  return found;
}

const MapObject* MapRequirements::RequireObject(std::string_view layer, std::string_view object) {
  const MapLayer* l = RequireLayer(layer);
  if (!l) return nullptr;
  // Without this a tile or image layer would be reported as lacking the object, hiding that the
  // wrong kind of layer was named.
  if (l->kind != "objectgroup") {
    Problem("layer " + Quoted(layer) + " is a " + l->kind + ", not an object layer");
    return nullptr;
  }
  const MapObject* found = l->FindObject(object);
  if (!found) Problem("layer " + Quoted(layer) + " has no object " + Quoted(object));
  return found;
}

std::vector<const MapObject*> MapRequirements::RequireObjectsOfType(std::string_view layer,
                                                                    std::string_view type,
                                                                    std::size_t atLeast) {
  const MapLayer* l = RequireLayer(layer);
  if (!l) return {};
  if (l->kind != "objectgroup") {
    Problem("layer " + Quoted(layer) + " is a " + l->kind + ", not an object layer");
    return {};
  }
  std::vector<const MapObject*> found = l->ObjectsOfType(type);
  // The objects found are returned even when they are too few; the recorded problem, not an empty
  // result, marks the shortage.
  if (found.size() < atLeast) {
    Problem("layer " + Quoted(layer) + " has " + std::to_string(found.size()) +
            " objects of type " + Quoted(type) + ", needs at least " + std::to_string(atLeast));
  }
  return found;
}

const MapValue* MapRequirements::RequireProperty(std::string_view name, MapValueKind kind) {
  const MapValue* v = map_.properties.Find(name);
  if (!v) {
    Problem(std::string("no map property ") + Quoted(name) + " (" + MapValueKindName(kind) + ")");
    return nullptr;
  }
  const MapValueKind actual = KindOf(*v);
  // An int passes where a float is wanted, matching MapProperties::Float, which converts it. The
  // returned value then still holds an int, so RequireFloat reads it through Float.
  if (actual != kind && !(kind == MapValueKind::Float && actual == MapValueKind::Int)) {
    Problem("map property " + Quoted(name) + " is " + MapValueKindName(actual) + ", expected " +
            MapValueKindName(kind));
    return nullptr;
  }
  return v;
}

// Once RequireProperty has accepted the kind, the lookup after it succeeds; nullopt therefore
// comes with a recorded problem. The three methods below work the same way.
std::optional<std::string> MapRequirements::RequireString(std::string_view name) {
  if (!RequireProperty(name, MapValueKind::String)) return std::nullopt;
  return map_.properties.String(name);
}

std::optional<std::int64_t> MapRequirements::RequireInt(std::string_view name) {
  if (!RequireProperty(name, MapValueKind::Int)) return std::nullopt;
  return map_.properties.Int(name);
}

std::optional<double> MapRequirements::RequireFloat(std::string_view name) {
  if (!RequireProperty(name, MapValueKind::Float)) return std::nullopt;
  return map_.properties.Float(name);
}

std::optional<bool> MapRequirements::RequireBool(std::string_view name) {
  if (!RequireProperty(name, MapValueKind::Bool)) return std::nullopt;
  return map_.properties.Bool(name);
}

// One problem a line in the order they were found, without a line end after the last; empty when
// there were none.
std::string MapRequirements::Message() const {
  std::string text;
  for (const std::string& p : problems_) {
    if (!text.empty()) text += '\n';
    text += p;
  }
  return text;
}

}  // namespace platform
