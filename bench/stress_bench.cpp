// Whole frames of the shipped game: the shipped scene as Play starts it
// (slimes:-1), and the shipped map with 0, 64, 128 or 255 slimes chasing the
// hero (255 and the hero fill the entity store). Each benchmark runs the
// same scene twice in one run, with the fast searches and with the plain
// scans, and reports both, their ratio, and whether the two runs ended in
// the same state.
//
// A frame is a world step plus drawing the world and the heads-up display
// into the canvas on SDL's software renderer. The swarm gets five seconds to
// close in before frames are timed. Times are per frame, as the median, the
// 99th percentile and the worst of 600: by the clock, and ("cpu") by the
// thread's own processor time, which leaves out most of the moments another
// program on this shared machine had the processor.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <vector>

#include "scene.h"
#include "sim/world_step.h"
#include "world/plainscans.h"

namespace vh::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCloseInFrames = 300;
constexpr int kTimedFrames = 600;
constexpr int kTimedSteps = 3000;

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void setUp(int slimes) {
    if (slimes < 0)
        sceneShipped();
    else
        sceneSwarm(slimes);
}

struct FrameRun {
    Spread wall, cpu;  // seconds
    double allocationsPerFrame;
    uint64_t digest;
};

FrameRun framesRun(int slimes, bool plain) {
    plainScans.on = plain;
    setUp(slimes);
    for (int i = 0; i < kCloseInFrames; i++) sceneFrame();
    std::vector<double> wall, cpu;
    wall.reserve(kTimedFrames);
    cpu.reserve(kTimedFrames);
    long long allocationsBefore = heapAllocations();
    for (int i = 0; i < kTimedFrames; i++) {
        auto t0 = Clock::now();
        double c0 = threadSeconds();
        sceneFrame();
        cpu.push_back(threadSeconds() - c0);
        wall.push_back(seconds(t0, Clock::now()));
    }
    long long allocations = heapAllocations() - allocationsBefore;
    FrameRun r{spreadOf(wall), spreadOf(cpu), (double)allocations / kTimedFrames, sceneDigest()};
    plainScans.on = false;
    return r;
}

struct StepRun {
    double wallPerSecond, cpuPerSecond;
    uint64_t digest;
};

StepRun stepsRun(int slimes, bool plain) {
    plainScans.on = plain;
    setUp(slimes);
    for (int i = 0; i < kCloseInFrames; i++) worldStep();
    auto t0 = Clock::now();
    double c0 = threadSeconds();
    for (int i = 0; i < kTimedSteps; i++) worldStep();
    double cpu = threadSeconds() - c0;
    double wall = seconds(t0, Clock::now());
    StepRun r{kTimedSteps / wall, kTimedSteps / cpu, sceneDigest()};
    plainScans.on = false;
    return r;
}

// state.range(0): slimes, or -1 for the shipped scene.
void BM_Frame(benchmark::State& state) {
    sceneLoad();
    int slimes = (int)state.range(0);
    FrameRun fast{}, plain{};
    for (auto _ : state) {
        plain = framesRun(slimes, true);
        fast = framesRun(slimes, false);
    }
    state.counters["fast_median_us"] = fast.wall.median * 1e6;
    state.counters["fast_p99_us"] = fast.wall.p99 * 1e6;
    state.counters["fast_worst_us"] = fast.wall.worst * 1e6;
    state.counters["fast_cpu_median_us"] = fast.cpu.median * 1e6;
    state.counters["fast_cpu_p99_us"] = fast.cpu.p99 * 1e6;
    state.counters["fast_cpu_worst_us"] = fast.cpu.worst * 1e6;
    state.counters["plain_median_us"] = plain.wall.median * 1e6;
    state.counters["plain_worst_us"] = plain.wall.worst * 1e6;
    state.counters["plain_cpu_worst_us"] = plain.cpu.worst * 1e6;
    state.counters["plain/fast_median"] = plain.wall.median / fast.wall.median;
    state.counters["plain/fast_cpu_worst"] = plain.cpu.worst / fast.cpu.worst;
    state.counters["allocs_per_frame"] = fast.allocationsPerFrame;
    state.counters["same_state"] = fast.digest == plain.digest ? 1 : 0;
}
BENCHMARK(BM_Frame)->ArgName("slimes")->Arg(-1)->Arg(0)->Arg(64)->Arg(128)->Arg(255)->Iterations(1)->Unit(benchmark::kMillisecond);

// Steps alone, nothing drawn.
void BM_Headless(benchmark::State& state) {
    sceneLoad();
    int slimes = (int)state.range(0);
    StepRun fast{}, plain{};
    for (auto _ : state) {
        plain = stepsRun(slimes, true);
        fast = stepsRun(slimes, false);
    }
    state.counters["fast_steps_per_s"] = fast.wallPerSecond;
    state.counters["fast_cpu_steps_per_s"] = fast.cpuPerSecond;
    state.counters["plain_steps_per_s"] = plain.wallPerSecond;
    state.counters["fast/plain"] = fast.wallPerSecond / plain.wallPerSecond;
    state.counters["same_state"] = fast.digest == plain.digest ? 1 : 0;
}
BENCHMARK(BM_Headless)->ArgName("slimes")->Arg(-1)->Arg(0)->Arg(64)->Arg(128)->Arg(255)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main loop's clear of the canvas before every frame, for comparison:
// SDL's software renderer fills it with non-temporal stores, which also
// leaves the canvas out of the cache for the frame's first drawing.
void BM_CanvasClear(benchmark::State& state) {
    sceneLoad();
    sceneShipped();
    for (auto _ : state) sceneClear();
}
BENCHMARK(BM_CanvasClear)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vh::bench
