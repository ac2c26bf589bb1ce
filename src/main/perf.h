#pragma once

#include "gfx/hud.h"

namespace vh {

// The performance overlay: one line of frame time, update + draw time and
// the frames per second the update and draw alone would allow, as
// "16ms 3+4ms 60fps". It sits at the right end of the status line along the
// canvas's bottom edge, under every window; over the console, whose input
// runs along that edge, it goes to the top-right corner instead.
void perfOverlayDraw(int totalMs, int updateMs, int renderMs, double fps);

// Where the overlay goes on the current screen: room for its longest line.
HudRect perfOverlayRect();

}  // namespace vh
