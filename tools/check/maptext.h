// The map file as the checker reads it beside the game: objects with their
// ids and lines (see maptext.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh {

struct MapPropertyAt {
    std::string name;
    std::string type;  // "string", "int", ... as Tiled wrote it; empty for string
    std::string text;  // the value as written
    int line = 0;
};

struct MapObjectAt {
    int id = 0;
    int line = 0;
    std::string layer;
    uint32_t gid = 0;
    std::string type;
    double x = 0, y = 0;  // pixels
    std::vector<MapPropertyAt> properties;
};

struct MapLayerAt {
    std::string name;
    std::string type;
    int line = 0;
};

struct MapText {
    bool read = false;
    // Why the file was not read, as the game's reader is kept from it:
    // "a pipe", "a directory", ..., or "more than N bytes"; empty otherwise.
    std::string refused;
    int width = 0, height = 0;
    int widthLine = 0, heightLine = 0;
    std::vector<MapLayerAt> layers;  // group layers replaced by what they hold
    std::vector<MapObjectAt> objects;
};

// Reads the map within the game's limits (a regular file of at most
// kTiledMaxFileBytes).
MapText mapTextRead(const std::string& path);

}  // namespace vh
