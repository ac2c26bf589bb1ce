#include "main/menu.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/input.h"
#include "platform/platform.h"

namespace vh {

Menu menu;

namespace {

constexpr int kButtonStartX = -100;
constexpr int kButtonRestX = 50;
constexpr int kButtonTop = 140;
constexpr int kButtonStep = 32;
constexpr int kButtons = 3;  // Play, Credits, Quit

constexpr const char* kMenuFont = "dialog_extruded";
constexpr const char* kFooter = "Arrows to move, Z to choose";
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

void chooseSelection() {
    switch (menu.selection) {
    case 0:
        setMainState(MainState_game);
        playSound("titleok");
        break;
    case 1:
        menu.selection = 0;
        menu.screen = 1;
        break;
    default:
        // Leaving skips the orderly shutdown on purpose: nothing is saved.
        exit(0);
    }
}

void updateMain() {
    if (actionPressed(Action_up) && menu.selection > 0) {
        menu.selection -= 1;
        playSound("click3");
    }
    if (actionPressed(Action_down) && menu.selection < kButtons - 1) {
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
    if (actionReleased(Action_back) && menu.selection != kButtons - 1) {
        menu.selection = kButtons - 1;
        playSound("click3");
    }
}

void drawMain() {
    drawBackground();
    drawSprite(spriteNamed("menu/title"), 107, 60);

    // Fast at first, slowing down: from -100 the buttons come to rest at 50
    // after 32 frames.
    int left = menu.buttonTargetX - menu.buttonX;
    if (left >= 2) {
        menu.buttonX += static_cast<int>(std::ceil(0.1f * static_cast<float>(left)));
    } else {
        menu.buttonX = menu.buttonTargetX;
    }

    for (int i = 0; i < kButtons; ++i) {
        const char* button = i == menu.selection ? "menu/btnActive" : "menu/btn";
        drawSprite(spriteNamed(button), menu.buttonX, kButtonTop + kButtonStep * i);
    }
    drawSprite(spriteNamed("menu/hand"), menu.buttonX - 32, kButtonTop + kButtonStep * menu.selection);
    drawSprite(spriteNamed("menu/txt_play"), menu.buttonX + 21, 147);
    drawSprite(spriteNamed("menu/txt_credits"), menu.buttonX + 13, 179);
    drawSprite(spriteNamed("menu/txt_quit"), menu.buttonX + 23, 211);

    drawTextBox(bfontNamed(kMenuFont), 113, 216, 200, 0.5f, "%s", kFooter);
}

void drawCredits() {
    drawBackground();
    drawTextBox(bfontNamed(kMenuFont), 50, 50, 326, 0.0f, "%s", kCredits);
}

}  // namespace

void menuReset() {
    menu = Menu{0, 0, kButtonStartX, kButtonRestX};
    playMusic("title");
}

void menuUpdate() {
    if (menu.screen == 0) {
        updateMain();
    } else if (actionReleased(Action_back)) {
        menuReset();
    }
}

void menuDraw() {
    if (menu.screen == 0) {
        drawMain();
    } else {
        drawCredits();
    }
}

}  // namespace vh
