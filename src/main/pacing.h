// When a page's animation frame runs a step of the game. A browser calls
// the page once per frame of the display: 60 times a second on most, 120
// or 144 on fast ones, and not at all while the tab is hidden. The game
// steps 16 ms at a time, so a call runs a step only once its time has come.
#pragma once

namespace vh {

struct FramePacer {
    double due = 0;        // when the next step is due, ms on the page's clock
    double lastCall = -1;  // the call before, -1 before the first
    double lastStep = -1;  // the call that ran the last step
    double beat = 0;       // the display's frame time, averaged; 0 unknown
};

// Whether the call at NOW (ms) runs a step. On a display whose frames fit
// the steps within 5 % (60, 120, 240 Hz) a step comes every one, two or
// four frames, evenly, and a game second is a little longer than a real
// one; on others (75, 144 Hz) the steps keep the game's own 16 ms on
// average. Never two steps in one call. After a gap of more than three
// steps (a hidden tab) the count starts again from NOW instead of rushing
// to catch up.
bool framePacerStep(FramePacer& pacer, double now);

}  // namespace vh
