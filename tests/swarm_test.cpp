// The game with its fast searches against the game with the plain scans, on
// the shipped data: the hero walks and swings through a swarm of slimes on
// the shipped map, and both runs go through the same states and draw the
// same pixels, frame after frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/gamescreen.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/support.h"
#include "world/outline.h"
#include "world/plainscans.h"
#include "world/region.h"

namespace vh {
namespace {

constexpr int kTile = 256;

uint64_t mix(uint64_t h, int64_t v) { return (h ^ (uint64_t)v) * 1099511628211ull; }

class SwarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        config = Config{};
        config.showPerf = false;
        dataForget();
        dataLoadAll();
    }
    void TearDown() override {
        plainScans.on = false;
        inputState = InputState{};
        _entityResetAll();
        emitters = Emitters{};
        dataForget();
        canvas_.reset();
    }

    // A new game with only the hero and `slimes` slimes on the free tiles
    // around him, all of them chasing him.
    static void swarm(int slimes) {
        randReset();
        particleRandom = kParticleRandomStart;
        emitters = Emitters{};
        inputState = InputState{};
        gameUiEnter();
        gameStart();
        EntityId hero = findPlayer();
        for (int slot = 0; slot < kMaxEntities; slot++) {
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            if (componentStore.alive[slot] && e != hero) _entityDestroy(e);
        }
        // Out of the slimes' reach for the first half (play() ends that), then
        // tough enough to fight on.
        _componentEnsure<Cheats>(hero, cCheats)->god = true;
        Actor* actor = _componentGet<Actor>(hero, cActor);
        actor->hp = actor->maxHp = 40;
        const Position* at = _componentGet<Position>(hero, cPosition);
        int hx = at->x / kTile, hy = at->y / kTile, placed = 0;
        for (int ring = 2; placed < slimes; ring++) {
            for (int dy = -ring; dy <= ring && placed < slimes; dy++) {
                for (int dx = -ring; dx <= ring && placed < slimes; dx++) {
                    if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                    int tx = hx + dx, ty = hy + dy;
                    if (region.navGrid[tx * kNavGridSize + ty]) continue;
                    EntityId e = spawnPrefab(tx * kTile + kTile / 2, ty * kTile + kTile / 2, prefabFind("slime"));
                    _componentGet<Enemy>(e, cEnemy)->target = hero;
                    _componentGet<Actor>(e, cActor)->hp = 1;  // one hit each: deaths, drops and sparks
                    placed++;
                }
            }
        }
    }

    // Frame n of the script: every 12 frames the hero turns a quarter, takes
    // two steps and swings.
    static void input(int n) {
        for (int a = 0; a < Action_count; a++) inputState.previous[a] = inputState.current[a];
        for (bool& held : inputState.current) held = false;
        const Action walks[] = {Action_right, Action_down, Action_left, Action_up};
        inputState.current[walks[(n / 12) % 4]] = n % 12 < 2;
        inputState.current[Action_attack] = n % 12 == 4;
    }

    // Every entity's place, action and path, the camera, and the canvas.
    static uint64_t digest() {
        uint64_t h = 1469598103934665603ull;
        for (int slot = 0; slot < kMaxEntities; slot++) {
            if (!componentStore.alive[slot]) continue;
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            h = mix(h, e);
            if (const Position* p = _componentGet<Position>(e, cPosition)) h = mix(mix(h, p->x), p->y);
            if (const Animator* a = _componentGet<Animator>(e, cAnimator)) h = mix(mix(h, a->state), a->frame);
            if (const Actor* a = _componentGet<Actor>(e, cActor)) h = mix(h, a->hp);
            if (const Path* p = _componentGet<Path>(e, cPath))
                for (int i = 0; i < kPathMaxSteps; i++) h = mix(mix(h, p->tileX[i]), p->tileY[i]);
        }
        h = mix(mix(mix(h, world.cameraX), world.cameraY), gameUi.state);
        std::vector<uint32_t> pixels((size_t)kCanvasWidth * kCanvasHeight);
        SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kCanvasWidth * 4);
        for (uint32_t p : pixels) h = mix(h, p);
        return h;
    }

    static std::vector<uint64_t> play(int slimes, int frames, bool plain) {
        swarm(slimes);
        plainScans.on = plain;
        std::vector<uint64_t> digests;
        for (int n = 0; n < frames; n++) {
            if (n == frames / 2) {
                if (Cheats* cheats = _componentGet<Cheats>(findPlayer(), cCheats)) cheats->god = false;
            }
            input(n);
            SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
            SDL_RenderClear(app.renderer);
            _gameUiUpdate();
            _gameUiDraw();
            digests.push_back(digest());
        }
        plainScans.on = false;
        return digests;
    }

    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_F(SwarmTest, FastAndPlainSearchesPlayTheSameGame) {
    test::LogCapture log;
    std::vector<uint64_t> fast = play(32, 180, false);
    int kills = world.killCount;
    std::vector<uint64_t> plain = play(32, 180, true);
    EXPECT_GT(kills, 0) << "the hero fought";
    ASSERT_EQ(fast.size(), plain.size());
    for (size_t n = 0; n < fast.size(); n++) ASSERT_EQ(fast[n], plain[n]) << "frame " << n;
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

// Everywhere on the shipped map, and a little beyond it: the wall grid gives
// the walk's own answers.
TEST_F(SwarmTest, TheShippedMapsNearestWallPoints) {
    gameStart();
    uint32_t seed = 11;
    for (int i = 0; i < 4000; i++) {
        seed = seed * 1664525u + 1013904223u;
        int x = (int)(seed >> 8) % ((region.width + 2) * kTile) - kTile;
        seed = seed * 1664525u + 1013904223u;
        int y = (int)(seed >> 8) % ((region.height + 2) * kTile) - kTile;
        if (i % 4 == 0) x = x / kTile * kTile;  // on tile borders and corners
        if (i % 8 == 0) y = y / kTile * kTile;
        OutlinePoint grid = nearestOutlinePoint(x, y), scan = nearestOutlinePointScan(x, y);
        ASSERT_EQ((std::vector<int>{grid.x, grid.y, grid.normal, grid.distSq, grid.behind}),
                  (std::vector<int>{scan.x, scan.y, scan.normal, scan.distSq, scan.behind}))
            << "at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace vh
