#include "fuzz_game.h"

#include <unistd.h>

#include <cstdlib>

#include "console/console.h"
#include "main/dataload.h"
#include "data/ini.h"
#include "main/app.h"
#include "main/input.h"
#include "main/log.h"
#include "rpg/gameui.h"
#include "rpg/quests.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "world/region.h"

namespace vh::fuzz {

// One frame in so many is drawn: drawing looks every sprite and font up by
// name, which under the fuzzer's instrumentation costs most of a run.
constexpr int kDrawEvery = 10;

std::jmp_buf fuzzJump;
volatile bool fuzzCatching = false;
volatile int fuzzExitStatus = 0;

test::DataTree& fuzzTree() {
    static test::DataTree* tree = nullptr;
    if (!tree) {
        tree = new test::DataTree();
        if (chdir(tree->root().c_str()) != 0) abort();
        // The scratch directory goes when the process ends normally.
        atexit([] { delete tree; });
    }
    return *tree;
}

void fuzzForget() {
    iniClear();
    dataForget();
    randReset();
    particleRandom = kParticleRandomStart;
    emitters = Emitters{};
    questEventCounter = 0;
    console = Console{};
    gameUi = GameUi{};
    logThreshold = LogLevel_error;
}

bool fuzzCatchExit(const std::function<void()>& body) {
    fuzzCatching = true;
    if (setjmp(fuzzJump) != 0) return false;  // exit() cleared the flag
    body();
    fuzzCatching = false;
    return true;
}

int fuzzRoute(test::HeadlessGame& game, int frames) { return test::playRoute(game, frames, kDrawEvery); }

test::HeadlessGame& fuzzGame() {
    static test::HeadlessGame* game = nullptr;
    if (!game) {
        fuzzTree();
        fuzzForget();
        game = new test::HeadlessGame();
        // Loading and the menu, up to the first game.
        fuzzRoute(*game, 12);
    }
    return *game;
}

void fuzzNewGame() {
    fuzzGame();
    randReset();
    particleRandom = kParticleRandomStart;
    emitters = Emitters{};
    questEventCounter = 0;
    console = Console{};
    inputState.textTarget = nullptr;
    app._state2 = MainState_game;
    app._nextState2 = MainState_invalid;
    // What entering the game state does.
    gameUiEnter();
    gameStart();
}

}  // namespace vh::fuzz

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (vh::fuzz::fuzzCatching) {
        vh::fuzz::fuzzCatching = false;
        vh::fuzz::fuzzExitStatus = status;
        longjmp(vh::fuzz::fuzzJump, 1);
    }
    __real_exit(status);
}
