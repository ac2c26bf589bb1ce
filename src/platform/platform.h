// The seam between the game and SDL for everything it asks per frame: time,
// keyboard and controller state, clipboard and text input. The game calls
// through `platform`; the SDL implementation is installed by default and
// tests install scripted functions in its place.
#pragma once

#include <cstdint>

namespace vh {

using ControllerHandle = void*;

struct PlatformApi {
    uint32_t (*ticks)();                       // milliseconds since start
    void (*delay)(uint32_t ms);
    bool (*keyDown)(int scancode);             // keyboard state by SDL scancode
    bool (*ctrlHeld)();                        // either Ctrl key, from the modifier state
    ControllerHandle (*controllerOpen)(int deviceIndex);  // null on failure
    void (*controllerClose)(ControllerHandle c);
    int (*controllerId)(ControllerHandle c);   // the instance id of removal events
    bool (*controllerButton)(ControllerHandle c, int button);
    int (*controllerAxis)(ControllerHandle c, int axis);  // -32768..32767
    void (*clipboardSet)(const char* text);
    // Copies the clipboard's text into out (cut to size - 1, terminated).
    void (*clipboardGet)(char* out, int size);
    void (*textInputStart)();
    void (*textInputStop)();
};

extern PlatformApi platform;

// The real implementation on SDL; `platform` starts out as this.
PlatformApi platformSdl();

}  // namespace vh
