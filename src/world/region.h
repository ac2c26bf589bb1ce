// The region: the playable map, read from a Tiled JSON map and the small INI
// file beside it. Loading fills the tile layers, the collision cells and
// outlines, the navigation grid and the edge tiles, picks the tileset image,
// and spawns one entity per tile object of the map.
//
// Files, for region n: assets/regions/regionNN.ini (key "mode" before any
// section header, default 1) and assets/regions/regionNN.json.
//
// How the layers are read depends on the mode:
//   1  tile layers by name: "bg", "bg2", "fg", "obj", "col"; the cells are
//      the gids; object layers are not read.
//   2  every tile layer is the ground: bg holds its gids and col is computed
//      from them (gid 0..16 and 29 are solid); object layers are spawned.
//   3  "ground" gives col only (same rule); "bg", "bg2" and "fg" are stored
//      with every value above 512 lowered by 512; object layers are spawned.
// Other modes read no layer at all.
//
// A cell holds the low 16 bits of the gid: Tiled's flip flags are dropped and
// flipped tiles are drawn unflipped. Layers are row-major, width x height.
#pragma once

#include <cstdint>

struct SDL_Texture;

namespace vh {

// Cells per layer. The layers live in static storage; a larger map is
// refused.
constexpr int kRegionMaxCells = 512 * 512;
constexpr int kMaxEdgeTiles = 1024;
// Path finding sees this many tiles in either direction; the rest of a
// larger map is not represented.
constexpr int kNavGridSize = 128;
constexpr int kTilePixels = 16;
// The value of a bg cell that is also drawn as a pair of edge sprites.
constexpr uint16_t kEdgeTileValue = 18;

enum RegionLayer : int {
    RegionLayer_bg,
    RegionLayer_bg2,
    RegionLayer_fg,
    RegionLayer_obj,
    RegionLayer_col,
    RegionLayer_count
};

// ends bit 0: the cell to the left is no edge tile; bit 1: the one to the right.
struct EdgeTile {
    int column, row;
    int ends;
};

struct Region {
    int width, height;  // tiles
    int mode;
    // Each points at its row of `cells`, or is null when the layer is absent.
    uint16_t* bg;
    uint16_t* bg2;
    uint16_t* fg;
    uint16_t* obj;  // mode 1 only, never drawn
    uint16_t* col;  // non-zero = solid
    uint16_t cells[RegionLayer_count][kRegionMaxCells];
    SDL_Texture* tileset;
    const char* tilesetPath;  // the image `tileset` was loaded from, or null
    EdgeTile edgeTiles[kMaxEdgeTiles];
    int edgeTileCount;
    uint8_t navGrid[kNavGridSize * kNavGridSize];  // index x * 128 + y; 1 = blocked
};
extern Region region;

// A new game: every piece of game state back to how a game begins (the
// entity store, the bag, the shop, quests, recipes, conversations, the
// counters), then region 2 is loaded.
void gameStart();

// No map at all: no layers, no edge tiles, and the tileset forgotten (its
// texture belongs to the renderer it was made on).
void regionClear();

// Loads region `number`. When the map cannot be read, prints "failed to load
// region %d" on standard output and leaves the region empty.
void regionLoad(int number);
// Reads region `number` and builds what the map's loading builds (the
// parsed map, the wall grid, outlines, areas), without placing a thing, then
// empties it again: the next regionLoad of the same files finds it all
// made, so entering a game costs no time. The loading screen does it.
void regionPrepare(int number);
// The two in one: placing the map's objects or not.
void regionRead(int number, bool spawn);

// Tiles per row of the tileset image in the current mode.
int regionTilesPerRow();
// The tile set a region of that mode draws ("assets/images/tsDEMONew.bmp"),
// or nullptr for a mode that reads no layer.
const char* regionTilesetPath(int mode);

}  // namespace vh
