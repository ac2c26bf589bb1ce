#include "platform/window.h"

#include <SDL.h>

namespace vh {

namespace {
constexpr int kCanvasW = 426;
constexpr int kCanvasH = 240;
}  // namespace

void displayModeSize(int displayMode, int* w, int* h) {
    int scale = 2;
    if (displayMode >= 0 && displayMode <= 3) scale = displayMode + 1;
    if (displayMode == 4 || displayMode == 5) scale = 0;
    *w = kCanvasW * scale;
    *h = kCanvasH * scale;
}

SDL_Window* platformCreateWindow(int displayMode) {
    const Uint32 windowed = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    int w = 0;
    int h = 0;
    displayModeSize(displayMode, &w, &h);
    SDL_Window* window = nullptr;
    if (displayMode == 4) {
        window = SDL_CreateWindow("Varnholde", 0, 0, w, h, windowed | SDL_WINDOW_BORDERLESS);
        if (window) {
            SDL_DisplayMode mode;
            int display = SDL_GetWindowDisplayIndex(window);
            if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
                SDL_SetWindowSize(window, mode.w, mode.h);
            }
        }
    } else if (displayMode == 5) {
        window = SDL_CreateWindow("Varnholde", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | windowed);
        if (window) SDL_ShowCursor(SDL_DISABLE);
    } else {
        window = SDL_CreateWindow("Varnholde", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  windowed);
    }
    return window;
}

void platformApplyDisplayMode(SDL_Window* window, int displayMode) {
    if (!window) return;
    int w = 0;
    int h = 0;
    displayModeSize(displayMode, &w, &h);
    if (displayMode == 5) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_ShowCursor(SDL_ENABLE);
    if (displayMode == 4) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
            SDL_SetWindowSize(window, mode.w, mode.h);
            SDL_SetWindowPosition(window, 0, 0);
        }
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace vh
