// Timing a fast version against its plain twin in one run. Each iteration
// prepares the same work, runs the fast version, prepares again and runs the
// plain one. The counters give the median time of each per iteration and
// the ratio of the two: on these shared machines another program may take
// the processor in the middle of any run, and the median leaves those runs
// out where an average would not. The benchmark's own time is that of the
// two together.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "world/plainscans.h"

namespace vh::bench {

inline double medianOf(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + (long)(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// prepare() runs untimed before each timed run(); plainScans.on tells run()
// which twin it is. Register with ->UseManualTime().
template <class Prepare, class Run>
void timeTwins(benchmark::State& state, Prepare prepare, Run run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> fastTimes, plainTimes;
    for (auto _ : state) {
        plainScans.on = false;
        prepare();
        auto t0 = Clock::now();
        run();
        auto t1 = Clock::now();
        plainScans.on = true;
        prepare();
        auto t2 = Clock::now();
        run();
        auto t3 = Clock::now();
        plainScans.on = false;
        double fast = std::chrono::duration<double>(t1 - t0).count();
        double plain = std::chrono::duration<double>(t3 - t2).count();
        fastTimes.push_back(fast);
        plainTimes.push_back(plain);
        state.SetIterationTime(fast + plain);
    }
    double fast = medianOf(fastTimes), plain = medianOf(plainTimes);
    state.counters["fast_us"] = fast * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["plain/fast"] = fast > 0 ? plain / fast : 0;
}

}  // namespace vh::bench
