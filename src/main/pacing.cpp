#include "main/pacing.h"

#include <cmath>

#include "main/app.h"

namespace vh {

namespace {

// A call a little early still steps: the browser's frames wobble by a
// millisecond or two around their beat.
constexpr double kEarlyMs = 2;
constexpr double kFitShare = 0.07;
constexpr double kGapSteps = 3;

}  // namespace

bool framePacerStep(FramePacer& pacer, double now) {
    const double step = kFrameMs;
    if (pacer.lastCall >= 0) {
        double d = now - pacer.lastCall;
        if (d > 0 && d < 100) pacer.beat = pacer.beat > 0 ? pacer.beat * 0.9 + d * 0.1 : d;
    }
    pacer.lastCall = now;

    double frames = pacer.beat > 0 ? std::round(step / pacer.beat) : 0;
    bool fits = frames >= 1 && std::fabs(frames * pacer.beat - step) <= kFitShare * step;
    if (fits) {
        // A step every so many frames, counted by the clock in case the
        // browser drops one.
        if (pacer.lastStep >= 0 && now - pacer.lastStep < (frames - 0.5) * pacer.beat) return false;
        pacer.due = now + step;
    } else {
        if (now < pacer.due - kEarlyMs) return false;
        pacer.due = now - pacer.due > kGapSteps * step ? now + step : pacer.due + step;
    }
    pacer.lastStep = now;
    return true;
}

}  // namespace vh
