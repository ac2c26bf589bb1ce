// What the two collision systems cost with the store full: 256 solids on a
// 128 x 128 map with border walls, walled rooms and scattered blocks. Half of
// the solids stand in a tight crowd, so many pairs overlap; the rest are
// spread over the map, some of them inside walls. Every iteration starts from
// the same places, so each one does the same work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "sim/movement.h"
#include "world/outline.h"
#include "dungeon_map.h"

namespace vh {
namespace {

constexpr int kSize = bench::kDungeonSize;
constexpr int kTile = 256;  // subpixels

struct Lcg {
    uint32_t state = 1;
    int next(int n) {
        state = state * 214013u + 2531011u;
        return (int)((state >> 16) & 32767u) % n;
    }
};

void buildMapOutlines() {
    std::vector<uint16_t> col = bench::dungeonMap();
    outlinesClear();
    outlinesBuild(col.data(), kSize, kSize);
}

struct Place {
    EntityId e;
    int x, y;
};

// Fills the store with solids of 8 pixels' radius and returns their places.
std::vector<Place> fillStore() {
    entityStoreStartup();
    _entityResetAll();
    std::vector<Place> places;
    Lcg rng;
    for (int i = 0; i < kMaxEntities; i++) {
        Place p;
        if (i < kMaxEntities / 2) {
            // A crowd of 16 x 8, 12 pixels apart, in the open middle of the map.
            p = {0, 100 * kTile / 3 + (i % 16) * 192, 100 * kTile / 3 + (i / 16) * 192};
        } else {
            p.x = rng.next(kSize * kTile);
            p.y = rng.next(kSize * kTile);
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
    buildMapOutlines();
    std::vector<Place> places = fillStore();
    for (auto _ : state) {
        restorePlaces(places);
        systemSolidVsSolid();
        benchmark::ClobberMemory();
    }
    state.counters["solids"] = (double)places.size();
}
BENCHMARK(BM_SolidVsSolid);

void BM_SolidVsWalls(benchmark::State& state) {
    buildMapOutlines();
    std::vector<Place> places = fillStore();
    for (auto _ : state) {
        restorePlaces(places);
        systemSolidVsWalls();
        benchmark::ClobberMemory();
    }
    state.counters["solids"] = (double)places.size();
    state.counters["edges"] = outlines.edgeCount;
    state.counters["corners"] = outlines.cornerCount;
}
BENCHMARK(BM_SolidVsWalls);

}  // namespace
}  // namespace vh
