// Loading: every data file of the shipped game and its map, as the loading
// screen and the first game do, from files in the page cache. Fonts, images
// and sounds are read and decoded as the game does; the textures one round
// made are released before the next, which the game itself never does.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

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

// Every data file in its order, then the map the way a new game reads it.
void BM_LoadShippedDataAndMap(benchmark::State& state) {
    vh::bench::sceneLoad();
    releaseTextures();
    for (auto _ : state) {
        vh::dataLoadAll();
        vh::gameStateReset();
        vh::regionLoad(2);
        benchmark::DoNotOptimize(vh::region.width);
        state.PauseTiming();
        releaseTextures();
        state.ResumeTiming();
    }
    vh::dataLoadAll();
}
BENCHMARK(BM_LoadShippedDataAndMap)->Unit(benchmark::kMillisecond);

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
