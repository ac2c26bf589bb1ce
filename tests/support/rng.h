// A small seeded generator for the tests' random scenes: the same seed gives
// the same scene on every machine, whatever the standard library.
#pragma once

#include <cstdint>

namespace vh::test {

struct Rng {
    uint32_t state;
    // 0 .. n - 1.
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return (int)(((uint64_t)state * (uint32_t)n) >> 32);
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

}  // namespace vh::test
