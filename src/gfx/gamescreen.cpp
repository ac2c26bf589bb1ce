#include "gfx/gamescreen.h"

#include <cctype>
#include <cstdio>

#include "console/console.h"
#include "gfx/dialogwin.h"
#include "gfx/font.h"
#include "gfx/hud.h"
#include "gfx/invscreen.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "gfx/tradewin.h"
#include "main/input.h"
#include "main/options.h"
#include "rpg/gameui.h"
#include "rpg/save.h"
#include "world/worldview.h"

namespace vh {

namespace {

void drawPauseMenu() {
    if (options.open) {
        optionsDraw();
        return;
    }
    // Wide enough for its longest row, "Save and quit to menu", centred, and
    // clear of the notices in the lower right.
    drawPanel(135, 80, 156, 84);
    drawText(bfontNamed("dialog"), 145, 90, "-- Paused --");
    drawText(bfontNamed("dialog"), 145, 106, "  Resume");
    drawText(bfontNamed("dialog"), 145, 122, "  Options");
    drawText(bfontNamed("dialog"), 145, 138, "  Save and quit to menu");
    // The two leading spaces of the rows leave room for the mark.
    drawText(bfontNamed("dialog"), 145, 106 + 16 * gameUi.cursor, ">");
}

void drawEndPanel(const char* title, bool offerSave) {
    drawPanel(113, 80, 200, offerSave ? 96 : 80);
    drawTextBox(bfontNamed("dialog"), 123, 90, 180, 0.5f, "%s", title);
    // The key of Back, in capitals like the rest of the line's wording.
    char back[32];
    snprintf(back, sizeof back, "%s", actionKeyName(Action_back));
    for (char& c : back) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    drawText(bfontNamed("dialog"), 123, 110, "Press %s to return to menu.", back);
    if (offerSave) {
        drawText(bfontNamed("dialog"), 123, 126, "Press %s to continue from the last save.", actionKeyName(Action_interact));
    }
}

}  // namespace

void _gameUiDraw() {
    switch (gameUi.state) {
        case GameState_play:
        case GameState_hitstop:
            worldDraw();
            _hudDraw();
            break;
        case GameState_console:
            worldDraw();
            consoleDraw();
            break;
        case GameState_inventory:
            // The window draws the world behind it itself.
            _inventoryDraw();
            break;
        case GameState_dialog:
            // The window draws the world behind it itself.
            _dialogDraw();
            break;
        case GameState_pause:
            worldDraw();
            drawPauseMenu();
            break;
        case GameState_gameOver:
            worldDraw();
            drawEndPanel("GAME OVER", saveOnDisk());
            break;
        case GameState_endDemo:
            // No world behind it: the canvas as the frame began.
            drawEndPanel("END OF DEMO", false);
            break;
        case GameState_craft:
            // The window draws the world behind it itself.
            _craftDraw();
            break;
        case GameState_chest:
            // The window draws the world behind it itself.
            _chestDraw();
            break;
        case GameState_shop:
            // The window draws the world behind it itself.
            _shopDraw();
            break;
        default:
            worldDraw();
            break;
    }
    // What was just gained or refused shows over the window too.
    _hudDrawNotices();
    _hudDrawStatusLine();
}

}  // namespace vh
