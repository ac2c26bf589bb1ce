#include "session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "main/log.h"
#include "platform/platform.h"
#include "rpg/gameui.h"

namespace vh::replay {

Session session;

namespace {

// The default keyboard keys of the sixteen actions, in action order: the
// game reads the keyboard, so each held action holds its key. Back and
// pause share Escape, so holding either holds both.
constexpr int kActionKeys[Action_count] = {
    SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_Z,      SDL_SCANCODE_SPACE,
    SDL_SCANCODE_C,      SDL_SCANCODE_X,      SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB,
    SDL_SCANCODE_1,      SDL_SCANCODE_2,      SDL_SCANCODE_3,      SDL_SCANCODE_GRAVE,
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,
};

SDL_Surface* surface;
uint32_t paceStart;

uint32_t ticks() { return session.clock; }
// The clock only moves between frames, so a wait asked for has passed.
void delay(uint32_t ms) { session.clock += ms; }
bool keyDown(int scancode) {
    for (int a = 0; a < Action_count; ++a) {
        if ((session.held & (1u << a)) && kActionKeys[a] == scancode) return true;
    }
    return false;
}
bool ctrlHeld() { return false; }
ControllerHandle controllerOpen(int) { return nullptr; }
void controllerClose(ControllerHandle) {}
int controllerId(ControllerHandle) { return -1; }
bool controllerButton(ControllerHandle, int) { return false; }
int controllerAxis(ControllerHandle, int) { return 0; }
void clipboardSet(const char*) {}
void clipboardGet(char* out, int size) {
    if (size > 0) out[0] = '\0';
}
void textInputStart() {}
void textInputStop() {}

void countProblems(int level, const char*, void*) {
    if (level <= LogLevel_warn) session.warnings += 1;
}

}  // namespace

bool sessionStart(bool fullPicture) {
    // No window and no sound card: the dummy drivers, unless the caller
    // chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "(SDL) %s\n", SDL_GetError());
        return false;
    }
    session = Session{};
    platform = PlatformApi{ticks,           delay,          keyDown,          ctrlHeld,       controllerOpen,
                           controllerClose, controllerId,   controllerButton, controllerAxis, clipboardSet,
                           clipboardGet,    textInputStart, textInputStop};
    // The defaults, whatever config.ini says: a replay must not depend on
    // the machine it runs on.
    config = Config{};
    config.showPerf = false;
    logThreshold = LogLevel_warn;
    logSetListener(countProblems, nullptr);
    inputState = InputState{};

    // Nothing in the game reads its own picture back, so by default it is
    // drawn into a canvas and a window of one pixel: every drawing call still
    // runs, with everything it does besides filling pixels, at a fraction of
    // the cost (the whole demo in under a second instead of about ten).
    int w = fullPicture ? kCanvasWidth : 1, h = fullPicture ? kCanvasHeight : 1;
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    app = App{};
    app.renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!app.renderer) {
        fprintf(stderr, "(SDL) %s\n", SDL_GetError());
        return false;
    }
    app.canvas = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    app.running = true;
    app._nextState2 = MainState_loading;
    paceStart = SDL_GetTicks();
    return true;
}

bool sessionFrame(ActionMask held, bool paced) {
    if (paced) {
        while (SDL_GetTicks() - paceStart < kFrameMs) SDL_Delay(1);
        paceStart = SDL_GetTicks();
    }
    session.held = held;
    session.clock = app.lastFrameStart + kFrameMs;
    bool running = appFrame();
    session.frame += 1;
    if (app._state2 == MainState_game && gameUi.state == GameState_endDemo) session.endDemoReached = true;
    return running;
}

bool sessionSavePicture(const char* path) {
    if (!surface || SDL_SaveBMP(surface, path) != 0) {
        fprintf(stderr, "(SDL) %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void sessionStop() {
    logSetListener(nullptr, nullptr);
    if (app.canvas) SDL_DestroyTexture(app.canvas);
    if (app.renderer) SDL_DestroyRenderer(app.renderer);
    if (surface) SDL_FreeSurface(surface);
    app.canvas = nullptr;
    app.renderer = nullptr;
    surface = nullptr;
    SDL_Quit();
}

}  // namespace vh::replay
