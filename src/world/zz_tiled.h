// The map reader: turns a map saved by the Tiled editor in its JSON map
// format into plain records the region loader walks once and then drops.
//
// What it reads: the map's width and height in tiles; its layers in file
// order, with group layers replaced by the layers they hold (depth first, in
// order; the group itself does not appear); for tile layers the gids, CSV
// only; for object layers each object's gid, type, position and custom
// properties. Everything else in the file (tilesets, visibility, offsets,
// object names and sizes, ...) is skipped without a look.
//
// Maps saved by Tiled 1.8 up to the current releases load. Refused, with one
// line on standard output prefixed "tiled: " and no map: text that is not
// JSON (with the line and column of the fault), a field the game reads with
// the wrong kind of value, Base64 or compressed tile data, infinite maps,
// maps beyond 4096 x 4096 tiles, tile data of the wrong length, JSON nested
// deeper than 64 levels and group layers nested deeper than 8. The reader
// survives any byte sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vh {

constexpr int kTiledMaxSide = 4096;        // tiles, either direction
constexpr int kTiledMaxNesting = 64;       // arrays and objects in the JSON text
constexpr int kTiledMaxGroupDepth = 8;     // group layers inside group layers
// Object positions in pixels, either sign: far beyond any map we draw, yet
// small enough that a position in subpixels still fits an int.
constexpr double kTiledMaxCoord = 1048576.0;
// A map file larger than this is refused unread (the shipped one has 100 KB).
constexpr long long kTiledMaxFileBytes = 32LL << 20;

// String properties (type "string", or no type) keep their text; int
// properties keep their value and its decimal text. Every other property
// type whose value is a plain JSON value (bool, float, color, file, object
// reference) is kept as `TiledPropertyType_other` with its text as written
// ("true", "1.5", "#ff102030"); class properties, whose value is a set of
// members, are skipped.
enum TiledPropertyType : int {
    TiledPropertyType_string,
    TiledPropertyType_int,
    TiledPropertyType_other,
};

struct TiledProperty {
    std::string name;
    TiledPropertyType type;
    std::string text;
    int value;  // int properties only; 0 otherwise
};

struct TiledObject {
    // Raw global tile id, flip flags in the high bits included; 0 for objects
    // that are not tiles (rectangles, points, ellipses, ...).
    uint32_t gid;
    // "type", or "class" where that is empty or missing (Tiled 1.9 saved it
    // under that name).
    std::string type;
    double x, y;  // pixels; a tile object's point is its bottom-left corner
    std::vector<TiledProperty> properties;  // in file order
    int64_t id;  // the map's own id of the object, -1 when it has none
};

struct TiledLayer {
    std::string name;
    // "tilelayer", "objectgroup", or whatever else the file says
    // ("imagelayer", ...), so the caller can say what it skips.
    std::string type;
    std::vector<uint32_t> data;        // tile layers: width x height gids, row-major
    std::vector<TiledObject> objects;  // object layers, in file order
};

struct TiledMap {
    int width, height;  // tiles, 1..kTiledMaxSide
    std::vector<TiledLayer> layers;
};

// Parses a map held in memory (size bytes, no terminator needed). Nothing
// when it cannot be read; the reason has been printed then.
std::optional<TiledMap> tiledLoadFromMemory(const void* data, size_t size);
// Reads the whole file and parses it; prints "Unable to find map file." when
// the file cannot be read.
std::optional<TiledMap> tiledLoadFile(const char* path);

}  // namespace vh
