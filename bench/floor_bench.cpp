// The floor under a frame: the same picture drawn the plainest way there is,
// straight into an ARGB buffer of the canvas's size, as the least a frame can
// cost. A memset clears the buffer; the visible rows of the ground (the map's
// lower layers, made into one opaque picture beforehand) are copied with
// memcpy; the roof tiles in view and a sprite for every entity on screen are
// copied with black left out; and a trivial step moves 256 entities.
//
// BM_FrameVsFloor runs the real frame (a world step, the world and the
// heads-up display drawn on SDL's software renderer, as BM_Frame times it)
// and the floor side by side in one run, in turns, for the shipped scene
// (slimes:-1) and the 255-slime swarm, and reports how many floors a frame
// costs ("ratio": the median over the turns of the frame's median thread
// time over the floor's), with the smallest and largest turn. cache:0 draws
// the frame's tiles one by one instead of from the tile cache.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "entity/components.h"
#include "entity/query.h"
#include "main/app.h"
#include "scene.h"
#include "sim/world_step.h"
#include "world/region.h"
#include "world/tilecache.h"

namespace vh::bench {
namespace {

constexpr int kCloseInFrames = 300;
constexpr int kTurns = 7;
constexpr int kFramesPerTurn = 120;
constexpr int kFloorEntities = 256;
constexpr int kSpriteW = 16, kSpriteH = 20;

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

struct FloorEntity {
    int x, y, dx, dy;  // pixels
    bool drawn;        // one of the scene's: drawn when on screen
};

struct Floor {
    std::vector<uint32_t> canvas;  // kCanvasWidth x kCanvasHeight
    std::vector<uint32_t> ground;  // the whole map, opaque
    int groundW = 0, groundH = 0;
    uint32_t tile[kTilePixels * kTilePixels];  // a roof tile, black where it is see-through
    uint32_t sprite[kSpriteW * kSpriteH];       // a sprite, black round its figure
    FloorEntity entities[kFloorEntities];
    int cameraX = 0, cameraY = 0;  // canvas pixel (0, 0) on the map
};
Floor floorState;

// A copy that leaves out black, clipped to the canvas.
void keyedCopy(uint32_t* canvas, const uint32_t* src, int w, int h, int x, int y) {
    int x0 = std::max(0, x), x1 = std::min(kCanvasWidth, x + w);
    int y0 = std::max(0, y), y1 = std::min(kCanvasHeight, y + h);
    for (int cy = y0; cy < y1; ++cy) {
        const uint32_t* s = src + (cy - y) * w - x;
        uint32_t* d = canvas + cy * kCanvasWidth;
        for (int cx = x0; cx < x1; ++cx) {
            if (s[cx] & 0xFFFFFF) d[cx] = s[cx];
        }
    }
}

// The floor for the scene as it stands: the map's size and roofs, the
// camera, and the scene's entities where they are now.
void floorSetUp() {
    Floor& f = floorState;
    f.canvas.assign((size_t)kCanvasWidth * kCanvasHeight, 0);
    f.groundW = region.width * kTilePixels;
    f.groundH = region.height * kTilePixels;
    f.ground.resize((size_t)f.groundW * f.groundH);
    for (size_t i = 0; i < f.ground.size(); ++i) f.ground[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    for (int i = 0; i < kTilePixels * kTilePixels; ++i) f.tile[i] = (i * 7) % 5 == 0 ? 0 : 0xFF203040u + i;
    for (int i = 0; i < kSpriteW * kSpriteH; ++i) {
        int x = i % kSpriteW, y = i / kSpriteW;
        bool inside = (x - 8) * (x - 8) + (y - 11) * (y - 11) < 64;
        f.sprite[i] = inside ? 0xFF80A0C0u + i : 0;
    }
    f.cameraX = world.cameraX / 16 - kCanvasWidth / 2;
    f.cameraY = world.cameraY / 16 - kCanvasHeight / 2;
    int n = 0;
    for (int slot = 0; slot < kMaxEntities && n < kFloorEntities; slot++) {
        if (!componentStore.alive[slot]) continue;
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        const Position* p = _componentGet<Position>(e, cPosition);
        if (!p) continue;
        f.entities[n] = FloorEntity{p->x / 16, p->y / 16, (n % 3) - 1, (n % 5) - 2, true};
        ++n;
    }
    for (; n < kFloorEntities; ++n) f.entities[n] = FloorEntity{n * 5, n * 3, 1, -1, false};
}

void floorFrame() {
    Floor& f = floorState;
    uint32_t* canvas = f.canvas.data();
    std::memset(canvas, 0, f.canvas.size() * sizeof(uint32_t));

    // The step: every entity moves and turns back at the map's sides.
    for (FloorEntity& e : f.entities) {
        e.x += e.dx;
        e.y += e.dy;
        if (e.x < 0 || e.x >= f.groundW) e.dx = -e.dx;
        if (e.y < 0 || e.y >= f.groundH) e.dy = -e.dy;
    }

    // The ground, row by row.
    int x0 = std::max(0, -f.cameraX), x1 = std::min(kCanvasWidth, f.groundW - f.cameraX);
    int y0 = std::max(0, -f.cameraY), y1 = std::min(kCanvasHeight, f.groundH - f.cameraY);
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        std::memcpy(canvas + y * kCanvasWidth + x0, &f.ground[(size_t)(y + f.cameraY) * f.groundW + x0 + f.cameraX],
                    (size_t)(x1 - x0) * sizeof(uint32_t));
    }

    // Everyone on screen, then the roofs over them.
    for (const FloorEntity& e : f.entities) {
        if (!e.drawn) continue;
        int x = e.x - f.cameraX - kSpriteW / 2, y = e.y - f.cameraY - kSpriteH;
        if (x >= kCanvasWidth || y >= kCanvasHeight || x + kSpriteW <= 0 || y + kSpriteH <= 0) continue;
        keyedCopy(canvas, f.sprite, kSpriteW, kSpriteH, x, y);
    }
    if (region.fg) {
        int c0 = std::max(0, f.cameraX / kTilePixels), c1 = std::min(region.width - 1, (f.cameraX + kCanvasWidth) / kTilePixels);
        int r0 = std::max(0, f.cameraY / kTilePixels), r1 = std::min(region.height - 1, (f.cameraY + kCanvasHeight) / kTilePixels);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                if (region.fg[r * region.width + c] == 0) continue;
                keyedCopy(canvas, f.tile, kTilePixels, kTilePixels, c * kTilePixels - f.cameraX,
                          r * kTilePixels - f.cameraY);
            }
        }
    }
    benchmark::DoNotOptimize(canvas);
    benchmark::ClobberMemory();
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// state.range(0): slimes, or -1 for the shipped scene; range(1): the tile
// cache on or off.
void BM_FrameVsFloor(benchmark::State& state) {
    sceneLoad();
    int slimes = (int)state.range(0);
    tileCacheOn = state.range(1) != 0;
    std::vector<double> ratios, frames, floors, real(kFramesPerTurn), plain(kFramesPerTurn);
    for (auto _ : state) {
        if (slimes < 0)
            sceneShipped();
        else
            sceneSwarm(slimes);
        for (int i = 0; i < kCloseInFrames; i++) sceneFrame();
        floorSetUp();
        for (int turn = 0; turn < kTurns; ++turn) {
            for (int i = 0; i < kFramesPerTurn; i++) {
                double t0 = threadSeconds();
                sceneFrame();
                real[i] = threadSeconds() - t0;
            }
            for (int i = 0; i < kFramesPerTurn; i++) {
                double t0 = threadSeconds();
                floorFrame();
                plain[i] = threadSeconds() - t0;
            }
            double frame = medianOf(real), floor = medianOf(plain);
            frames.push_back(frame);
            floors.push_back(floor);
            ratios.push_back(frame / floor);
        }
    }
    tileCacheOn = true;
    std::sort(ratios.begin(), ratios.end());
    state.counters["frame_us"] = medianOf(frames) * 1e6;
    state.counters["floor_us"] = medianOf(floors) * 1e6;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
}
BENCHMARK(BM_FrameVsFloor)
    ->ArgNames({"slimes", "cache"})
    ->Args({-1, 1})
    ->Args({-1, 0})
    ->Args({255, 1})
    ->Args({255, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// The real frame alone, as often as the library likes: the one to run under
// a profiler.
void BM_FrameAlone(benchmark::State& state) {
    sceneLoad();
    int slimes = (int)state.range(0);
    if (slimes < 0)
        sceneShipped();
    else
        sceneSwarm(slimes);
    for (int i = 0; i < kCloseInFrames; i++) sceneFrame();
    for (auto _ : state) sceneFrame();
}
BENCHMARK(BM_FrameAlone)->ArgName("slimes")->Arg(-1)->Arg(255)->Unit(benchmark::kMicrosecond);

// The floor alone.
void BM_Floor(benchmark::State& state) {
    sceneLoad();
    sceneShipped();
    for (int i = 0; i < kCloseInFrames; i++) sceneFrame();
    floorSetUp();
    for (auto _ : state) floorFrame();
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vh::bench
