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

// The keyboard key of every action, as SDL scancodes: the defaults until
// config.ini's [Keys] or the options screen change them. One key may feed
// several actions (Escape is both back and pause).
extern int actionKeys[Action_count];
extern const int kDefaultActionKeys[Action_count];
// The action's name in config.ini's [Keys] ("attack") and on the options
// screen ("Attack").
const char* actionConfigName(Action a);
const char* actionTitle(Action a);
// A key's name as config.ini writes it ("X", "Return", "Semicolon"), and the
// key of such a name (SDL's own names too), or 0 when there is none.
const char* keyName(int scancode);
int keyFromName(const char* name);
// The name of the key bound to the action, for hints on the screen.
inline const char* actionKeyName(Action a) { return keyName(actionKeys[a]); }
// Binds the key to the action; an action that had that key gets the
// action's old one instead, so no key ends up doing two things by accident.
void actionBind(Action a, int scancode);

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
