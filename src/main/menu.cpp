#include "main/menu.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/input.h"
#include "main/options.h"
#include "rpg/save.h"
#include "platform/platform.h"

namespace vh {

Menu menu;

namespace {

constexpr int kButtonStartX = -100;
constexpr int kButtonRestX = 50;
constexpr int kButtons = 4;  // Play, Options, Credits, Quit
constexpr int kTitleY = 60;
constexpr int kButtonTop = 114;
constexpr int kButtonStep = 29;
// With Continue on top the title moves up to make room for a fifth button.
constexpr int kTitleYFive = 24;
constexpr int kButtonTopFive = 80;
constexpr int kButtonStepFive = 28;

constexpr const char* kMenuFont = "dialog_extruded";
// Short lines for a 326-pixel box; the box drops empty lines.
constexpr const char* kCredits =
    "Varnholde\n"
    "by The Varnholde team\n"
    "------------------------------\n"
    "Built on SDL2 and nlohmann/json\n"
    "------------------------------\n"
    "All art made in-house,\n"
    "drawn with one palette\n"
    "------------------------------\n"
    "Thank you for playing!";
static_assert(std::char_traits<char>::length(kCredits) <= kTextBufferSize - 1);

// A 32 x 32 tile over the whole canvas, moving one pixel up and left every
// 20 ms and repeating every 32 pixels.
void drawBackground() {
    int tile = spriteNamed("menu/bgtiles");
    int d = -static_cast<int>((platform.ticks() / 20) % 32);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 20; ++column) drawSprite(tile, d + 32 * column, d + 32 * row);
    }
}

// The file Continue goes on from: the save, or the backup when only that
// one loads; empty when neither does. The problem of a save that does not
// load goes into the menu's line.
std::string continuePath;

void findSave() {
    continuePath.clear();
    menu.saveProblem[0] = '\0';
    if (!saveExists() && !saveBackupExists()) return;
    SaveProblem problem;
    if (saveExists() && saveCheckFile(savePath(), &problem)) {
        continuePath = savePath();
        return;
    }
    SaveProblem backup;
    bool backupLoads = saveBackupExists() && saveCheckFile(saveBackupPath(), &backup);
    if (backupLoads) continuePath = saveBackupPath();
    if (!saveExists()) return;  // only the backup: Continue says nothing more
    snprintf(menu.saveProblem, sizeof menu.saveProblem, "The save cannot be loaded: %s.%s", problem.message,
             backupLoads ? " Continue goes on from the backup." : " The file is kept.");
}

int firstRow() { return menu.rows - kButtons; }  // Play's row

int buttonY(int row) {
    return menu.rows > kButtons ? kButtonTopFive + kButtonStepFive * row : kButtonTop + kButtonStep * row;
}

// "Arrows to move, Z to choose", with the keys the player bound.
void drawFooter() {
    char moves[64];
    if (actionKeys[Action_up] == SDL_SCANCODE_UP && actionKeys[Action_down] == SDL_SCANCODE_DOWN) {
        snprintf(moves, sizeof moves, "Arrows");
    } else {
        snprintf(moves, sizeof moves, "%s/%s", actionKeyName(Action_up), actionKeyName(Action_down));
    }
    drawTextBox(bfontNamed(kMenuFont), 113, 216, 200, 0.5f, "%s to move, %s to choose", moves,
                actionKeyName(Action_interact));
}

void chooseSelection() {
    int choice = menu.selection - firstRow();  // -1 Continue, 0 Play, 1 Options, 2 Credits, 3 Quit
    switch (choice) {
    case -1:
        saveToContinue = continuePath;
        setMainState(MainState_game);
        playSound("titleok");
        break;
    case 0:
        if (saveExists()) {
            // A new game replaces the save before long: ask first.
            menu.screen = 2;
            menu.askCursor = 0;
            playSound("click3");
            break;
        }
        setMainState(MainState_game);
        playSound("titleok");
        break;
    case 1:
        menu.screen = 3;
        optionsOpen();
        playSound("click3");
        break;
    case 2:
        menu.selection = firstRow();
        menu.screen = 1;
        break;
    default:
#ifdef __EMSCRIPTEN__
        // A page cannot end its process: the loop ends, and the page says
        // how to play again.
        app.running = false;
#else
        // Leaving skips the orderly shutdown on purpose: nothing is saved.
        exit(0);
#endif
    }
}

