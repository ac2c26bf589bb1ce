#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
    // No OpenGL: the window is drawn by the software renderer, and loading a
    // GL driver for it would only slow the start.
    const Uint32 windowed = SDL_WINDOW_ALLOW_HIGHDPI;
    int w = 0;
    int h = 0;
#ifdef __EMSCRIPTEN__
    // In a page the canvas is the window, at twice the game's pixels, and
    // the page sizes what shows of it; full screen waits for the player.
    displayMode = 1;
#endif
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

SDL_Renderer* platformCreateRenderer(SDL_Window* window) {
    // The canvas is small and drawn on the processor anyway; the software
    // renderer scales it into the window's own pixels, which go to the
    // display as they are (X11 shared memory), with no GL context, no
    // texture upload and no GL driver to load. A hint set before the start
    // (SDL_RENDER_DRIVER=opengl) still picks another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Pixels stay crisp squares at every scale.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Texture* platformCreateCanvas(SDL_Renderer* renderer, int w, int h) {
    // In the window's own pixel format, and copied over it without blending,
    // the canvas is stretched into the window by SDL's plain row copy rather
    // than a blit that converts and blends every pixel. Its pixels come out
    // the same: every frame starts from an opaque clear, and the canvas's
    // alpha is never shown.
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) format = SDL_GetWindowPixelFormat(window);
    if (SDL_PIXELTYPE(format) != SDL_PIXELTYPE_PACKED32 || SDL_BYTESPERPIXEL(format) != 4) {
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    SDL_Texture* canvas = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
    return canvas;
}

void platformPresentCanvas(SDL_Renderer* renderer, SDL_Texture* canvas) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

double platformMsSinceStart() {
#ifdef __EMSCRIPTEN__
    // In a browser the start is the page's: its clock counts from the
    // moment the page began to load.
    return emscripten_get_now();
#else
    // The kernel's start of the process counts in clock ticks since boot;
    // its 22nd field follows the command name, which may hold spaces.
    char text[1024];
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    const char* p = strrchr(text, ')');
    unsigned long long startTicks = 0;
    // Fields 3 to 21 are skipped, the 22nd read.
    if (!p || sscanf(p + 2, "%*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu",
                     &startTicks) != 1) {
        return -1;
    }
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerMs = sysconf(_SC_CLK_TCK) / 1000.0;
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startTicks / ticksPerMs;
#endif
}

bool platformFullScreen(SDL_Window* window) {
#ifdef __EMSCRIPTEN__
    (void)window;
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
#else
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
#endif
}

void platformApplyDisplayMode(SDL_Window* window, int displayMode) {
    if (!window) return;
#ifdef __EMSCRIPTEN__
    // In a page: the browser's full screen, or the page. The canvas keeps
    // its pixels and the page scales it (web/index.html); the browser lets
    // a page go full screen only just after a key the player pressed.
    if (displayMode == 5) {
        EM_ASM({
            var page = document.documentElement;
            if (!document.fullscreenElement && page.requestFullscreen) page.requestFullscreen().catch(function () {});
        });
    } else {
        EM_ASM({
            if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
        });
    }
    return;
#endif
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
