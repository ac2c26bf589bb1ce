#include "main/perf.h"

#include "gfx/font.h"
#include "gfx/named.h"

namespace vh {

void perfOverlayDraw(int totalMs, int updateMs, int renderMs, double fps) {
    int font = bfontNamed("dialog_extruded");
    if (font < 0) return;
    drawText(font, 366, 10, "total  %2dms\nupdate  %dms\nrender  %dms\nFPS %f", totalMs, updateMs, renderMs, fps);
}

}  // namespace vh
