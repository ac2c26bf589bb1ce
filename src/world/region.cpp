#include "world/region.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "audio/audio.h"
#include "data/ini.h"
#include "data/keys.h"
#include "data/parse.h"
#include "entity/prefab.h"
#include "entity/spawn.h"
#include "gfx/sprite.h"
#include "main/log.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/game_state.h"
#include "rpg/quests.h"
#include "rpg/trade.h"
#include "rpg/villagers.h"
#include "sim/world_step.h"
#include "world/navareas.h"
#include "world/outline.h"
#include "world/tilecache.h"
#include "world/wallgrid.h"
#include "world/zz_tiled.h"

namespace vh {

Region region;

namespace {

constexpr int kRegionModeCount = 4;  // modes 1..3; index 0 unused

// The image the drawn layers index into, and its tiles per row, by mode.
struct TilesetImage {
    const char* path;
    int perRow;
};
constexpr TilesetImage kTilesets[kRegionModeCount] = {
    {nullptr, 16},
    {"assets/images/tiles_dungeon_v1.1.bmp", 20},
    {"assets/regions/_tsedit.bmp", 16},
    {"assets/images/tsDEMONew.bmp", 16},
};

// Layer names of the tile layers read by name (modes 1 and 3).
constexpr const char* kLayerNames[RegionLayer_count] = {"bg", "bg2", "fg", "obj", "col"};

// Mode 3 maps number the tiles of their drawn layers 512 higher than the
// tileset image does.
constexpr int kMode3IdShift = 512;

uint16_t** layerField(int layer) {
    static uint16_t** const fields[RegionLayer_count] = {&region.bg, &region.bg2, &region.fg, &region.obj,
                                                         &region.col};
    return fields[layer];
}

// Empty cells and the wall tiles of the ground tileset block the way.
bool groundSolid(uint16_t cell) { return cell <= 16 || cell == 29; }

enum CellRule { CellRule_gid, CellRule_ground, CellRule_mode3 };

// Stores a tile layer's gids into one of the region's layers.
void layerStore(int layer, const TiledLayer& source, CellRule rule) {
    uint16_t* cells = region.cells[layer];
    size_t n = static_cast<size_t>(region.width) * region.height;
    for (size_t i = 0; i < n; ++i) {
        uint16_t cell = i < source.data.size() ? static_cast<uint16_t>(source.data[i] & 0xFFFFu) : 0;
        if (rule == CellRule_ground) cell = groundSolid(cell) ? 1 : 0;
        if (rule == CellRule_mode3 && cell > kMode3IdShift) cell -= kMode3IdShift;
        cells[i] = cell;
    }
    *layerField(layer) = cells;
}

int layerByName(const std::string& name) {
    for (int i = 0; i < RegionLayer_count; ++i) {
        if (name == kLayerNames[i]) return i;
    }
    return -1;
}

void tileLayerRead(const TiledLayer& layer) {
    if (region.mode == 1) {
        int i = layerByName(layer.name);
        if (i >= 0) layerStore(i, layer, CellRule_gid);
    } else if (region.mode == 2) {
        layerStore(RegionLayer_bg, layer, CellRule_gid);
        layerStore(RegionLayer_col, layer, CellRule_ground);
    } else if (region.mode == 3) {
        if (layer.name == "ground") {
            layerStore(RegionLayer_col, layer, CellRule_ground);
            return;
        }
        int i = layerByName(layer.name);
        if (i >= 0 && i <= RegionLayer_fg) layerStore(i, layer, CellRule_mode3);
    }
}

// The entity's inventory; one the map adds holds no items (-1), not the
// first item of the table.
Inventory* inventoryEnsure(EntityId e) {
    if (auto* inv = _componentGet<Inventory>(e, cInventory)) return inv;
    auto* inv = _componentAdd<Inventory>(e, cInventory);
    if (inv) {
        for (int& item : inv->items) item = -1;
    }
    return inv;
}

// Map objects' properties are told apart in the log by this section name.
constexpr const char* kMapSection = "map";

// The row of a property, marked as the one being read.
const KeyDesc& propertyRow(const char* key) {
    const KeyDesc& k = dataKey(DataFile_mapObjects, key);
    dataReading = DataReading{DataFile_mapObjects, kMapSection, key};
    return k;
}

// A number of a property as its row says: held to its range or not,
// written in pixels or not.
int propertyNumber(const KeyDesc& k, int v) {
    if (k.flags & KeyFlag_held) v = holdInRange(v, static_cast<int>(k.lo), static_cast<int>(k.hi), kMapSection, k.key);
    return k.flags & KeyFlag_pixels ? scaleSaturated(v, 16) : v;
}

// The items of a list property that are read: as many as fit, and no more
// than its row reads.
int listCapacity(const KeyDesc& k, int capacity) { return k.count < capacity ? k.count : capacity; }

// The custom properties of a map object: carried items and their counts, a
// hint's text and radius, and the villager a person is ("npcName").
void propertiesApply(EntityId e, const TiledObject& object) {
    for (const TiledProperty& p : object.properties) {
        if (p.name == "invitems") {
            const KeyDesc& k = propertyRow("invitems");
            auto* inv = inventoryEnsure(e);
            int n = parseList(p.text.c_str(), inv->items, listCapacity(k, kInventorySlots), registryDesc(k.names)->find);
            for (int i = n; i < kInventorySlots; ++i) inv->items[i] = -1;
        } else if (p.name == "invqty") {
            const KeyDesc& k = propertyRow("invqty");
            auto* inv = inventoryEnsure(e);
            // A single count may have been typed as an int property.
            std::string text = p.type == TiledPropertyType_int ? std::to_string(p.value) : p.text;
            int n = parseList(text.c_str(), inv->qty, listCapacity(k, kInventorySlots), parseLeadingInt);
            for (int i = 0; i < n; ++i) inv->qty[i] = propertyNumber(k, inv->qty[i]);
            for (int i = n; i < kInventorySlots; ++i) inv->qty[i] = 1;
        } else if (p.name == "hintText") {
            propertyRow("hintText");
            Hint* hint = _componentEnsure<Hint>(e, cHint);
            textCopy(hint->text, p.text.c_str());
            // Hint texts are written with underscores between the words.
            for (char& c : hint->text) {
                if (c == '_') c = ' ';
            }
        } else if (p.name == "hintRadius") {
            const KeyDesc& k = propertyRow("hintRadius");
            Hint* hint = _componentEnsure<Hint>(e, cHint);
            int def = static_cast<int>(keyDefaultNumber(k));
            hint->radius = propertyNumber(k, p.type == TiledPropertyType_int ? p.value : parseInt(p.text.c_str(), def));
        } else if (p.name == "npcName") {
            const KeyDesc& k = propertyRow("npcName");
            int villager = registryDesc(k.names)->find(p.text.c_str());
            if (auto* v = _componentEnsure<Villager>(e, cVillager)) v->villager = villager;
        }
    }
    dataReadingFile(-1);
}

void objectSpawn(const TiledObject& object) {
    // Rectangles, points and other shapes carry no gid and place nothing.
    if (object.gid == 0) return;
    int prefab = prefabFind(object.type.c_str());
    if (prefab < 0) logWarn("Cannot find prefab %s", object.type.c_str());
    // Tiled places a tile object's point at its bottom-left corner, and that
    // point is used as it is.
    int x = static_cast<int>(object.x * 16.0);
    int y = static_cast<int>(object.y * 16.0);
    EntityId e = spawnPrefab(x, y, prefab);
    if (e != 0) propertiesApply(e, object);
    if (e != 0 && object.id >= 0 && object.id <= INT32_MAX) mapObjectPlaced(static_cast<int>(object.id), e);
}

bool isEdge(const uint16_t* bg, long i, long n) { return i >= 0 && i < n && bg[i] == kEdgeTileValue; }

// The neighbours are taken in row-major order, so a row's first cell looks
// at the previous row's last one; outside the map counts as open.
void edgeTilesFind() {
    const uint16_t* bg = region.bg;
    if (!bg) return;
    long n = static_cast<long>(region.width) * region.height;
    for (long i = 0; i < n; ++i) {
        if (bg[i] != kEdgeTileValue) continue;
        if (region.edgeTileCount >= kMaxEdgeTiles) return;
        int ends = (isEdge(bg, i - 1, n) ? 0 : 1) | (isEdge(bg, i + 1, n) ? 0 : 2);
        region.edgeTiles[region.edgeTileCount++] =
            EdgeTile{static_cast<int>(i % region.width), static_cast<int>(i / region.width), ends};
    }
}

void navGridBuild() {
    for (int x = 0; x < kNavGridSize; ++x) {
        for (int y = 0; y < kNavGridSize; ++y) {
            bool blocked = x >= region.width || y >= region.height ||
                           (region.col && region.col[y * region.width + x] != 0);
            region.navGrid[x * kNavGridSize + y] = blocked ? 1 : 0;
        }
    }
}

void tilesetLoad() {
    const char* path = kTilesets[region.mode].path;
    // Textures are never released, so the same image is loaded only once.
    if (region.tileset && region.tilesetPath == path) return;
    region.tileset = loadImage(path);
    region.tilesetPath = path;
}

// No map: nothing drawn, nothing solid, nowhere to go. The tileset stays.
void regionEmpty() {
    region.width = 0;
    region.height = 0;
    for (int i = 0; i < RegionLayer_count; ++i) *layerField(i) = nullptr;
    memset(region.navGrid, 1, sizeof region.navGrid);
}

// Without a mode the map is read in the first one. The reader has said what
// went wrong with the file or the number; the line after it says where to
// look, and what the map is read as instead (at info, since the warning
// that needs it has been given).
int modeRead(int number) {
    char path[64];
    snprintf(path, sizeof path, "assets/regions/region%02d.ini", number);
    dataReadingFile(DataFile_region);
    bool opened = iniLoad(path);
    const char* written = dataValue(DataFile_region, "", "mode");
    int mode = dataInt(DataFile_region, "", "mode");
    regionMusicRead();
    if (!opened) {
        logInfo("(region %d: %s could not be read, so the map is read in mode %d)", number, path, mode);
    } else if (!written) {
        logInfo("(region %d: %s sets no mode before its first section header, so the map is read in mode %d)",
                number, path, mode);
    } else if (!valueIsInt(written)) {
        logInfo("(region %d: key mode of %s is not a number, so the map is read in mode %d)", number, path, mode);
    }
    iniClear();
    dataReadingFile(-1);  // what follows is the map's business
    return mode;
}

}  // namespace

int regionTilesPerRow() { return region.mode == 1 ? 20 : 16; }

const char* regionTilesetPath(int mode) {
    return mode >= 1 && mode < kRegionModeCount ? kTilesets[mode].path : nullptr;
}

void regionClear() {
    regionEmpty();
    region.edgeTileCount = 0;
    region.tileset = nullptr;
    region.tilesetPath = nullptr;
}

void gameStart() {
    gameStateReset();
    regionLoad(2);
}

void regionLoad(int number) { regionRead(number, true); }

void regionPrepare(int number) {
    regionRead(number, false);
    tileCachePrepare();
    regionEmpty();
}

void regionRead(int number, bool spawn) {
    // Every load starts from nothing: a layer kept from an earlier map would
    // not fit the new one's size.
    regionEmpty();
    int mode = modeRead(number);

    char path[64];
    snprintf(path, sizeof path, "assets/regions/region%02d.json", number);
    std::optional<TiledMap> map = tiledLoadFile(path);
    bool fits = map && static_cast<long>(map->width) * map->height <= kRegionMaxCells;
    if (map && !fits) {
        printf("region %d: a map of %d x %d tiles is larger than %d tiles\n", number, map->width, map->height,
               kRegionMaxCells);
    }
    if (!fits) {
        printf("failed to load region %d\n", number);
        fflush(stdout);
        return;
    }

    region.width = map->width;
    region.height = map->height;
    region.mode = mode;
    bool known = mode >= 1 && mode < kRegionModeCount;
    if (!known) logWarn("region %d: unknown mode %d, no layer read", number, mode);

    for (const TiledLayer& layer : map->layers) {
        if (!known) break;
        if (layer.type == "tilelayer") {
            tileLayerRead(layer);
        } else if (mode == 1) {
            continue;
        } else if (layer.type == "objectgroup") {
            if (spawn) {
                for (const TiledObject& object : layer.objects) objectSpawn(object);
            }
        } else {
            logWarn("Ignoring layer %s", layer.name.c_str());
        }
    }
    if (known && !region.col) logWarn("region %d: no collision layer, every tile is open", number);

    if (mode == 2 || mode == 3) edgeTilesFind();
    if (known) tilesetLoad();
    outlinesBuild(region.col, region.width, region.height);
    navGridBuild();
    // What the wall and path searches look things up in.
    wallGridBuild();
    navAreasBuild();
}

}  // namespace vh
