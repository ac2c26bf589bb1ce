#include "world/tiles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "gfx/named.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "world/plainscans.h"
#include "world/worldview.h"

namespace vh {

namespace {

// By ends: 0 edge tiles on both sides, 1 open on the left, 2 open on the
// right, 3 open on both sides.
constexpr const char* kEdgeBackNames[4] = {"tgBackMid", "tgBackLeft", "tgBackRight", "tgBackSingle"};
constexpr const char* kEdgeFrontNames[4] = {"tgFrontMid", "tgFrontLeft", "tgFrontRight", "tgFrontSingle"};

void edgePush(int sprite, int x, int y) {
    if (sprite < 0) return;
    DrawQueueEntry entry{};
    entry.kind = DrawKind_sprite;
    entry.x = x;
    entry.y = y;
    entry.index = sprite;
    pushDrawQueue(entry);
}

// The cells of a tile layer, or nullptr when there is nothing to draw.
const uint16_t* layerCells(int layer) {
    if (layer < RegionLayer_bg || layer > RegionLayer_fg || !region.tileset) return nullptr;
    const uint16_t* layers[3] = {region.bg, region.bg2, region.fg};
    return layers[layer];
}

// The non-empty tiles of the given columns and rows, column by column.
void drawTiles(const uint16_t* cells, int columnFirst, int columnLast, int rowFirst, int rowLast) {
    int perRow = regionTilesPerRow();
    for (int column = columnFirst; column <= columnLast; ++column) {
        for (int row = rowFirst; row <= rowLast; ++row) {
            int c = cells[row * region.width + column];
            if (c == 0) continue;
            int index = c - 1;
            SDL_Rect src{(index % perRow) * kTilePixels, (index / perRow) * kTilePixels, kTilePixels, kTilePixels};
            SDL_Rect dst{column * kTilePixels + drawOffset.x, row * kTilePixels + drawOffset.y, kTilePixels,
                         kTilePixels};
            SDL_RenderCopy(app.renderer, region.tileset, &src, &dst);
        }
    }
}

}  // namespace

void tileLayerDrawAll(int layer) {
    const uint16_t* cells = layerCells(layer);
    if (!cells) return;
    drawTiles(cells, 0, region.width - 1, 0, region.height - 1);
}

void tileLayerDraw(int layer) {
    const uint16_t* cells = layerCells(layer);
    if (!cells) return;
    SDL_Rect view{0, 0, 0, 0};
    if (app.renderer) SDL_RenderGetViewport(app.renderer, &view);
    if (plainScans.on || view.w <= 0 || view.h <= 0) {
        tileLayerDrawAll(layer);
        return;
    }

    // Tile column c covers canvas x from c * 16 + drawOffset.x on, 16 wide;
    // only the columns and rows that reach into the view are drawn, with a
    // tile to spare on every side. Tiles never overlap, so what is left out
    // would have been clipped away whole.
    auto firstTile = [](int offset) { return (int)std::floor(-(double)offset / kTilePixels) - 1; };
    auto lastTile = [](int offset, int size) { return (int)std::floor((double)(size - 1 - offset) / kTilePixels) + 1; };
    int columnFirst = std::max(0, firstTile(drawOffset.x));
    int columnLast = std::min(region.width - 1, lastTile(drawOffset.x, view.w));
    int rowFirst = std::max(0, firstTile(drawOffset.y));
    int rowLast = std::min(region.height - 1, lastTile(drawOffset.y, view.h));

    drawTiles(cells, columnFirst, columnLast, rowFirst, rowLast);
}

void edgeTilesQueue() {
    int back[4], front[4];
    for (int i = 0; i < 4; ++i) {
        back[i] = spriteNamed(kEdgeBackNames[i]);
        front[i] = spriteNamed(kEdgeFrontNames[i]);
    }
    int n = region.edgeTileCount < kMaxEdgeTiles ? region.edgeTileCount : kMaxEdgeTiles;
    for (int i = 0; i < n; ++i) {
        const EdgeTile& t = region.edgeTiles[i];
        int ends = t.ends & 3;
        edgePush(back[ends], t.column * kTilePixels, t.row * kTilePixels + kTilePixels / 2);
        edgePush(front[ends], t.column * kTilePixels, (t.row + 1) * kTilePixels);
    }
}

}  // namespace vh
