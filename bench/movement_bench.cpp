// The collision searches against their plain twins (see pair.h): the
// nearest wall point on the shipped map (tiles:0) and on dungeon maps of 32,
// 64 and 128 tiles a side, and the
// two collision systems with 64, 128 and 256 solids on the largest map. Half
// of the solids stand in a tight crowd, so many pairs overlap; the rest are
// spread over the map, some of them inside walls. Every run starts from the
// same places, so both twins do the same work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dungeon_map.h"
#include "entity/components.h"
#include "entity/entity.h"
#include "pair.h"
#include "scene.h"
#include "sim/movement.h"
#include "world/outline.h"
#include "world/region.h"

namespace vh {
namespace {

constexpr int kTile = 256;  // subpixels

int randomBelow(uint32_t& state, int n) {
    state = state * 1664525u + 1013904223u;
    return (int)(((uint64_t)state * (uint32_t)n) >> 32);
}

void buildMapOutlines(int size) {
    std::vector<uint16_t> col = bench::dungeonMap(size);
    outlinesClear();
    outlinesBuild(col.data(), size, size);
}

// Places all over the map, new ones every run, so that no answer is simply
// remembered from an earlier run.
void BM_NearestWallPoint(benchmark::State& state) {
    int width = (int)state.range(0), height = width;
    if (width == 0) {
        bench::sceneLoad();
        bench::sceneShipped();
        width = region.width;
        height = region.height;
    } else {
        buildMapOutlines(width);
    }
    constexpr int kPlaces = 1000;
    std::vector<int> xs(kPlaces), ys(kPlaces);
    uint32_t seed = 7;
    int64_t sum = 0;
    bench::timeTwins(
        state,
        [&] {
            if (!plainScans.on) {
                for (int i = 0; i < kPlaces; i++) {
                    xs[i] = randomBelow(seed, width * kTile);
                    ys[i] = randomBelow(seed, height * kTile);
                }
            }
        },
        [&] {
            for (int i = 0; i < kPlaces; i++) sum += nearestOutlinePoint(xs[i], ys[i]).distSq;
        });
    benchmark::DoNotOptimize(sum);
    state.counters["edges"] = outlines.edgeCount;
    state.counters["places"] = kPlaces;
}
BENCHMARK(BM_NearestWallPoint)->ArgName("tiles")->Arg(0)->Arg(32)->Arg(64)->Arg(128)->UseManualTime();

struct Place {
    EntityId e;
    int x, y;
};

// Fills the store with `count` solids of 8 pixels' radius.
std::vector<Place> fillStore(int count) {
    entityStoreStartup();
    _entityResetAll();
    std::vector<Place> places;
    uint32_t seed = 1;
    for (int i = 0; i < count; i++) {
        Place p;
        if (i < count / 2) {
            // A crowd 16 wide, 12 pixels apart, in the open middle of the map.
            p = {0, 100 * kTile / 3 + (i % 16) * 192, 100 * kTile / 3 + (i / 16) * 192};
        } else {
            p.x = randomBelow(seed, bench::kDungeonSize * kTile);
            p.y = randomBelow(seed, bench::kDungeonSize * kTile);
        }
        EntityId e = _entityCreate();
        p.e = e;
        Position* pos = _componentAdd<Position>(e, cPosition);
        pos->x = p.x;
        pos->y = p.y;
        Solid* s = _componentAdd<Solid>(e, cSolid);
        s->radius = 128;
        s->weight = 10 + i % 3 * 10;
        s->pushable = i % 8 != 0;
        places.push_back(p);
    }
    return places;
}

void restorePlaces(const std::vector<Place>& places) {
    for (const Place& p : places) {
        Position* pos = _componentGet<Position>(p.e, cPosition);
        pos->x = p.x;
        pos->y = p.y;
    }
}

void BM_SolidVsSolid(benchmark::State& state) {
    buildMapOutlines(bench::kDungeonSize);
    std::vector<Place> places = fillStore((int)state.range(0));
    bench::timeTwins(state, [&] { restorePlaces(places); }, [] { systemSolidVsSolid(); });
}
BENCHMARK(BM_SolidVsSolid)->ArgName("solids")->Arg(64)->Arg(128)->Arg(256)->UseManualTime();

// The wall system keeps the answers of places asked again, as for solids
// standing still between steps; here each run starts from the same places,
// so the fast twin also shows that.
void BM_SolidVsWalls(benchmark::State& state) {
    buildMapOutlines(bench::kDungeonSize);
    std::vector<Place> places = fillStore((int)state.range(0));
    bench::timeTwins(state, [&] { restorePlaces(places); }, [] { systemSolidVsWalls(); });
    state.counters["edges"] = outlines.edgeCount;
}
BENCHMARK(BM_SolidVsWalls)->ArgName("solids")->Arg(64)->Arg(128)->Arg(256)->UseManualTime();

}  // namespace
}  // namespace vh
