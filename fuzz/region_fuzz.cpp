// The region's own INI file (its mode, and whatever it includes), any
// bytes: a new game reads it with the room's map, draws and plays a few
// dozen frames. Every mode's tileset is present, so no input may end the
// game.
#include <cstdint>
#include <string>

#include "fuzz_game.h"
#include "sim/world_step.h"
#include "main/app.h"
#include "rpg/gameui.h"
#include "world/region.h"

namespace {

constexpr int kFrames = 40;
vh::test::HeadlessGame* game = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzTree();
    vh::fuzz::fuzzForget();
    game = new vh::test::HeadlessGame();
    vh::fuzz::fuzzRoute(*game, 12);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    fuzz::fuzzTree().write("regions/region02.ini", std::string(reinterpret_cast<const char*>(data), size));
    randReset();
    app._state2 = MainState_game;
    app._nextState2 = MainState_invalid;
    gameUiEnter();
    gameStart();
    fuzz::fuzzRoute(*game, kFrames);
    return 0;
}
