/*
 * Implements each platform call against the one global Scripted record. A test changes what the
 * game sees by writing that record, and reads from its counters what the game asked for.
 * ScriptedPlatform saves the current platform table, resets the record and installs these
 * functions. Its destructor puts the saved table back.
 */
#include "support/scripted_platform.h"

#include <cstring>

namespace vh::test {

Scripted scripted;

namespace {

// A fake handle: any non-null pointer the game only hands back to us.
int controllerToken;

uint32_t ticks() { return scripted.now; }
// The delay is counted in slept. Unless advanceOnDelay is false, the clock moves too, so a pacing
// wait ends.
void delay(uint32_t ms) {
    scripted.slept += ms;
    if (scripted.advanceOnDelay) scripted.now += ms;
}
bool keyDown(int scancode) { return scripted.keys.count(scancode) > 0; }
bool ctrlHeld() { return scripted.ctrl; }
ControllerHandle controllerOpen(int) {
    if (!scripted.controllerOpens) return nullptr;
    scripted.opened += 1;
    return &controllerToken;
}
void controllerClose(ControllerHandle) { scripted.closed += 1; }
// A null handle gives -1.
int controllerId(ControllerHandle c) { return c ? scripted.nextControllerId : -1; }
bool controllerButton(ControllerHandle, int b) { return scripted.buttons.count(b) > 0; }
// Axes outside 0 to 5 read as centred.
int controllerAxis(ControllerHandle, int a) { return a >= 0 && a < 6 ? scripted.axes[a] : 0; }
void clipboardSet(const char* text) { scripted.clipboard = text; }
// At most size - 1 bytes are copied, and the text always ends in a zero byte; size 4 with "hello"
// gives "hel".
void clipboardGet(char* out, int size) {
    if (size <= 0) return;
    size_t n = std::min(scripted.clipboard.size(), static_cast<size_t>(size - 1));
    memcpy(out, scripted.clipboard.data(), n);
    out[n] = '\0';
}
void textInputStart() { scripted.textInput = true; }
void textInputStop() { scripted.textInput = false; }

}  // namespace

ScriptedPlatform::ScriptedPlatform() : saved_(platform) {
    scripted = Scripted{};
    platform = PlatformApi{ticks,         delay,         keyDown,          ctrlHeld,
                           controllerOpen, controllerClose, controllerId,  controllerButton,
                           controllerAxis, clipboardSet, clipboardGet,     textInputStart,
                           textInputStop};
}

ScriptedPlatform::~ScriptedPlatform() { platform = saved_; }

}  // namespace vh::test
