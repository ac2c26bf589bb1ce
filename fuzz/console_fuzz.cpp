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

#include "fuzz_game.h"
#include "main/app.h"
#include "rpg/gameui.h"

namespace {

constexpr int kMaxLines = 24;
constexpr int kFramesAfter = 40;

// A key pressed for a frame, drawn (the console with what the line did),
// and let go in a frame that is not: drawing is most of a frame's cost.
void tap(int key) {
    vh::fuzz::fuzzGame().frame({key});
    vh::fuzz::fuzzGame().step();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    fuzz::fuzzNewGame();
    test::HeadlessGame& game = fuzz::fuzzGame();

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
        if (!line.empty()) game.type(line.c_str());
        tap(n % 5 == 4 ? SDL_SCANCODE_UP : SDL_SCANCODE_RETURN);
    }
    if (gameUi.state == GameState_console) tap(SDL_SCANCODE_ESCAPE);
    fuzz::fuzzRoute(game, kFramesAfter);
    return 0;
}
