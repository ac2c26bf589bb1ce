// Input actions: the keyboard and one game controller turned into sixteen
// action flags per frame, with press and release edges, plus controller
// hot-plugging and the console's text entry.
#pragma once

#include "platform/platform.h"

union SDL_Event;

namespace vh {

enum Action : int {
    Action_confirm,
    Action_back,
    Action_interact,
    Action_roll,
    Action_inventory,
    Action_attack,
    Action_pause,
    Action_spare,
    Action_attack1,
    Action_attack2,
    Action_attack3,
    Action_console,
    Action_left,
    Action_right,
    Action_up,
    Action_down,
    Action_count
};

struct InputState {
    bool current[Action_count];   // held in this frame
    bool previous[Action_count];  // held in the previous frame
    bool lastInputFromController;
    ControllerHandle openController;  // the one open controller, or null
    int openControllerId;
    // Held when a window opened: the release of that press is not seen, so
    // the press that opened a window cannot close it (on a pad B is both
    // interact and back).
    bool releaseIgnored[Action_count];
    char* textTarget;  // the console line while the console is open, else null
    int textCapacity;  // bytes in textTarget, its terminating zero included
};
extern InputState inputState;

void inputHandleEvent(const SDL_Event& event);
void inputUpdate();

bool actionPressed(Action a);
bool actionReleased(Action a);
bool actionDown(Action a);
// Every action held now ends its press unseen: its release is no edge.
void inputIgnoreHeldReleases();

// The console lends its line while it is open (text input on), and takes it
// back when it closes (text input off).
void inputTextBegin(char* buffer, int capacity);
void inputTextEnd();

}  // namespace vh
