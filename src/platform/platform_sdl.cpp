/*
 * Implements the PlatformApi on SDL, each function forwarding to SDL and answering a null
 * controller handle with a neutral result (false, 0, -1 or nothing done). platformSdl bundles
 * them, and `platform` starts as that bundle, so the game reaches SDL through it until another is
 * installed.
 */
#include <SDL.h>

#include <cstring>

#include "platform/platform.h"

namespace vh {

namespace {

uint32_t sdlTicks() { return SDL_GetTicks(); }
void sdlDelay(uint32_t ms) { SDL_Delay(ms); }

bool sdlKeyDown(int scancode) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // SDL's state array holds count entries, so a scancode outside 0..count-1 reads as not down
    // instead of reading past the array.
    return scancode >= 0 && scancode < count && keys[scancode];
}

bool sdlCtrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

ControllerHandle sdlControllerOpen(int deviceIndex) { return SDL_GameControllerOpen(deviceIndex); }

void sdlControllerClose(ControllerHandle c) {
    if (c) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

int sdlControllerId(ControllerHandle c) {
    if (!c) return -1;
    SDL_Joystick* joy = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(c));
    // Both a null handle and one without a joystick answer -1.
    return joy ? SDL_JoystickInstanceID(joy) : -1;
}

bool sdlControllerButton(ControllerHandle c, int button) {
    return c && SDL_GameControllerGetButton(static_cast<SDL_GameController*>(c),
                                            static_cast<SDL_GameControllerButton>(button));
}

int sdlControllerAxis(ControllerHandle c, int axis) {
    if (!c) return 0;
    return SDL_GameControllerGetAxis(static_cast<SDL_GameController*>(c),
                                     static_cast<SDL_GameControllerAxis>(axis));
}

void sdlClipboardSet(const char* text) { SDL_SetClipboardText(text); }

void sdlClipboardGet(char* out, int size) {
    if (size <= 0) return;
    out[0] = '\0';
    char* text = SDL_GetClipboardText();  // never null; "" on failure
    if (!text) return;
    // strnlen stops at size - 1: with size 8 and "clipboard", n is 7 and out holds "clipboa".
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    memcpy(out, text, n);
    out[n] = '\0';
    SDL_free(text);
}

void sdlTextInputStart() { SDL_StartTextInput(); }
void sdlTextInputStop() { SDL_StopTextInput(); }

}  // namespace

PlatformApi platformSdl() {
    // Filled by position, so this order must match PlatformApi's members.
    return PlatformApi{sdlTicks,          sdlDelay,         sdlKeyDown,        sdlCtrlHeld,
                       sdlControllerOpen, sdlControllerClose, sdlControllerId, sdlControllerButton,
                       sdlControllerAxis, sdlClipboardSet,  sdlClipboardGet,   sdlTextInputStart,
                       sdlTextInputStop};
}

PlatformApi platform = platformSdl();

}  // namespace vh