void updateMain() {
    if (actionPressed(Action_up) && menu.selection > 0) {
        menu.selection -= 1;
        playSound("click3");
    }
    if (actionPressed(Action_down) && menu.selection < menu.rows - 1) {
        menu.selection += 1;
        playSound("click3");
    }
    // On a pad B feeds interact as well as back, so only the keyboard's Z
    // chooses on press; Return and pad A choose on release.
    if (actionReleased(Action_confirm) || (!inputState.lastInputFromController && actionPressed(Action_interact))) {
        chooseSelection();
    }
    // Back only points at Quit: a second Escape after the game-over panel
    // must not end the program. Quit itself, or closing the window, does.
    if (actionReleased(Action_back) && menu.selection != menu.rows - 1) {
        menu.selection = menu.rows - 1;
        playSound("click3");
    }
}

void drawMain() {
    drawBackground();
    drawSprite(spriteNamed("menu/title"), 107, menu.rows > kButtons ? kTitleYFive : kTitleY);

    // Fast at first, slowing down: from -100 the buttons come to rest at 50
    // after 32 frames.
    int left = menu.buttonTargetX - menu.buttonX;
    if (left >= 2) {
        menu.buttonX += static_cast<int>(std::ceil(0.1f * static_cast<float>(left)));
    } else {
        menu.buttonX = menu.buttonTargetX;
    }

    for (int i = 0; i < menu.rows; ++i) {
        const char* button = i == menu.selection ? "menu/btnActive" : "menu/btn";
        drawSprite(spriteNamed(button), menu.buttonX, buttonY(i));
    }
    drawSprite(spriteNamed("menu/hand"), menu.buttonX - 32, buttonY(menu.selection));
    int first = firstRow();
    if (first > 0) drawTextBox(bfontNamed(kMenuFont), menu.buttonX, buttonY(0) + 8, 80, 0.5f, "Continue");
    drawSprite(spriteNamed("menu/txt_play"), menu.buttonX + 21, buttonY(first) + 7);
    drawTextBox(bfontNamed(kMenuFont), menu.buttonX, buttonY(first + 1) + 8, 80, 0.5f, "Options");
    drawSprite(spriteNamed("menu/txt_credits"), menu.buttonX + 13, buttonY(first + 2) + 7);
    drawSprite(spriteNamed("menu/txt_quit"), menu.buttonX + 23, buttonY(first + 3) + 7);
    if (menu.saveProblem[0] != '\0') drawTextBox(bfontNamed("dialog"), 4, 4, 418, 0.5f, "%s", menu.saveProblem);

    drawFooter();
}

// Play with a save there: a new game would replace it.
void updateAsk() {
    if (actionPressed(Action_up) || actionPressed(Action_down)) {
        menu.askCursor = 1 - menu.askCursor;
        playSound("click3");
    }
    if (actionReleased(Action_back)) {
        menu.screen = 0;
        return;
    }
    if (actionReleased(Action_confirm) || (!inputState.lastInputFromController && actionPressed(Action_interact))) {
        if (menu.askCursor == 1) {
            setMainState(MainState_game);
            playSound("titleok");
        } else {
            menu.screen = 0;
        }
    }
}

void drawAsk() {
    drawMain();
    drawPanel(113, 92, 200, 64);
    drawTextBox(bfontNamed("dialog"), 123, 100, 180, 0.5f, "Start a new game? It replaces the saved one.");
    drawText(bfontNamed("dialog"), 150, 124, "%s No", menu.askCursor == 0 ? ">" : " ");
    drawText(bfontNamed("dialog"), 150, 138, "%s Yes, start afresh", menu.askCursor == 1 ? ">" : " ");
}

void drawCredits() {
    drawBackground();
    drawTextBox(bfontNamed(kMenuFont), 50, 50, 326, 0.0f, "%s", kCredits);
}

}  // namespace

void menuReset() {
    menu = Menu{0, 0, kButtonStartX, kButtonRestX, kButtons, 0, ""};
    findSave();
    if (!continuePath.empty()) menu.rows = kButtons + 1;
    playMusic("title");
}

void menuUpdate() {
    if (menu.screen == 0) {
        updateMain();
    } else if (menu.screen == 2) {
        updateAsk();
    } else if (menu.screen == 3) {
        optionsUpdate();
        if (!options.open) menu.screen = 0;
    } else if (actionReleased(Action_back)) {
        menuReset();
    }
}

void menuDraw() {
    if (menu.screen == 0) {
        drawMain();
    } else if (menu.screen == 2) {
        drawAsk();
    } else if (menu.screen == 3) {
        drawBackground();
        optionsDraw();
    } else {
        drawCredits();
    }
}

}  // namespace vh
