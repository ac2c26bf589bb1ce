#pragma once

namespace vh {

// The performance overlay's text (frame, update and render times, FPS) in
// the top right corner of the canvas.
void perfOverlayDraw(int totalMs, int updateMs, int renderMs, double fps);

}  // namespace vh
