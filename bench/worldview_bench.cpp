#include <SDL.h>
#include <benchmark/benchmark.h>

#include "main/app.h"
#include "world/region.h"
#include "world/tiles.h"

namespace {

// Every cell of a layer is handed to the renderer each frame and the renderer
// clips: this is that cost for the largest map path finding covers, 128 x 128
// tiles of which about 27 x 15 are on the canvas, on the software renderer.
void BM_tileLayerDrawFull(benchmark::State& state) {
    using namespace vh;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    app.renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* tiles = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(tiles, nullptr, 0xFF808080u);
    region.tileset = SDL_CreateTextureFromSurface(app.renderer, tiles);
    region.mode = 2;
    region.width = kNavGridSize;
    region.height = kNavGridSize;
    for (int i = 0; i < kNavGridSize * kNavGridSize; ++i) region.cells[RegionLayer_bg][i] = 1 + i % 200;
    region.bg = region.cells[RegionLayer_bg];
    for (auto _ : state) {
        tileLayerDraw(RegionLayer_bg);
        SDL_RenderFlush(app.renderer);
    }
    region.bg = nullptr;
    SDL_DestroyTexture(region.tileset);
    region.tileset = nullptr;
    SDL_DestroyRenderer(app.renderer);
    app.renderer = nullptr;
    SDL_FreeSurface(tiles);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_tileLayerDrawFull);

}  // namespace
