// Loading: every data file of the shipped game and its map, as the loading
// screen and the first game do, from files in the page cache. Fonts, images
// and sounds are read and decoded as the game does; the textures one round
// made are released before the next, which the game itself never does.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "audio/audio.h"
#include "data/ini.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/dataload.h"
#include "main/log.h"
#include "rpg/game_state.h"
#include "rpg/gameui.h"
#include "scene.h"
#include "world/region.h"

namespace {

// What one round made that the next would otherwise pile up on.
void releaseTextures() {
    for (int i = 0; i < vh::spriteImages.count; ++i) SDL_DestroyTexture(vh::spriteImages.entries[i].texture);
    SDL_DestroyTexture(vh::fontAtlas);
    SDL_DestroyTexture(vh::region.tileset);
    vh::dataForget();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first load: every data file in its order, then the map the way a new
// game reads it, with no file read before (what the round before read and
// decoded is dropped). The music goes on decoding on its own thread after
// the load returns; music_ready_ms is the time from the start of the load
// until the last piece is ready, waited for outside the timing.
void BM_LoadShippedDataAndMap(benchmark::State& state) {
    vh::bench::sceneLoad();
    vh::audioWaitDecoded();
    releaseTextures();
    vh::audioForgetFiles();
    double ready = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        vh::dataLoadAll();
        vh::gameStateReset();
        vh::regionLoad(2);
        benchmark::DoNotOptimize(vh::region.width);
        state.PauseTiming();
        vh::audioWaitDecoded();
        ready += msSince(start);
        releaseTextures();
        vh::audioForgetFiles();
        state.ResumeTiming();
    }
    state.counters["music_ready_ms"] = benchmark::Counter(ready, benchmark::Counter::kAvgIterations);
    vh::dataLoadAll();
    vh::audioWaitDecoded();
}
BENCHMARK(BM_LoadShippedDataAndMap)->Unit(benchmark::kMillisecond);

// A reload: the same, with every sound and piece of music read and decoded
// by the load before and unchanged since, as when F5 is pressed or a data
// file other than a sound is saved.
void BM_ReloadShippedDataAndMap(benchmark::State& state) {
    vh::bench::sceneLoad();
    vh::audioWaitDecoded();
    releaseTextures();
    int decoded = vh::audioFilesDecoded();
    for (auto _ : state) {
        vh::dataLoadAll();
        vh::gameStateReset();
        vh::regionLoad(2);
        benchmark::DoNotOptimize(vh::region.width);
        state.PauseTiming();
        releaseTextures();
        state.ResumeTiming();
    }
    if (vh::audioFilesDecoded() != decoded) state.SkipWithError("a reload decoded files that did not change");
    vh::dataLoadAll();
}
BENCHMARK(BM_ReloadShippedDataAndMap)->Unit(benchmark::kMillisecond);

// The map alone, on loaded data: what every new game reads.
void BM_LoadMap(benchmark::State& state) {
    vh::bench::sceneLoad();
    for (auto _ : state) {
        vh::gameStateReset();
        vh::regionLoad(2);
        benchmark::DoNotOptimize(vh::region.width);
    }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

// Entering a game from the menu: the new game and its first frame.
void BM_EnterGame(benchmark::State& state) {
    vh::bench::sceneLoad();
    for (auto _ : state) {
        vh::bench::sceneShipped();
        vh::bench::sceneClear();
        vh::bench::sceneFrame();
    }
}
BENCHMARK(BM_EnterGame)->Unit(benchmark::kMillisecond);

// The INI reader over every shipped data file, each read into an empty store.
void BM_IniLoadShippedFiles(benchmark::State& state) {
    vh::bench::sceneLoad();
    static const char* const files[] = {
        "assets/sprites.ini",    "assets/animations.ini", "assets/bfonts.ini",     "assets/music.ini",
        "assets/sounds.ini",     "assets/particles.ini",  "assets/attacks.ini",    "assets/statusfx.ini",
        "assets/itemtypes.ini",  "assets/items.ini",      "assets/loottables.ini", "assets/recipes.ini",
        "assets/prefabs.ini",    "assets/villagers.ini",  "assets/quest_objs.ini", "assets/quests.ini",
        "assets/dlgconvos.ini",  "assets/dlgtrigger.ini", "assets/regions/region02.ini",
    };
    int saved = vh::logThreshold;
    vh::logThreshold = vh::LogLevel_error;
    for (auto _ : state) {
        for (const char* f : files) {
            vh::iniLoad(f);
            benchmark::DoNotOptimize(vh::iniStore.propertyCount);
            vh::iniClear();
        }
    }
    vh::logThreshold = saved;
}
BENCHMARK(BM_IniLoadShippedFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
