#include "main/app.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "audio/audio.h"
#include "main/dataload.h"
#include "entity/query.h"
#include "gfx/gamescreen.h"
#include "gfx/sprite.h"
#include "main/check.h"
#include "main/config.h"
#include "main/input.h"
#include "main/log.h"
#include "main/menu.h"
#include "main/perf.h"
#include "main/problems.h"
#include "main/reload.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "rpg/gameui.h"
#include "rpg/save.h"
#include "world/region.h"

namespace vh {

App app;

namespace {

// From the start to the main menu's first frame, frames follow each other
// at once: nothing on the loading screen moves with time, and the menu
// shows as soon as the data is in.
bool starting = false;

// The loading bar; the outline's top sits near the bottom of the canvas.
constexpr int kLoadingBarX = 10;
constexpr int kLoadingBarY = 218;

void setColor(Uint8 r, Uint8 g, Uint8 b) { SDL_SetRenderDrawColor(app.renderer, r, g, b, 255); }

[[noreturn]] void fatalSdl() {
    logError("(SDL) %s", SDL_GetError());
    exit(1);
}

void loaderRunStep(int step) {
    switch (step) {
        case 0:
            audioNotice(config.disableAudio);
            audioOpen();
            break;
        case 1:
            break;  // only costs a frame
        case 2:
            dataLoadAll();
            regionPrepare(2);
            dataFilesNoted();
            // The checker reads all the data again in a process of its own:
            // it starts once the first frame after loading is shown, so as
            // not to share the machine with the start.
            problemsBegin({}, false);
            // The frame runs as long as loading takes; a quit asked for
            // meanwhile (a window closed, SIGTERM) ends the loop with this
            // frame instead of waiting for the next one to notice it.
            SDL_PumpEvents();
            if (SDL_HasEvent(SDL_QUIT)) app.running = false;
            break;
        default:
            break;
    }
}

void loadingUpdate() {
    if (app.loaderStep < kLoaderSteps) {
        loaderRunStep(app.loaderStep);
        app.loaderStep += 1;
    } else {
        setMainState(MainState_menu);
    }
}

void loadingDraw() {
    setColor(255, 255, 255);
    SDL_Rect outline{kLoadingBarX, kLoadingBarY, 132, 12};
    SDL_RenderDrawRect(app.renderer, &outline);
    int fill = static_cast<int>(128 * std::fmod(app.loaderStep / 3.0, 1.0));
    SDL_Rect bar{kLoadingBarX + 2, kLoadingBarY + 2, fill, 8};
    // SDL still touches a column for an empty rectangle, so none is drawn.
    if (fill > 0) SDL_RenderFillRect(app.renderer, &bar);
    setColor(0, 0, 0);
}

void enterState(MainState state) {
    switch (state) {
        case MainState_loading:
            app.loaderStep = 0;
            break;
        case MainState_menu:
            menuReset();
            break;
        case MainState_game:
            // An entry starts a new game, or continues the save the menu chose.
            gameUiEnter();
            if (saveToContinue.empty()) {
                gameStart();
            } else {
                std::string path = saveToContinue;
                saveToContinue.clear();
                SaveProblem problem;
                // The menu checked the file; should it have changed since,
                // a new game starts and the log says why.
                if (!saveLoadFile(path, &problem)) {
                    logWarn("Cannot continue from %s: %s", path.c_str(), problem.message);
                    gameStart();
                }
            }
            dataMapNoted();
            // No map, no world: the reason stays on screen (with the
            // checker's account of it) until the map is fixed and saved.
            if (region.width == 0) {
                problemsBegin({"assets/regions/region02.json: the map cannot be placed, so there is no world to "
                               "play in; the game places it once it is fixed and saved (or at F5)"});
            } else if (findPlayer() <= 0) {
                problemsBegin({"assets/regions/region02.json: the map places no hero (an object of type player, "
                               "read in the mode assets/regions/region02.ini sets), so there is no one to play; "
                               "the game places it again once it is fixed and saved (or at F5)"});
            }
            break;
        default:
            break;
    }
}

void updateState(MainState state) {
    switch (state) {
        case MainState_loading: loadingUpdate(); break;
        case MainState_menu: menuUpdate(); break;
        case MainState_game: _gameUiUpdate(); break;
        default: break;
    }
}

void drawState(MainState state) {
    switch (state) {
        case MainState_loading: loadingDraw(); break;
        case MainState_menu: menuDraw(); break;
        case MainState_game: _gameUiDraw(); break;
        default: break;
    }
}

}  // namespace

void setMainState(MainState state) {
    VH_CHECK(app._nextState2 == MainState_invalid);
    if (state == app._state2) return;
    app._nextState2 = state;
}

void appStart() {
    configKeepInBrowser();
    loadConfig();
    configWritable = true;
    problemsCheckerOn = true;
    saveInit();
    SDL_version linked;
    SDL_GetVersion(&linked);
    logInfo("Varnholde %s on SDL %d.%d.%d", "dev 50.0", linked.major, linked.minor, linked.patch);

    // Audio is opened while loading, apart: without it the game runs silent.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) fatalSdl();
    app.window = platformCreateWindow(config.displayMode);
    if (!app.window) fatalSdl();
    app.renderer = platformCreateRenderer(app.window);
    if (!app.renderer) fatalSdl();

    app.running = true;
    app._nextState2 = MainState_loading;
    app.canvas = platformCreateCanvas(app.renderer, kCanvasWidth, kCanvasHeight);
    if (!app.canvas) fatalSdl();
    app.perfFps = 0;
    app.perfAccumMs = 0;
    app.perfFrames = 0;
    starting = true;
}

bool appFrame() {
    uint32_t now = platform.ticks();
    app.perfTotalMs = static_cast<int>(now - app.lastFrameStart);
    // One sleep for the rest of the frame (a sleep cut short sleeps again);
    // none while the game starts. A page's frames are paced by the page
    // (main.cpp): a sleep there would spin and hold the tab.
#ifdef __EMSCRIPTEN__
    constexpr bool kSleeps = false;
#else
    constexpr bool kSleeps = true;
#endif
    while (kSleeps && !starting && now - app.lastFrameStart < kFrameMs) {
        platform.delay(kFrameMs - (now - app.lastFrameStart));
        now = platform.ticks();
    }
    app.lastFrameStart = now;

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) app.running = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3) config.showPerf = !config.showPerf;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F5 && !event.key.repeat) dataReloadAsk();
        // The problems panel takes the keys pressed while it is open.
        if (problemsShown() && event.type == SDL_KEYDOWN) {
            problemsHandleEvent(event);
            continue;
        }
        inputHandleEvent(event);
    }
    inputUpdate();
    problemsStep();
    dataWatchStep();

    setColor(0, 0, 0);
    SDL_SetRenderTarget(app.renderer, app.canvas);
    SDL_RenderClear(app.renderer);
    setColor(255, 255, 255);

    if (app._nextState2 != MainState_invalid) {
        enterState(app._nextState2);
        app._state2 = app._nextState2;
        app._nextState2 = MainState_invalid;
    }

    uint32_t updateStart = platform.ticks();
    // The game waits while the problems panel is open.
    if (!problemsShown()) updateState(app._state2);
    uint32_t drawStart = platform.ticks();
    drawState(app._state2);
    problemsDraw();
    uint32_t end = platform.ticks();

    app.perfAccumMs += static_cast<int>(end - updateStart);
    app.perfFrames += 1;
    if (app.perfFrames > 100) {
        // Update and draw time only; 0 ms in all of them gives infinity.
        app.perfFps = app.perfFrames * 1000.0 / app.perfAccumMs;
        app.perfAccumMs = 0;
        app.perfFrames = 0;
    }
    // The overlay's font exists once the data is loaded; drawing it earlier
    // would only warn on the first loading frames of every start.
    bool dataLoaded = app._state2 != MainState_loading || app.loaderStep >= kLoaderSteps;
    if (config.showPerf && dataLoaded) {
        perfOverlayDraw(app.perfTotalMs, static_cast<int>(drawStart - updateStart),
                        static_cast<int>(end - drawStart), app.perfFps);
    }

    platformPresentCanvas(app.renderer, app.canvas);
    if (starting && app._state2 != MainState_loading) {
        starting = false;
        if (app._state2 == MainState_menu) logInfo("Main menu shown %.0f ms after start", platformMsSinceStart());
        problemsCheckStart();
    }
    return app.running;
}

void appShutdown() {
    // Closing the window in the middle of a game keeps it.
    if (app._state2 == MainState_game) saveNow();
    problemsStop();
    audioClose();
    imageMasksForget();
    SDL_DestroyRenderer(app.renderer);
    SDL_DestroyWindow(app.window);
    app.renderer = nullptr;
    app.window = nullptr;
    SDL_Quit();
}

}  // namespace vh
