// The shipped game on a headless software canvas, for the benchmarks that
// time whole frames: the real data, the real map, the real systems.
#pragma once

#include <cstdint>
#include <vector>

namespace vh::bench {

// Loads the shipped data once per process, from the repository's assets/,
// onto a 426 x 240 canvas of SDL's software renderer.
void sceneLoad();

// A fresh game on the shipped map, the way Play starts one.
void sceneShipped();

// The shipped map with only the hero, whom nothing can hurt, and `slimes`
// slimes on the free tiles around him, every one of them already chasing him.
void sceneSwarm(int slimes);

// One frame of play: a world step, then the world and the heads-up display
// drawn into the canvas, flushed through the renderer. The canvas is not
// cleared first: that is the main loop's business, timed on its own.
void sceneFrame();

// What the main loop does before every frame: the canvas cleared to black.
void sceneClear();

// A digest of every entity's position and action, to tell two runs apart.
uint64_t sceneDigest();

// operator new calls so far in this process.
long long heapAllocations();

// Median, 99th percentile and largest of a list of durations.
struct Spread {
    double median, p99, worst;
};
Spread spreadOf(std::vector<double> values);

}  // namespace vh::bench
