// What tracing the outlines of a full 128 x 128 region costs: border walls,
// a few walled rooms with doorways, and scattered single blocks, a shape close
// to a real dungeon map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "world/outline.h"

namespace vh {
namespace {

constexpr int kSize = 128;

std::vector<uint16_t> dungeonMap() {
    std::vector<uint16_t> col(kSize * kSize, 0);
    auto solid = [&](int x, int y) { col[y * kSize + x] = 1; };
    for (int i = 0; i < kSize; i++) {
        solid(i, 0);
        solid(i, kSize - 1);
        solid(0, i);
        solid(kSize - 1, i);
    }
    // Nine rooms of 20 x 14 tiles, each with a doorway in every wall.
    for (int ry = 12; ry + 14 < kSize; ry += 40) {
        for (int rx = 12; rx + 20 < kSize; rx += 40) {
            for (int x = rx; x <= rx + 20; x++) {
                if (x == rx + 10) continue;
                solid(x, ry);
                solid(x, ry + 14);
            }
            for (int y = ry; y <= ry + 14; y++) {
                if (y == ry + 7) continue;
                solid(rx, y);
                solid(rx + 20, y);
            }
        }
    }
    // Scattered blocks from a fixed generator, so every run sees the same map.
    uint32_t state = 1;
    for (int i = 0; i < 80; i++) {
        state = state * 214013u + 2531011u;
        int x = 1 + (int)((state >> 16) % (kSize - 2));
        state = state * 214013u + 2531011u;
        int y = 1 + (int)((state >> 16) % (kSize - 2));
        solid(x, y);
    }
    return col;
}

void BM_OutlinesBuildDungeon(benchmark::State& state) {
    std::vector<uint16_t> col = dungeonMap();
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
