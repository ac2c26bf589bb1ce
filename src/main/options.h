// The options screen, from the main menu and the pause screen: display
// mode, music and sound volumes, the performance overlay and the key of
// every action. Left and Right change a value, Confirm (or Z) chooses a
// row, Back leaves; leaving writes what changed to config.ini.
#pragma once

namespace vh {

enum OptionsRow : int {
    OptionsRow_display,
    OptionsRow_music,
    OptionsRow_sound,
    OptionsRow_overlay,
    OptionsRow_firstKey,  // one row per action, in the order of Action
    OptionsRow_reset = OptionsRow_firstKey + 16,
    OptionsRow_back,
    OptionsRow_count
};

struct Options {
    bool open;
    int row;
    bool capturing;    // waiting for the new key of the row's action
    bool waitRelease;  // after a capture: nothing acts until every key is up
    bool changed;      // something to write to config.ini when leaving
    bool held[512];    // keys down in the frame before, while capturing
};
extern Options options;

void optionsOpen();
// Leaves the screen (writing config.ini when something changed).
void optionsClose();
// One frame of the screen; options.open turns false when it is left.
void optionsUpdate();
// The panel over whatever the caller drew behind it.
void optionsDraw();

}  // namespace vh
