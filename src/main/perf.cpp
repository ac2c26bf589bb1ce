/*
 * Draws the one-line performance overlay. perfOverlayRect sizes the box for the widest text the
 * line can have and puts it at the bottom edge, or at the top while the console is open.
 * perfOverlayDraw caps the numbers and writes them into that box.
 */
#include "main/perf.h"

#include <algorithm>
#include <cstdio>

#include "gfx/font.h"
#include "gfx/named.h"
#include "main/app.h"
#include "rpg/gameui.h"

namespace vh {

namespace {

// Times over a second show as 999, and rates past 9999 (or infinite, when
// the update and draw took no measurable time) as "9999+".
constexpr int kMostMs = 999;
constexpr double kMostFps = 9999.0;
// The widest line once every value is capped; measuring it keeps the box's width fixed, so the
// right edge stays at kRight.
constexpr const char* kLongest = "999ms 999+999ms 9999+fps";
constexpr int kRight = 422, kBottomY = 230, kTopY = 4;

int shownMs(int ms) { return std::clamp(ms, 0, kMostMs); }

}  // namespace

HudRect perfOverlayRect() {
    int w = textWidth("%s", kLongest);
    bool console = app._state2 == MainState_game && gameUi.state == GameState_console;
    return {kRight - w, console ? kTopY : kBottomY, w, textHeight("%s", kLongest)};
}

void perfOverlayDraw(int totalMs, int updateMs, int renderMs, double fps) {
    int font = bfontNamed("dialog_extruded");
    if (font < 0) return;
    char rate[8];
    // The negated test also catches NaN, which compares false with everything.
    if (!(fps >= 0.0)) {
        snprintf(rate, sizeof rate, "--");
    } else if (fps > kMostFps) {
        snprintf(rate, sizeof rate, "9999+");
    } else {
        snprintf(rate, sizeof rate, "%.0f", fps);
    }
    HudRect r = perfOverlayRect();
    drawText(font, r.x, r.y, "%dms %d+%dms %sfps", shownMs(totalMs), shownMs(updateMs), shownMs(renderMs), rate);
}

}  // namespace vh
