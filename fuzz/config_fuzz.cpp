// config.ini, any bytes: read at start like the real program does, then the
// window size its display mode asks for, and a few frames of a game with
// what it switched on: the collision shapes, the navigation grid, the frame
// timings, the log level, and the stick dead zones under a tilted stick.
#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "fuzz_game.h"
#include "main/config.h"
#include "main/log.h"
#include "platform/window.h"
#include "support/scripted_platform.h"

namespace {

constexpr int kFrames = 16;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    FILE* f = fopen("config.ini", "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    loadConfig();
    int w = 0;
    int h = 0;
    displayModeSize(config.displayMode, &w, &h);

    fuzz::fuzzNewGame();
    // A pad plugged in, its stick pushed part of the way.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    SDL_PushEvent(&added);
    test::scripted.axes[0] = static_cast<int>(size * 977 % 65536) - 32768;
    test::scripted.axes[1] = static_cast<int>(size * 131 % 65536) - 32768;
    test::HeadlessGame& game = fuzz::fuzzGame();
    // Every other frame drawn, with the views switched on.
    for (int i = 0; i < kFrames; ++i) {
        test::scripted.buttons = i % 6 == 0 ? std::set<int>{SDL_CONTROLLER_BUTTON_X} : std::set<int>{};
        if (i % 2 == 0) {
            game.frame();
        } else {
            game.step();
        }
    }
    test::scripted.buttons.clear();
    test::scripted.axes[0] = test::scripted.axes[1] = 0;
    config = Config{};
    config.showPerf = false;
    logThreshold = LogLevel_error;
    return 0;
}
