/*
 * Sets up the shipped game on SDL's software renderer with a dummy video driver, and counts every
 * heap allocation through a replaced global operator new. sceneLoad runs its setup only once per
 * process, using the screen pointer as its flag, and sceneShipped and sceneSwarm each call it
 * first, so the benchmarks can call them in any order. sceneDigest folds each alive entity's
 * position, animation and path, plus the camera, into one 64-bit value, so two runs can be
 * compared.
 */
#include "scene.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/gamescreen.h"
#include "main/app.h"
#include "main/config.h"
#include "main/log.h"
#include "rpg/gameui.h"
#include "sim/world_step.h"
#include "world/region.h"

namespace {

// Relaxed order is enough because only the running total is ever read.
std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the benchmark program is counted, so a frame can show
// that the game's own code allocates nothing.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // Asking malloc for at least one byte means a null result is a real failure, which operator
    // new must report by throwing.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The array form goes through the counting operator, so array allocations are counted too.
void* operator new[](std::size_t size) { return operator new(size); }
// Every form frees with free, matching the malloc above; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vh::bench {

namespace {

// Positions are in subpixels, so dividing by this gives a tile, and tile 3's middle is 3 * 256 +
// 128 = 896.
constexpr int kTile = 256;  // subpixels

SDL_Surface* screen = nullptr;

uint64_t mix(uint64_t h, int64_t v) {
    h ^= (uint64_t)v;
    return h * 1099511628211ull;
}

}  // namespace

void sceneLoad() {
    if (screen) return;
    // Moving into the source tree lets the assets load from relative paths.
    if (chdir(VH_SOURCE_DIR) != 0) {
        perror(VH_SOURCE_DIR);
        exit(1);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "(SDL) %s\n", SDL_GetError());
        exit(1);
    }
    screen = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    app.renderer = SDL_CreateSoftwareRenderer(screen);
    app.canvas = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCanvasWidth,
                                   kCanvasHeight);
    SDL_SetRenderTarget(app.renderer, app.canvas);
    config = Config{};
    config.showPerf = false;
    // Loading reports every file at info level.
    logThreshold = LogLevel_warn;
    dataLoadAll();
}

void sceneShipped() {
    sceneLoad();
    // Resetting the random state gives every run the same start, so runs with fast and plain
    // searches can end with equal digests.
    randReset();
    gameUiEnter();
    gameStart();
    world.interactionTarget = -1;
}

void sceneSwarm(int slimes) {
    sceneShipped();
    EntityId hero = findPlayer();
    // Ids are rebuilt from the current generation so that _entityDestroy gets the live id of each
    // slot.
    for (int slot = 0; slot < kMaxEntities; slot++) {
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        if (componentStore.alive[slot] && e != hero) _entityDestroy(e);
    }
    _componentEnsure<Cheats>(hero, cCheats)->god = true;
    const Position* at = _componentGet<Position>(hero, cPosition);
    int hx = at->x / kTile, hy = at->y / kTile;

    // Free tiles ring by ring around the hero's, one slime in the middle of each.
    int slime = prefabFind("slime");
    int placed = 0;
    // With fewer free tiles than asked for within the grid, fewer slimes are placed. Ring 1 is the
    // 8 tiles touching the hero's tile.
    for (int ring = 1; placed < slimes && ring < kNavGridSize; ring++) {
        for (int dy = -ring; dy <= ring && placed < slimes; dy++) {
            for (int dx = -ring; dx <= ring && placed < slimes; dx++) {
                // Only the square's border is taken; the inner tiles belong to earlier rings.
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                int tx = hx + dx, ty = hy + dy;
                if (tx < 0 || ty < 0 || tx >= kNavGridSize || ty >= kNavGridSize) continue;
                if (region.navGrid[tx * kNavGridSize + ty]) continue;
                EntityId e = spawnPrefab(tx * kTile + kTile / 2, ty * kTile + kTile / 2, slime);
                // The target is set only when the prefab has an Enemy component.
                if (Enemy* enemy = _componentGet<Enemy>(e, cEnemy)) enemy->target = hero;
                placed++;
            }
        }
    }
}

void sceneClear() {
    SDL_SetRenderTarget(app.renderer, app.canvas);
    SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
    SDL_RenderClear(app.renderer);
    SDL_RenderFlush(app.renderer);
}

void sceneFrame() {
    SDL_SetRenderTarget(app.renderer, app.canvas);
    worldStep();
    // The real loop would stand still through a bite's hit stop; here every
    // frame steps, so the swarm keeps its pace.
    gameUi.state = GameState_play;
    gameUi.hitstopFrames = 0;
    _gameUiDraw();
    // The software renderer queues drawing, so flushing puts the real cost inside the frame.
    SDL_RenderFlush(app.renderer);
}

uint64_t sceneDigest() {
    uint64_t h = 1469598103934665603ull;
    for (int slot = 0; slot < kMaxEntities; slot++) {
        if (!componentStore.alive[slot]) continue;
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        h = mix(h, slot);
        if (const Position* p = _componentGet<Position>(e, cPosition)) {
            h = mix(h, p->x);
            h = mix(h, p->y);
        }
        if (const Animator* a = _componentGet<Animator>(e, cAnimator)) {
            h = mix(h, a->state);
            h = mix(h, a->frame);
        }
        if (const Path* path = _componentGet<Path>(e, cPath)) {
            h = mix(h, path->count);
            // Every step slot is hashed, not only the first count of them.
            for (int i = 0; i < kPathMaxSteps; i++) h = mix(h, path->tileX[i] * 1000 + path->tileY[i]);
        }
    }
    h = mix(h, world.cameraX);
    h = mix(h, world.cameraY);
    return h;
}

long long heapAllocations() { return allocations.load(std::memory_order_relaxed); }

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) return Spread{0, 0, 0};
    std::sort(values.begin(), values.end());
    // For 600 values the indices are 300, 594 and 599.
    return Spread{values[values.size() / 2], values[values.size() * 99 / 100], values.back()};
}

}  // namespace vh::bench
