#include <benchmark/benchmark.h>

#include "gfx/sprite.h"

namespace {

// Sorting a full queue: the selection sort is quadratic, so this is its worst
// frame. Sprite indexes are out of range, so only the sort is measured.
void BM_flushDrawQueueFull(benchmark::State& state) {
    using namespace vh;
    for (auto _ : state) {
        state.PauseTiming();
        drawQueue.count = kDrawQueueCapacity;
        for (int i = 0; i < kDrawQueueCapacity; ++i) {
            drawQueue.entries[i] = DrawQueueEntry{DrawKind_sprite, i, (i * 7919) % 240, 0, false, 0, 0, 0, -1, 0};
        }
        state.ResumeTiming();
        flushDrawQueue();
    }
}
BENCHMARK(BM_flushDrawQueueFull);

}  // namespace
