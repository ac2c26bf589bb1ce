// The enemies' searches against their plain twins (see pair.h). Path search
// on the shipped map's navigation grid, for goals a few tiles away, goals
// anywhere on the map, and goals in another connected area (the plain search
// then floods everything around the goal); and the behaviour system with 16
// to 255 idle enemies, each of which looks for the player every step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "pair.h"
#include "scene.h"
#include "sim/enemy.h"
#include "world/navareas.h"
#include "world/region.h"

namespace vh {
namespace {

enum Reach { Reach_near, Reach_anywhere, Reach_never };

struct Trip {
    int sx, sy, gx, gy;
};

int randomBelow(uint32_t& state, int n) {
    state = state * 1664525u + 1013904223u;
    return (int)(((uint64_t)state * (uint32_t)n) >> 32);
}

bool freeTile(int x, int y) { return x >= 0 && y >= 0 && x < kNavGridSize && y < kNavGridSize && !region.navGrid[x * kNavGridSize + y]; }

// 100 trips between free tiles of the shipped map, of one kind.
std::vector<Trip> tripsOf(Reach reach) {
    std::vector<Trip> trips;
    uint32_t seed = 3;
    while (trips.size() < 100) {
        Trip t{randomBelow(seed, region.width), randomBelow(seed, region.height), 0, 0};
        int range = reach == Reach_near ? 8 : kNavGridSize;
        t.gx = reach == Reach_near ? t.sx + randomBelow(seed, 2 * range + 1) - range : randomBelow(seed, region.width);
        t.gy = reach == Reach_near ? t.sy + randomBelow(seed, 2 * range + 1) - range : randomBelow(seed, region.height);
        if (!freeTile(t.sx, t.sy) || !freeTile(t.gx, t.gy) || (t.sx == t.gx && t.sy == t.gy)) continue;
        bool apart = navAreas.area[t.sx * kNavGridSize + t.sy] != navAreas.area[t.gx * kNavGridSize + t.gy];
        if (apart != (reach == Reach_never)) continue;
        trips.push_back(t);
    }
    return trips;
}

void BM_FindPath(benchmark::State& state) {
    bench::sceneLoad();
    bench::sceneShipped();
    std::vector<Trip> trips = tripsOf((Reach)state.range(0));
    int outX[kPathMaxSteps], outY[kPathMaxSteps];
    int64_t sum = 0;
    bench::timeTwins(
        state, [] {},
        [&] {
            for (const Trip& t : trips) sum += findPath(t.sx, t.sy, t.gx, t.gy, kPathMaxSteps, outX, outY);
        });
    benchmark::DoNotOptimize(sum);
    state.counters["trips"] = (double)trips.size();
}
BENCHMARK(BM_FindPath)->ArgName("near0_anywhere1_never2")->Arg(Reach_near)->Arg(Reach_anywhere)->Arg(Reach_never)->UseManualTime();

// Enemies that have not noticed the player, far from him: every one of them
// asks where the player is.
void BM_EnemyBehaviourIdle(benchmark::State& state) {
    entityStoreStartup();
    _entityResetAll();
    EntityId player = _entityCreate();
    _componentAdd(player, cPlayer);
    _componentAdd<Position>(player, cPosition)->x = 0;
    for (int i = 0; i < state.range(0); i++) {
        EntityId e = _entityCreate();
        _componentAdd<Enemy>(e, cEnemy)->alertRadius = 1152;
        _componentAdd<Actor>(e, cActor)->defaultAttack = -1;
        _componentAdd(e, cCommand);
        Position* p = _componentAdd<Position>(e, cPosition);
        p->x = 20000 + i * 16;
        p->y = 20000;
    }
    bench::timeTwins(state, [] {}, [] { systemEnemyBehaviour(); });
    _entityResetAll();
}
BENCHMARK(BM_EnemyBehaviourIdle)->ArgName("enemies")->Arg(16)->Arg(64)->Arg(255)->UseManualTime();

}  // namespace
}  // namespace vh
