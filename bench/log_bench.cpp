#include <benchmark/benchmark.h>

#include "main/log.h"

namespace {

// A message below the threshold is neither formatted nor recorded, so debug
// traces left in hot code cost next to nothing in a normal run.
void BM_LogFilteredDebug(benchmark::State& state) {
    vh::logThreshold = vh::LogLevel_info;
    int i = 0;
    for (auto _ : state) {
        vh::logDebug("frame %d at %s", i++, "somewhere");
    }
}
BENCHMARK(BM_LogFilteredDebug);

}  // namespace
