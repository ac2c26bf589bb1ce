// Ordering the draw queue against the selection sort (see pair.h), for 256
// entries, the 535 of the swarm's frame and a full queue of 2048. The depths
// are those of a crowded frame: feet within a screen's height, many equal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/sprite.h"
#include "pair.h"
#include "world/draworder.h"

namespace vh {
namespace {

void BM_DrawQueueOrder(benchmark::State& state) {
    int n = (int)state.range(0);
    std::vector<DrawQueueEntry> entries((size_t)n);
    uint32_t seed = 5;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        entries[(size_t)i] = DrawQueueEntry{DrawKind_sprite, i, 900 + (int)(seed >> 24) % 240, 0, false, 0, 0, 0, -1, 0};
    }
    bench::timeTwins(
        state,
        [&] {
            drawQueue.count = n;
            for (int i = 0; i < n; ++i) drawQueue.entries[i] = entries[(size_t)i];
        },
        [] { drawQueueOrder(); });
    drawQueue.count = 0;
}
BENCHMARK(BM_DrawQueueOrder)->ArgName("entries")->Arg(256)->Arg(535)->Arg(2048)->UseManualTime();

}  // namespace
}  // namespace vh
