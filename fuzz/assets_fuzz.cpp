// The whole data of the game, mutated: an input replaces any of the data
// files of the small tree, the game loads them in its real order from the
// loading screen on, enters a game through the menu and plays a few hundred
// frames of the scripted route (walking, fighting, talking, the bag, the
// pause menu, the console).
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

namespace {

constexpr int kFrames = 300;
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
        vh::fuzz::fuzzCatchExit([&] { vh::fuzz::fuzzRoute(game, kFrames); });
    }
    vh::fuzz::fuzzForget();
    return 0;
}
