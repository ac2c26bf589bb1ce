/*
 * Shared ground for the harnesses that run the game: a scratch asset tree made the working
 * directory once, one headless game per process brought through loading and the menu once, resets
 * of the game's global state between inputs, and record inputs written over the tree's data files
 * and put back afterwards. fuzzTree must come first, since the game opens every data file by a
 * relative path; fuzzGame then builds on a forgotten state, and fuzzNewGame resets the per-game
 * globals before entering the game state. A fatal exit() inside fuzzCatchExit returns there
 * through __wrap_exit instead of ending the process.
 */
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
// Volatile, since they are written on one side of a longjmp and read on the other.
volatile bool fuzzCatching = false;
volatile int fuzzExitStatus = 0;

test::DataTree& fuzzTree() {
    static test::DataTree* tree = nullptr;
    if (!tree) {
        tree = new test::DataTree();
        // Without this directory every relative data path would miss the tree, so no run could
        // mean anything.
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
    // The main state is set directly instead of passing through the menu, followed by what
    // entering that state runs.
    app._state2 = MainState_game;
    app._nextState2 = MainState_invalid;
    // What entering the game state does.
    gameUiEnter();
    gameStart();
}

namespace {

const char kRecord[] = "=== ";

bool knownFile(const std::string& name) {
    for (const std::string& f : fuzzTree().dataFiles()) {
        if (f == name) return true;
    }
    // The map is not among the tree's data files and is let through by its name.
    return name == "regions/region02.json";
}

}  // namespace

std::vector<std::string> fuzzWriteRecords(const uint8_t* data, size_t size) {
    std::vector<std::string> written;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Text before the first record is skipped. For "=== a.ini\nx\n=== b.ini\ny", at is 0, the name
    // is "a.ini", next is 11 and a.ini gets "x\n".
    size_t at = text.compare(0, 4, kRecord) == 0 ? 0 : text.find(std::string("\n") + kRecord);
    if (at != 0 && at != std::string::npos) at += 1;
    while (at != std::string::npos && at < text.size()) {
        size_t nameEnd = text.find('\n', at);
        // A last record whose name has no line feed after it is dropped.
        if (nameEnd == std::string::npos) break;
        std::string name = text.substr(at + 4, nameEnd - at - 4);
        size_t next = text.find(std::string("\n") + kRecord, nameEnd);
        size_t end = next == std::string::npos ? text.size() : next + 1;
        if (knownFile(name)) {
            fuzzTree().write(name, text.substr(nameEnd + 1, end - nameEnd - 1));
            written.push_back(name);
        }
        at = next == std::string::npos ? std::string::npos : next + 1;
    }
    return written;
}

void fuzzRestoreFiles(std::vector<std::string>& files) {
    for (const std::string& name : files) fuzzTree().restore(name);
    files.clear();
}

}  // namespace vh::fuzz

extern "C" [[noreturn]] void __real_exit(int status);

// With the linker's exit wrapping, calls to exit() land here, and the flag is cleared before the
// jump.
extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (vh::fuzz::fuzzCatching) {
        vh::fuzz::fuzzCatching = false;
        vh::fuzz::fuzzExitStatus = status;
        longjmp(vh::fuzz::fuzzJump, 1);
    }
    __real_exit(status);
}
