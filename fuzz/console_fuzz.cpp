// Lines typed into the debug console of a fresh game, each submitted with
// Return through the interface like a player's, with the history browsed in
// between; then the console closes and the game plays on for a while with
// whatever the commands did (god mode, no-clip, hit points, items, effects,
// quests, variables, a rebuilt world).
//
// Input: lines separated by line feeds, at most 24 of them.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "fuzz_game.h"
#include "sim/world_step.h"
#include "main/app.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "world/region.h"

namespace {

constexpr int kMaxLines = 24;
constexpr int kFramesAfter = 40;

vh::test::HeadlessGame* game = nullptr;

void tap(int key) {
    game->frame({key});
    game->frame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzTree();
    vh::fuzz::fuzzForget();
    game = new vh::test::HeadlessGame();
    // Loading and the menu once; every input starts a new game.
    vh::fuzz::fuzzRoute(*game, 12);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    randReset();
    console = Console{};
    app._state2 = MainState_game;
    app._nextState2 = MainState_invalid;
    gameUiEnter();
    gameStart();
    inputState.textTarget = nullptr;

    // Open the console the way the grave key does.
    tap(SDL_SCANCODE_GRAVE);
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    for (int n = 0; n < kMaxLines && at <= text.size(); ++n) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (gameUi.state != GameState_console || app._nextState2 != MainState_invalid) break;
        // Typed text is C text: it ends at a zero byte.
        if (!line.empty()) game->type(line.c_str());
        tap(n % 5 == 4 ? SDL_SCANCODE_UP : SDL_SCANCODE_RETURN);
    }
    if (gameUi.state == GameState_console) tap(SDL_SCANCODE_ESCAPE);
    fuzz::fuzzRoute(*game, kFramesAfter);
    return 0;
}
