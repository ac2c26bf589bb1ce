// Drawing a tile layer against handing every tile to the renderer (see
// pair.h), on the software renderer: full layers of 32, 64 and 128 tiles a
// side, the largest map path finding covers, of which about 27 x 15 tiles
// are on the canvas. Then the whole world pass on the shipped map.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "pair.h"
#include "rpg/gameui.h"
#include "scene.h"
#include "sim/world_step.h"
#include "world/region.h"
#include "world/tiles.h"
#include "world/worldview.h"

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

// The world pass alone, drawn again and again over a still world: the shipped
// scene as Play starts it, the same with the hero standing under a roof, and
// the hero with 255 slimes around him after five seconds of closing in.
// Times are the median of 600 passes; allocs_per_pass counts operator new.
void BM_WorldDraw(benchmark::State& state) {
    using namespace vh;
    bench::sceneLoad();
    int scene = (int)state.range(0);
    if (scene == 2) {
        bench::sceneSwarm(255);
        for (int i = 0; i < 300; ++i) worldStep();
    } else {
        bench::sceneShipped();
    }
    if (scene == 1) {
        // The middle of the roof north-east of the plaza: tile (27, 37).
        Position* hero = _componentGet<Position>(findPlayer(), cPosition);
        hero->x = world.cameraX = 27 * 256 + 128;
        hero->y = world.cameraY = 37 * 256 + 128;
    }
    gameUi.hitstopFrames = 0;
    SDL_SetRenderTarget(app.renderer, app.canvas);
    std::vector<double> times;
    times.reserve(600);
    long long allocations = 0;
    for (auto _ : state) {
        times.clear();
        long long before = bench::heapAllocations();
        for (int i = 0; i < 600; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            worldDraw();
            SDL_RenderFlush(app.renderer);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        allocations = bench::heapAllocations() - before;
    }
    state.counters["median_us"] = bench::medianOf(times) * 1e6;
    state.counters["allocs_per_pass"] = (double)allocations / 600;
}
BENCHMARK(BM_WorldDraw)->ArgName("scene")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
