// Drawing a tile layer against handing every tile to the renderer (see
// pair.h), on the software renderer: full layers of 32, 64 and 128 tiles a
// side, the largest map path finding covers, of which about 27 x 15 tiles
// are on the canvas.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "gfx/sprite.h"
#include "main/app.h"
#include "pair.h"
#include "world/region.h"
#include "world/tiles.h"

namespace {

void BM_TileLayerDraw(benchmark::State& state) {
    using namespace vh;
    int size = (int)state.range(0);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* saved = app.renderer;
    app.renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* tiles = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(tiles, nullptr, 0xFF808080u);
    SDL_Texture* savedTileset = region.tileset;
    region.tileset = SDL_CreateTextureFromSurface(app.renderer, tiles);
    region.mode = 2;
    region.width = size;
    region.height = size;
    for (int i = 0; i < size * size; ++i) region.cells[RegionLayer_bg][i] = 1 + i % 200;
    region.bg = region.cells[RegionLayer_bg];
    // The camera in the middle of the map.
    drawOffset = DrawOffset{kCanvasWidth / 2 - size * kTilePixels / 2, kCanvasHeight / 2 - size * kTilePixels / 2};
    bench::timeTwins(
        state, [] {},
        [] {
            tileLayerDraw(RegionLayer_bg);
            SDL_RenderFlush(app.renderer);
        });
    drawOffset = DrawOffset{0, 0};
    region.bg = nullptr;
    region.width = region.height = 0;
    SDL_DestroyTexture(region.tileset);
    region.tileset = savedTileset;
    SDL_DestroyRenderer(app.renderer);
    app.renderer = saved;
    SDL_FreeSurface(tiles);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_TileLayerDraw)->ArgName("tiles")->Arg(32)->Arg(64)->Arg(128)->UseManualTime();

}  // namespace
