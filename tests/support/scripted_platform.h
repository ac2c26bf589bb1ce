// A scripted stand-in for the platform seam: tests set the clock, held keys,
// controller buttons and axes and the clipboard, and read what the game did.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/platform.h"

namespace vh::test {

struct Scripted {
    uint32_t now = 0;
    uint32_t slept = 0;      // total ms asked of delay
    bool advanceOnDelay = true;
    std::set<int> keys;      // held scancodes
    bool ctrl = false;
    bool controllerOpens = true;  // false: opening fails
    int nextControllerId = 7;
    std::set<int> buttons;   // held controller buttons
    int axes[6] = {};
    std::string clipboard;
    bool textInput = false;
    int opened = 0;
    int closed = 0;
};
extern Scripted scripted;

// Installs the scripted platform (fresh state) for its lifetime.
class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

private:
    PlatformApi saved_;
};

}  // namespace vh::test
