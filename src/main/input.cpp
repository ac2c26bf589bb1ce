/*
 * Turns the keyboard and one game controller into per-frame action flags with press and release
 * edges, and feeds SDL text events into a borrowed character buffer. inputHandleEvent takes SDL's
 * events: controller hot-plugging, typed text, and Backspace, Ctrl+C and Ctrl+V. inputUpdate must
 * run once per frame before actionPressed, actionReleased or actionDown are asked. It moves
 * current into previous and rebuilds current from actionKeys and kControllerBindings. Text goes
 * only into the buffer lent between inputTextBegin and inputTextEnd, whose pointer and capacity
 * textAppend and textBackspace share through inputState.
 */
#include "main/input.h"

#include <SDL.h>

#include <cstring>

#include "main/log.h"

namespace vh {

InputState inputState;

// In the order of Action.
const int kDefaultActionKeys[Action_count] = {
    SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE,
    SDL_SCANCODE_C,      SDL_SCANCODE_X,      SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB,
    // The weapon's skills, on the number keys above the letters.
    SDL_SCANCODE_1,      SDL_SCANCODE_2,      SDL_SCANCODE_3,  SDL_SCANCODE_GRAVE,
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
};
// Starts equal to kDefaultActionKeys, entry for entry; the two lists are written out separately,
// so changing only one makes the starting keys differ from the defaults.
int actionKeys[Action_count] = {
    SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE,
    SDL_SCANCODE_C,      SDL_SCANCODE_X,      SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB,
    SDL_SCANCODE_1,      SDL_SCANCODE_2,      SDL_SCANCODE_3,  SDL_SCANCODE_GRAVE,
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
};

namespace {

// Indexed by Action, so the order must follow the enum just as both key lists do.
constexpr const char* kActionConfigNames[Action_count] = {
    "confirm", "back",   "interact", "roll",    "inventory", "attack", "pause", "throwAway",
    "skill1",  "skill2", "skill3",   "console", "left",      "right",  "up",    "down",
};
constexpr const char* kActionTitles[Action_count] = {
    "Confirm", "Back",    "Interact", "Dodge roll", "Inventory", "Attack",     "Pause", "Throw away",
    "Skill 1", "Skill 2", "Skill 3",  "Console",    "Walk left", "Walk right", "Walk up", "Walk down",
};

// SDL calls the key ";", which config.ini would read as a comment.
constexpr const char* kSemicolonName = "Semicolon";

}  // namespace

const char* actionConfigName(Action a) { return a >= 0 && a < Action_count ? kActionConfigNames[a] : ""; }
const char* actionTitle(Action a) { return a >= 0 && a < Action_count ? kActionTitles[a] : ""; }

const char* keyName(int scancode) {
    if (scancode == SDL_SCANCODE_SEMICOLON) return kSemicolonName;
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

// The Semicolon match ignores case; an empty name gives 0, as does any name SDL does not know.
int keyFromName(const char* name) {
    if (SDL_strcasecmp(name, kSemicolonName) == 0) return SDL_SCANCODE_SEMICOLON;
    return name[0] == '\0' ? 0 : SDL_GetScancodeFromName(name);
}

// Swaps rather than duplicates: with attack on X and roll on Space, binding roll to X moves attack
// to Space.
void actionBind(Action a, int scancode) {
    if (a < 0 || a >= Action_count) return;
    int old = actionKeys[a];
    for (int other = 0; other < Action_count; ++other) {
        if (other != a && actionKeys[other] == scancode) actionKeys[other] = old;
    }
    actionKeys[a] = scancode;
}

namespace {

struct Binding {
    Action action;
    int key;  // SDL scancode or SDL game-controller button
};

// Some buttons feed two actions: B is back and interact, and each d-pad direction both walks and
// fires a skill or opens the console. The static_assert checks only the count, not that each
// action appears once.
constexpr Binding kControllerBindings[] = {
    {Action_confirm, SDL_CONTROLLER_BUTTON_A},
    {Action_back, SDL_CONTROLLER_BUTTON_B},
    {Action_interact, SDL_CONTROLLER_BUTTON_B},
    {Action_roll, SDL_CONTROLLER_BUTTON_A},
    {Action_inventory, SDL_CONTROLLER_BUTTON_Y},
    {Action_attack, SDL_CONTROLLER_BUTTON_X},
    {Action_pause, SDL_CONTROLLER_BUTTON_START},
    {Action_spare, SDL_CONTROLLER_BUTTON_BACK},
    {Action_attack1, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {Action_attack2, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {Action_attack3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {Action_console, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {Action_left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {Action_right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {Action_up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {Action_down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
};
static_assert(sizeof kControllerBindings / sizeof kControllerBindings[0] == Action_count);

bool validAction(Action a) { return a >= 0 && a < Action_count; }

// Appends text to the lent buffer, cut to the room left; the terminating
// zero always stays.
void textAppend(const char* text) {
    char* target = inputState.textTarget;
    int capacity = inputState.textCapacity;
    if (!target || capacity <= 0) return;
    // Bounded by capacity - 1, so a buffer with no zero in that range counts as full and the write
    // of the zero stays inside the capacity. Example: capacity 8 with "abc" gives used 3 and room
    // 4, so "hello" adds "hell".
    size_t used = strnlen(target, static_cast<size_t>(capacity - 1));
    size_t room = static_cast<size_t>(capacity - 1) - used;
    size_t n = strnlen(text, room);
    memcpy(target + used, text, n);
    target[used + n] = '\0';
}

// Removes the last character, counting UTF-8: continuation bytes (10xxxxxx)
// go together with the byte that leads them.
void textBackspace() {
    char* target = inputState.textTarget;
    if (!target || inputState.textCapacity <= 0) return;
    size_t len = strnlen(target, static_cast<size_t>(inputState.textCapacity - 1));
    // For "é" (C3 A9) the first pass removes A9, a continuation byte, and the loop goes on; the
    // second removes C3 and stops. An empty line is left unchanged.
    while (len > 0) {
        len -= 1;
        unsigned char removed = static_cast<unsigned char>(target[len]);
        target[len] = '\0';
        if ((removed & 0xC0) != 0x80) break;
    }
}

void handleKeyDown(const SDL_KeyboardEvent& key) {
    // Keys matter here only while the console line is lent; Ctrl+C copies the whole line, and
    // Ctrl+V appends the clipboard through the 1024-byte stack buffer, cut again by textAppend.
    if (!inputState.textTarget) return;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (key.keysym.sym == SDLK_BACKSPACE) {
        textBackspace();
    } else if (ctrl && key.keysym.sym == SDLK_c) {
        platform.clipboardSet(inputState.textTarget);
    } else if (ctrl && key.keysym.sym == SDLK_v) {
        char pasted[1024];
        platform.clipboardGet(pasted, sizeof pasted);
        textAppend(pasted);
    }
}

}  // namespace

void inputHandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            handleKeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            // Ctrl+C and Ctrl+V are handled as keys; their letters are not typed.
            if (inputState.textTarget && !platform.ctrlHeld()) textAppend(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Only the first controller is opened; others added while it is open are ignored, even
            // after it is removed.
            if (!inputState.openController) {
                inputState.openController = platform.controllerOpen(event.cdevice.which);
                inputState.openControllerId = platform.controllerId(inputState.openController);
                logInfo("Controller connected");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Compared by id, so removing some other pad leaves the open one working.
            if (inputState.openController && event.cdevice.which == inputState.openControllerId) {
                platform.controllerClose(inputState.openController);
                inputState.openController = nullptr;
                logInfo("Controller disconnected");
            }
            break;
        default:
            break;
    }
}

void inputUpdate() {
    memcpy(inputState.previous, inputState.current, sizeof inputState.current);
    memset(inputState.current, 0, sizeof inputState.current);
    for (int a = 0; a < Action_count; ++a) {
        // The flag turns false only when a key is held; in a frame with nothing held it keeps its
        // last value.
        if (platform.keyDown(actionKeys[a])) {
            inputState.current[a] = true;
            inputState.lastInputFromController = false;
        }
    }
    if (inputState.openController) {
        // With both devices in one frame, the controller wins the flag.
        for (const Binding& b : kControllerBindings) {
            if (platform.controllerButton(inputState.openController, b.key)) {
                inputState.current[b.action] = true;
                inputState.lastInputFromController = true;
            }
        }
    }
    // An ignored release has happened by the time a frame starts with the
    // action up.
    for (int a = 0; a < Action_count; ++a) {
        if (!inputState.previous[a]) inputState.releaseIgnored[a] = false;
    }
}

bool actionPressed(Action a) {
    // True only in the first frame the action is held.
    return validAction(a) && inputState.current[a] && !inputState.previous[a];
}

bool actionReleased(Action a) {
    // True only in the first frame after the last one held, and never for a release that was
    // ignored.
    return validAction(a) && !inputState.current[a] && inputState.previous[a] && !inputState.releaseIgnored[a];
}

void inputIgnoreHeldReleases() {
    // Example: pausing with Escape held marks both back and pause, so letting go of Escape does
    // not close the pause screen at once.
    for (int a = 0; a < Action_count; ++a) inputState.releaseIgnored[a] = inputState.current[a];
}

bool actionDown(Action a) { return validAction(a) && inputState.current[a]; }

void inputTextBegin(char* buffer, int capacity) {
    // The buffer must stay valid until inputTextEnd; capacity counts its terminating zero.
    inputState.textTarget = buffer;
    inputState.textCapacity = capacity;
    platform.textInputStart();
}

void inputTextEnd() {
    inputState.textTarget = nullptr;
    inputState.textCapacity = 0;
    platform.textInputStop();
}

}  // namespace vh
