// The real game, headless: SDL's dummy video and audio drivers, a software
// renderer drawing into a surface in place of the window, and a
// stand-in for the platform seam whose clock moves 16 ms per frame and whose
// keyboard holds exactly the keys of the actions asked for. Frames run
// through the game's own appFrame, from loading and the main menu on.
#pragma once

#include <cstdint>

#include "recording.h"

namespace vh::replay {

struct Session {
    int frame;            // frames run so far
    ActionMask held;      // the actions held in the frame being run
    uint32_t clock;       // ms on the stand-in clock
    int warnings;         // log messages of warn level or worse
    bool endDemoReached;  // the end-of-demo panel was shown at some frame
};
extern Session session;

// Once per process: the game is only deterministic from a fresh start.
// With fullPicture the frames are drawn at the game's 426 x 240, otherwise
// into a canvas of one pixel. False (with SDL's message printed) when SDL
// cannot start.
bool sessionStart(bool fullPicture);
// One whole frame with these actions held; with `paced`, also waits until
// 16 ms of real time have passed since the last frame began. False once the
// game asked to quit.
bool sessionFrame(ActionMask held, bool paced);
// Writes the last frame's picture as a BMP (meaningful with fullPicture).
bool sessionSavePicture(const char* path);
void sessionStop();

}  // namespace vh::replay
