#include "world/tilecache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/sprite.h"
#include "main/app.h"
#include "world/plainscans.h"
#include "world/region.h"

namespace vh {

namespace {

// The most tiles a ring holds along a side. A ring is as large as the canvas
// needs, one tile more than can show at once each way: a canvas of 426 x 240
// gets 28 x 17 tiles, and the one pixel of a headless game 2 x 2.
constexpr int kRingTiles = 32;
constexpr int kBlockPixels = kTilePixels * kTilePixels;
constexpr uint32_t kOpaque = 0xFF000000u;

enum BlockKind : uint8_t { Block_empty, Block_opaque, Block_partial };

// What a place of the picture holds: the tile of the map, the cells it was
// made from, and whether its pixels are all opaque, all transparent or mixed.
struct Slot {
    int column, row;  // -1: nothing yet
    uint16_t lower, upper;
    uint8_t kind;
};

struct Ring {
    SDL_Texture* texture;
    // On a canvas without alpha, the opaque places again in the canvas's own
    // format: SDL copies those rows with memcpy, where an ARGB source onto
    // that canvas goes through a loop that drops the alpha of every pixel.
    // nullptr on an ARGB canvas, where the ring itself is copied that way.
    SDL_Texture* opaque;
    Slot slots[kRingTiles * kRingTiles];
};

struct Rect {
    int column, columns, row, rows;
    uint8_t kind;
};
constexpr int kMaxRuns = kRingTiles + 1;

struct TileCache {
    // The renderer the rings were made on; app.canvas carries canvasTag while
    // it is the canvas of that same renderer.
    SDL_Renderer* renderer;
    Ring rings[TileCache_count];
    int columns, rows;  // of each ring, in tiles
    // The tileset the pictures were made from, its pixels as ARGB, and
    // whether the pictures can stand in for it at all.
    const SDL_Texture* tileset;
    int mode;
    std::vector<uint32_t> pixels;
    int width, height;
    bool usable;
    uint32_t block[kBlockPixels];
    Rect open[kMaxRuns], next[kMaxRuns], runs[kMaxRuns];
    SDL_BlendMode blend;  // of the ring being copied, as last set
};
TileCache cache;
// Their addresses mark the textures the cache has seen: a texture made at a
// freed one's address starts with no user data.
char canvasTag, tilesetTag;

void slotsForget() {
    for (Ring& ring : cache.rings) {
        for (Slot& s : ring.slots) s = Slot{-1, -1, 0, 0, Block_empty};
    }
}

void ringsForget(bool destroy) {
    for (Ring& ring : cache.rings) {
        if (destroy && ring.texture) SDL_DestroyTexture(ring.texture);
        if (destroy && ring.opaque) SDL_DestroyTexture(ring.opaque);
        ring.texture = nullptr;
        ring.opaque = nullptr;
    }
    cache.renderer = nullptr;
    slotsForget();
}

bool ringsAlive() {
    return cache.renderer && cache.renderer == app.renderer && SDL_GetTextureUserData(app.canvas) == &canvasTag;
}

bool ringsReady() {
    if (ringsAlive()) return true;
    // A canvas the cache has not seen: the rings of the one before died with
    // its renderer, or belong to a renderer that is still drawing elsewhere;
    // either way they are not this renderer's to use.
    ringsForget(false);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    // The canvas is in the window's format: ARGB, or the same without alpha
    // (an X server's 24-bit visual). The rings are ARGB either way, and are
    // copied onto both by SDL's loops for equal colour masks.
    if (SDL_QueryTexture(app.canvas, &format, &access, &w, &h) != 0 ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)) {
        return false;
    }
    cache.columns = std::min(kRingTiles, w / kTilePixels + 2);
    cache.rows = std::min(kRingTiles, h / kTilePixels + 2);
    // One column more than the ring needs, never drawn: with rows of an odd
    // number of pixels SDL's software renderer copies an opaque run with the
    // C library's memcpy, where rows of a multiple of 8 bytes get its own copy
    // loop of 8 bytes at a time, which takes twice as long.
    const bool withOpaque = format != SDL_PIXELFORMAT_ARGB8888;
    const int ringW = cache.columns * kTilePixels + 1, ringH = cache.rows * kTilePixels;
    for (Ring& ring : cache.rings) {
        ring.texture = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ringW, ringH);
        if (ring.texture && withOpaque) {
            ring.opaque = SDL_CreateTexture(app.renderer, format, SDL_TEXTUREACCESS_STATIC, ringW, ringH);
            if (ring.opaque) SDL_SetTextureBlendMode(ring.opaque, SDL_BLENDMODE_NONE);
        }
        if (!ring.texture || (withOpaque && !ring.opaque)) {
            ringsForget(true);
            return false;
        }
    }
    cache.renderer = app.renderer;
    SDL_SetTextureUserData(app.canvas, &canvasTag);
    // The tileset's pixels are read again through this renderer.
    cache.tileset = nullptr;
    return true;
}

