/*
 * Draws a nine-patch panel: four corners at their own size, edges stretched between them and the
 * centre stretched inside, with the edges and centre skipped when the panel is too small for them.
 */
#include "gfx/panel.h"

#include "gfx/named.h"
#include "gfx/sprite.h"

namespace vh {

void drawPanel(int x, int y, int w, int h) {
    // The other eight pieces are found by adding to this index, so a missing first piece draws
    // nothing.
    int b = spriteNamed("menu/9ptl");
    if (b < 0) return;
    const int edge = kPanelBorder;
    // With x 346 and w 72, right is 410, so the right corners cover 410 to 417.
    int right = x + w - edge;
    int bottom = y + h - edge;

    drawSprite(b, x, y);
    drawSprite(b + 2, right, y);
    drawSprite(b + 6, x, bottom);
    drawSprite(b + 8, right, bottom);

    // Small panels keep only their corners, overlapping when under 16 pixels.
    bool wide = x + edge < right;
    bool tall = y + edge < bottom;
    if (wide) {
        drawSprite(b + 1, x + edge, y, w - 2 * edge, edge);
        drawSprite(b + 7, x + edge, bottom, w - 2 * edge, edge);
    }
    if (tall) {
        drawSprite(b + 3, x, y + edge, edge, h - 2 * edge);
        drawSprite(b + 5, right, y + edge, edge, h - 2 * edge);
    }
    if (wide && tall) drawSprite(b + 4, x + edge, y + edge, w - 2 * edge, h - 2 * edge);
}

}  // namespace vh
