// The application: start-up, the frame loop and the application states.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vh {

enum MainState : int {
    MainState_invalid = 0,  // also "nothing pending"
    MainState_loading = 1,
    MainState_menu = 3,
    MainState_game = 4,
};

// Every frame is drawn into this canvas, then stretched over the window.
constexpr int kCanvasWidth = 426;
constexpr int kCanvasHeight = 240;
// A frame lasts at least this long.
constexpr uint32_t kFrameMs = 16;
constexpr int kLoaderSteps = 3;

struct App {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* canvas;
    bool running;
    MainState _state2;
    MainState _nextState2;
    int loaderStep;
    uint32_t lastFrameStart;
    int perfTotalMs;
    int perfAccumMs;
    unsigned perfFrames;
    double perfFps;
};
extern App app;

// Requests a change of state that takes effect at the start of the next
// frame's update; at most one request per frame.
void setMainState(MainState state);

// Start-up: configuration, banner, SDL, window, renderer, canvas. Platform
// failures end the process with status 1.
void appStart();
// One frame of the loop; false once the loop should end.
bool appFrame();
// Orderly shutdown after the last frame.
void appShutdown();

}  // namespace vh
