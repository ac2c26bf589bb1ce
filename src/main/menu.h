// The main menu and the credits page.
#pragma once

namespace vh {

struct Menu {
    int screen;         // 0 main menu, 1 credits, 2 asking before a new game replaces the save, 3 options
    int selection;      // row: Continue (when there is one), Play, Options, Credits, Quit
    int buttonX;        // current x of the buttons
    int buttonTargetX;  // x the buttons slide to
    int rows;           // 4, or 5 with Continue on top
    int askCursor;      // on the question: 0 No, 1 Yes
    // What is wrong with the save, in one line, or empty.
    char saveProblem[160];
};
extern Menu menu;

// Back to the main screen with the buttons sliding in from the left.
void menuReset();
void menuUpdate();
void menuDraw();

}  // namespace vh
