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
const char kRecord[] = "=== ";

// The files this run replaced, put back before the next one.
std::vector<std::string> replaced;

bool knownFile(const std::string& name) {
    const auto& files = vh::fuzz::fuzzTree().dataFiles();
    for (const std::string& f : files) {
        if (f == name) return true;
    }
    return name == "regions/region02.json";
}

void replaceFiles(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = text.compare(0, 4, kRecord) == 0 ? 0 : text.find(std::string("\n") + kRecord);
    if (at != 0 && at != std::string::npos) at += 1;
    while (at != std::string::npos && at < text.size()) {
        size_t nameEnd = text.find('\n', at);
        if (nameEnd == std::string::npos) break;
        std::string name = text.substr(at + 4, nameEnd - at - 4);
        size_t next = text.find(std::string("\n") + kRecord, nameEnd);
        size_t end = next == std::string::npos ? text.size() : next + 1;
        if (knownFile(name)) {
            vh::fuzz::fuzzTree().write(name, text.substr(nameEnd + 1, end - nameEnd - 1));
            replaced.push_back(name);
        }
        at = next == std::string::npos ? std::string::npos : next + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::fuzz::fuzzTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const std::string& name : replaced) vh::fuzz::fuzzTree().restore(name);
    replaced.clear();
    replaceFiles(data, size);

    vh::fuzz::fuzzForget();
    {
        vh::test::HeadlessGame game;
        // No device is asked for; the loading screen's first step sees this.
        vh::config.disableAudio = true;
        vh::fuzz::fuzzCatchExit([&] { vh::fuzz::fuzzRoute(game, kFrames); });
    }
    vh::fuzz::fuzzForget();
    return 0;
}
