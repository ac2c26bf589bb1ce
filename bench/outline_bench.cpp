// What tracing the outlines of a full 128 x 128 region costs: border walls,
// a few walled rooms with doorways, and scattered single blocks, a shape close
// to a real dungeon map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dungeon_map.h"
#include "world/outline.h"

namespace vh {
namespace {

constexpr int kSize = bench::kDungeonSize;

void BM_OutlinesBuildDungeon(benchmark::State& state) {
    std::vector<uint16_t> col = bench::dungeonMap();
    for (auto _ : state) {
        outlinesClear();
        outlinesBuild(col.data(), kSize, kSize);
        benchmark::DoNotOptimize(outlines.edgeCount);
    }
    outlinesClear();
    outlinesBuild(col.data(), kSize, kSize);
    state.counters["edges"] = outlines.edgeCount;
}
BENCHMARK(BM_OutlinesBuildDungeon);

}  // namespace
}  // namespace vh
