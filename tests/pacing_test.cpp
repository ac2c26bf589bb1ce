// The page's frames and the game's 16 ms steps: displays of every common
// rate, their frames wobbling a little, run the game at its own pace, and
// a tab hidden for a while does not rush to catch up.
#include <gtest/gtest.h>

#include "main/pacing.h"

namespace vh {
namespace {

struct PacedRun {
    int steps = 0;
    double closest = 1e9;  // the shortest time between two steps, ms
};

// Calls at HZ for SECONDS, each a little early or late: by up to 1 ms, or
// a tenth of a frame on displays faster than 100 Hz.
PacedRun runDisplay(FramePacer& pacer, double hz, double seconds, double start = 0) {
    PacedRun run;
    double last = -1e9;
    const int calls = static_cast<int>(seconds * hz);
    static const double wobble[] = {0.0, 0.8, -0.6, 0.3, -1.0, 0.5, -0.2};
    const double scale = hz > 100 ? 100 / hz : 1;
    for (int i = 0; i < calls; ++i) {
        double now = start + i * 1000.0 / hz + wobble[i % 7] * scale;
        if (!framePacerStep(pacer, now)) continue;
        run.steps += 1;
        if (now - last < run.closest) run.closest = now - last;
        last = now;
    }
    return run;
}

TEST(FramePacer, EveryDisplayRateRunsTheGameAtItsOwnPace) {
    // The steps a second: the display's rate when it is slower than the
    // game's 62.5; one every other or every fourth frame at 120 and 240 Hz,
    // evenly; else the game's own.
    const struct {
        double hz;
        double stepsPerSecond;
        double closestMs;  // no two steps nearer than this
    } cases[] = {
        {30, 30, 30}, {50, 50, 18}, {60, 60, 14}, {75, 62.5, 11}, {90, 62.5, 9}, {120, 60, 14}, {144, 62.5, 13}, {165, 62.5, 11}, {240, 60, 15},
    };
    for (const auto& c : cases) {
        FramePacer pacer;
        PacedRun run = runDisplay(pacer, c.hz, 10);
        EXPECT_NEAR(run.steps, c.stepsPerSecond * 10, c.stepsPerSecond * 10 * 0.02) << c.hz << " Hz";
        EXPECT_GE(run.closest, c.closestMs) << c.hz << " Hz";
    }
}

TEST(FramePacer, AHiddenTabStartsCountingAgainWhenShown) {
    for (double hz : {60.0, 144.0}) {
        FramePacer pacer;
        runDisplay(pacer, hz, 1);
        // Two seconds without a call, then a second of calls again: a
        // second's steps, not three seconds' worth.
        PacedRun after = runDisplay(pacer, hz, 1, 3000);
        EXPECT_NEAR(after.steps, hz < 62.5 ? hz : 62.5, 3) << hz << " Hz";
        EXPECT_GE(after.closest, 12) << hz << " Hz";
    }
}

}  // namespace
}  // namespace vh
