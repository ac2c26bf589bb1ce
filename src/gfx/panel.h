// Nine-patch panels: the windows and boxes of the game screen, built from the
// nine sprites registered one after another from "menu/9ptl": top-left,
// top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
// Corners are 8 x 8 at their own size; edges and centre are stretched.
#pragma once

namespace vh {

constexpr int kPanelBorder = 8;

// Covers the rectangle at (x, y) of w x h pixels, plus drawOffset.
void drawPanel(int x, int y, int w, int h);

}  // namespace vh