// The tileset's pixels, copied onto a texture of our own and read back, the
// way the renderer holds them.
bool tilesetRead(SDL_Texture* tileset) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(tileset, &format, &access, &w, &h) != 0) return false;
    if (format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0 || w % kTilePixels || h % kTilePixels) return false;
    SDL_Texture* copy = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return false;

    SDL_Texture* target = SDL_GetRenderTarget(app.renderer);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(app.renderer, &viewport);
    SDL_RenderGetClipRect(app.renderer, &clip);
    bool clipped = SDL_RenderIsClipEnabled(app.renderer);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tileset, &mode);

    cache.pixels.assign(static_cast<size_t>(w) * h, 0);
    SDL_SetRenderTarget(app.renderer, copy);
    SDL_SetTextureBlendMode(tileset, SDL_BLENDMODE_NONE);
    bool read = SDL_RenderCopy(app.renderer, tileset, nullptr, nullptr) == 0 &&
                SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cache.pixels.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(tileset, mode);
    SDL_SetRenderTarget(app.renderer, target);
    SDL_RenderSetViewport(app.renderer, &viewport);
    SDL_RenderSetClipRect(app.renderer, clipped ? &clip : nullptr);
    SDL_DestroyTexture(copy);
    if (!read) return false;

    // A pixel that is neither drawn whole nor left out whole would blend
    // differently over a picture than over the canvas.
    for (uint32_t p : cache.pixels) {
        if (p != 0 && (p & kOpaque) != kOpaque) return false;
    }
    cache.width = w;
    cache.height = h;
    return true;
}

bool tilesetReady() {
    SDL_Texture* tileset = region.tileset;
    if (cache.tileset != tileset || SDL_GetTextureUserData(tileset) != &tilesetTag || cache.mode != region.mode) {
        slotsForget();
        cache.tileset = tileset;
        cache.mode = region.mode;
        cache.usable = tilesetRead(tileset);
        SDL_SetTextureUserData(tileset, &tilesetTag);
    }
    if (!cache.usable) return false;
    // The tiles are drawn with the tileset's own blending and tint.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureBlendMode(tileset, &mode);
    SDL_GetTextureColorMod(tileset, &r, &g, &b);
    SDL_GetTextureAlphaMod(tileset, &a);
    return mode == SDL_BLENDMODE_BLEND && r == 255 && g == 255 && b == 255 && a == 255;
}

// One tile drawn over the block: its opaque pixels replace those under them.
void tileOver(uint16_t cell, int perRow) {
    if (cell == 0) return;
    int index = cell - 1;
    int x = (index % perRow) * kTilePixels, y = (index / perRow) * kTilePixels;
    // The renderer draws nothing of a tile wholly outside the tileset (the
    // sides are multiples of a tile, so none is partly outside).
    if (x >= cache.width || y >= cache.height) return;
    for (int row = 0; row < kTilePixels; ++row) {
        const uint32_t* src = &cache.pixels[static_cast<size_t>(y + row) * cache.width + x];
        uint32_t* dst = cache.block + row * kTilePixels;
        for (int i = 0; i < kTilePixels; ++i) {
            if (src[i] & kOpaque) dst[i] = src[i];
        }
    }
}

uint16_t cellOf(const uint16_t* cells, int index) { return cells ? cells[index] : 0; }

// Brings the place of tile (column, row) up to date with the cells.
const Slot& slotFor(int layers, int column, int row) {
    Ring& ring = cache.rings[layers];
    Slot& slot = ring.slots[(row % cache.rows) * cache.columns + column % cache.columns];
    int index = row * region.width + column;
    uint16_t lower = cellOf(layers == TileCache_ground ? region.bg : region.fg, index);
    uint16_t upper = layers == TileCache_ground ? cellOf(region.bg2, index) : 0;
    if (slot.column == column && slot.row == row && slot.lower == lower && slot.upper == upper) return slot;

    std::memset(cache.block, 0, sizeof cache.block);
    int perRow = regionTilesPerRow();
    tileOver(lower, perRow);
    tileOver(upper, perRow);
    int opaque = 0;
    for (uint32_t p : cache.block) opaque += (p & kOpaque) ? 1 : 0;
    slot = Slot{column, row, lower, upper,
                static_cast<uint8_t>(opaque == 0 ? Block_empty : opaque == kBlockPixels ? Block_opaque : Block_partial)};
    if (slot.kind != Block_empty) {
        SDL_Rect place{(column % cache.columns) * kTilePixels, (row % cache.rows) * kTilePixels, kTilePixels,
                       kTilePixels};
        SDL_UpdateTexture(ring.texture, &place, cache.block, kTilePixels * 4);
        // Its alpha bytes ride along unread.
        if (ring.opaque && slot.kind == Block_opaque) SDL_UpdateTexture(ring.opaque, &place, cache.block, kTilePixels * 4);
    }
    return slot;
}

