// The region's own INI file (its mode, and whatever it includes), any
// bytes: a new game reads it with the room's map, draws and plays a few
// dozen frames. Every mode's tileset is present, so no input may end the
// game.
#include <cstdint>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr int kFrames = 40;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vh;
    fuzz::fuzzTree().write("regions/region02.ini", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::fuzzNewGame();
    fuzz::fuzzRoute(fuzz::fuzzGame(), kFrames);
    return 0;
}
