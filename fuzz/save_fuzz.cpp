// A save file, any bytes: read and checked, and when it loads, a game goes
// on from it for a few dozen frames, saved again, and the second save must
// load into the same text (whatever the first one said, the game writes
// only saves it reads back).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_game.h"
#include "rpg/gameui.h"
#include "rpg/save.h"

namespace {

constexpr int kFrames = 30;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    fuzz::fuzzNewGame();
    SaveProblem problem;
    if (!saveLoadText(std::string(reinterpret_cast<const char*>(data), size), &problem)) {
        if (!problem.any()) abort();  // a refusal always says why
        return 0;
    }
    gameUiEnterSaved();
    fuzz::fuzzRoute(fuzz::fuzzGame(), kFrames);
    std::string written = saveText();
    SaveProblem again;
    if (!saveLoadText(written, &again) || saveText() != written) abort();
    return 0;
}