void rectDraw(const Ring& ring, const Rect& r) {
    SDL_Texture* texture = ring.texture;
    SDL_BlendMode blend = r.kind == Block_opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (ring.opaque && r.kind == Block_opaque) {
        texture = ring.opaque;
    } else if (blend != cache.blend) {
        SDL_SetTextureBlendMode(texture, blend);
        cache.blend = blend;
    }
    SDL_Rect src{(r.column % cache.columns) * kTilePixels, (r.row % cache.rows) * kTilePixels, r.columns * kTilePixels,
                 r.rows * kTilePixels};
    SDL_Rect dst{r.column * kTilePixels + drawOffset.x, r.row * kTilePixels + drawOffset.y, r.columns * kTilePixels,
                 r.rows * kTilePixels};
    SDL_RenderCopy(app.renderer, texture, &src, &dst);
}

// The first and last tile, along one axis, whose pixels reach into [0, size).
int firstInView(int offset) { return offset >= 0 ? 0 : -offset / kTilePixels; }
int lastInView(int offset, int size) {
    int last = size - 1 - offset;
    return last >= 0 ? last / kTilePixels : -1;
}

}  // namespace

bool tileCacheOn = true;

bool tileCacheDraw(int layers) {
    if (plainScans.on || !tileCacheOn || layers < 0 || layers >= TileCache_count) return false;
    // Only the canvas is known to be opaque all over.
    if (!app.renderer || !app.canvas || !region.tileset || SDL_GetRenderTarget(app.renderer) != app.canvas) {
        return false;
    }
    if (!ringsReady() || !tilesetReady()) return false;

    SDL_Rect view{0, 0, 0, 0};
    SDL_RenderGetViewport(app.renderer, &view);
    int columnFirst = firstInView(drawOffset.x);
    int columnLast = std::min(region.width - 1, lastInView(drawOffset.x, view.w));
    int rowFirst = firstInView(drawOffset.y);
    int rowLast = std::min(region.height - 1, lastInView(drawOffset.y, view.h));
    if (columnFirst > columnLast || rowFirst > rowLast) return true;
    // A view wider than the ring would need a tile in two places at once.
    if (columnLast - columnFirst >= cache.columns || rowLast - rowFirst >= cache.rows) return false;

    // Row by row, the runs of tiles of one kind that do not wrap around the
    // ring; a run just like one of the row above makes that rectangle taller.
    const Ring& ring = cache.rings[layers];
    SDL_GetTextureBlendMode(ring.texture, &cache.blend);
    int openCount = 0;
    for (int row = rowFirst; row <= rowLast; ++row) {
        int runCount = 0;
        for (int column = columnFirst; column <= columnLast; ++column) {
            uint8_t kind = slotFor(layers, column, row).kind;
            Rect* last = runCount > 0 ? &cache.runs[runCount - 1] : nullptr;
            bool joins = last && last->kind == kind && last->column + last->columns == column &&
                         column % cache.columns != 0;
            if (joins) {
                last->columns += 1;
            } else if (kind != Block_empty) {
                cache.runs[runCount++] = Rect{column, 1, row, 1, kind};
            }
        }
        // Both lists are ordered by column.
        int nextCount = 0, o = 0;
        for (int i = 0; i < runCount; ++i) {
            Rect run = cache.runs[i];
            while (o < openCount && cache.open[o].column < run.column) rectDraw(ring, cache.open[o++]);
            const Rect* above = o < openCount ? &cache.open[o] : nullptr;
            if (above && above->column == run.column && above->columns == run.columns && above->kind == run.kind &&
                row % cache.rows != 0) {
                run = *above;
                run.rows += 1;
                ++o;
            }
            cache.next[nextCount++] = run;
        }
        while (o < openCount) rectDraw(ring, cache.open[o++]);
        std::memcpy(cache.open, cache.next, sizeof(Rect) * nextCount);
        openCount = nextCount;
    }
    for (int i = 0; i < openCount; ++i) rectDraw(ring, cache.open[i]);
    return true;
}

void tileCachePrepare() {
    if (plainScans.on || !tileCacheOn || !app.renderer || !app.canvas || !region.tileset) return;
    if (ringsReady()) tilesetReady();
}

void tileCacheForget() {
    ringsForget(app.canvas && ringsAlive());
    cache.tileset = nullptr;
    cache.pixels.clear();
    cache.usable = false;
}

}  // namespace vh
