// The main menu and the credits page.
#pragma once

namespace vh {

struct Menu {
    int screen;         // 0 main menu, 1 credits
    int selection;      // 0 Play, 1 Credits, 2 Quit
    int buttonX;        // current x of the buttons
    int buttonTargetX;  // x the buttons slide to
};
extern Menu menu;

// Back to the main screen with the buttons sliding in from the left.
void menuReset();
void menuUpdate();
void menuDraw();

}  // namespace vh
