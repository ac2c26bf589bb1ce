// The data changed under a running game, the way a modder's saves change it:
// a fresh game plays a few frames, the input's files are written over the
// small tree's, the data and the map are reloaded as F5 reloads them, and the
// game plays on with whatever the reload made of them (the new data, or the
// data from before with its reason). Then the shipped files come back and a
// second reload must take them: a game on screen has its map and hero again.
//
// Input: records as for the whole-asset harness, each a line
// "=== <file below assets/>" followed by the file's new text up to the next
// such line; the map (regions/region02.json) may be one of them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "entity/query.h"
#include "fuzz_game.h"
#include "main/app.h"
#include "main/reload.h"
#include "rpg/gameui.h"
#include "world/region.h"

namespace {

constexpr int kFramesBefore = 10;
constexpr int kFramesAfter = 30;
// The files this run replaced, put back before the next one.
std::vector<std::string> replaced;

// When the game itself would reload: on the title screen, or in a game the
// hero is free to move in.
bool reloadNow() { return vh::app._state2 != vh::MainState_game || vh::gameUi.state == vh::GameState_play; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    fuzz::fuzzNewGame();
    test::HeadlessGame& game = fuzz::fuzzGame();
    fuzz::fuzzRoute(game, kFramesBefore);

    replaced = fuzz::fuzzWriteRecords(data, size);
    if (reloadNow()) dataReload();
    fuzz::fuzzRoute(game, kFramesAfter);

    fuzz::fuzzRestoreFiles(replaced);
    // A conversation or a window is open: the game would wait for play, so
    // the next input begins with this one's data, which any data may be.
    if (!reloadNow()) return 0;
    ReloadResult back = dataReload();
    // The shipped small tree always loads, whatever came before it, and a
    // game on screen has its map and its hero back.
    if (!back.ok) abort();
    if (app._state2 == MainState_game && (region.width == 0 || findPlayer() <= 0)) abort();
    fuzz::fuzzRoute(game, kFramesBefore);
    return 0;
}
