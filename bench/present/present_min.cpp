// The least a program can do to show the game's canvas: the game's window,
// renderer and canvas (made by the same functions the game calls), the
// canvas cleared and presented at the game's frame rate, nothing else.
//
//   varnholde_present_min [displayMode] [seconds]
//
// The display mode is as in config.ini (1, the default, when absent); the
// window is made by the game's own function for it. Without seconds it runs
// until the window is closed or SIGTERM arrives. It prints, as the game does,
// when its first frame was presented, and at the end the frames per second
// and what the canvas clear and the present cost per frame.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/window.h"

namespace {

constexpr int kCanvasWidth = 426;
constexpr int kCanvasHeight = 240;
constexpr uint32_t kFrameMs = 16;

// Processor time of this thread, in microseconds: what a step costs, apart
// from the time it waits (for the X server, say).
double cpuUs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

[[noreturn]] void fail() {
    fprintf(stderr, "error: (SDL) %s\n", SDL_GetError());
    exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int displayMode = argc > 1 ? atoi(argv[1]) : 1;
    const double seconds = argc > 2 ? atof(argv[2]) : 0.0;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail();
    SDL_Window* window = vh::platformCreateWindow(displayMode);
    if (!window) fail();
    SDL_Renderer* renderer = vh::platformCreateRenderer(window);
    if (!renderer) fail();
    SDL_Texture* canvas = vh::platformCreateCanvas(renderer, kCanvasWidth, kCanvasHeight);
    if (!canvas) fail();
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    fprintf(stderr, "info: renderer %s\n", info.name);

    const double perMs = SDL_GetPerformanceFrequency() / 1000.0;
    uint64_t clearTicks = 0;
    uint64_t presentTicks = 0;
    double clearCpu = 0;
    double presentCpu = 0;
    long frames = 0;
    uint32_t lastFrameStart = SDL_GetTicks();
    const auto loopStart = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        // Paced as the game's loop is: the frame waits until 16 ms have passed.
        uint32_t now = SDL_GetTicks();
        if (now - lastFrameStart < kFrameMs) SDL_Delay(kFrameMs - (now - lastFrameStart));
        lastFrameStart = SDL_GetTicks();

        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }

        // The clear is timed up to the point the renderer has done it: the
        // software renderer queues it until the canvas is copied out.
        double c0 = cpuUs();
        uint64_t t0 = SDL_GetPerformanceCounter();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_SetRenderTarget(renderer, canvas);
        SDL_RenderClear(renderer);
        SDL_RenderFlush(renderer);
        uint64_t t1 = SDL_GetPerformanceCounter();
        double c1 = cpuUs();
        vh::platformPresentCanvas(renderer, canvas);
        uint64_t t2 = SDL_GetPerformanceCounter();
        double c2 = cpuUs();
        clearTicks += t1 - t0;
        presentTicks += t2 - t1;
        clearCpu += c1 - c0;
        presentCpu += c2 - c1;
        frames += 1;

        if (frames == 1) fprintf(stderr, "info: First frame shown %.0f ms after start\n", vh::platformMsSinceStart());
        if (seconds > 0 && msSince(loopStart) >= seconds * 1000) running = false;
    }
    const double loopMs = msSince(loopStart);
    fprintf(stderr,
            "info: %ld frames, %.1f per second; per frame, canvas clear %.1f us (processor %.1f us), present %.1f us "
            "(processor %.1f us)\n",
            frames, frames * 1000.0 / loopMs, clearTicks * 1000.0 / perMs / frames, clearCpu / frames,
            presentTicks * 1000.0 / perMs / frames, presentCpu / frames);

    SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
