// The whole data of the game, mutated: an input replaces any of the data
// files of the small tree, the game loads them in its real order from the
// loading screen on, enters a game through the menu and walks its first
// steps: 60 frames of the scripted route, loading and menu included.
//
// One execution is mostly the load: every data file and the map through the
// game's own loaders. The games run without an audio device (the loaders
// still read and decode every sound and piece of music of the tree): with
// none on the machine, every input used to spend a third of its time asking
// SDL for one again. The route was 300 frames long; loading stays most of an
// execution with far fewer, and what the data does in play is the business
// of the harnesses that share one game (console, config, region).
//
// Input: records, each a line "=== <file below assets/>" followed by the
// file's new text up to the next such line. Files not named keep their
// shipped text. A fatal image error (a sprite naming an image that is not
// there) is an answer, not a crash.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_game.h"
#include "main/config.h"

namespace {

constexpr int kFrames = 60;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> replaced = vh::fuzz::fuzzWriteRecords(data, size);

    vh::fuzz::fuzzForget();
    {
        vh::test::HeadlessGame game;
        // No device is asked for; the loading screen's first step sees this.
        vh::config.disableAudio = true;
        vh::fuzz::fuzzCatchExit([&] { vh::fuzz::fuzzRoute(game, kFrames); });
    }
    vh::fuzz::fuzzForget();
    // Put back within the run: what a run allocates it frees, so libFuzzer
    // never runs an input twice to look for a leak.
    vh::fuzz::fuzzRestoreFiles(replaced);
    return 0;
}
