// Recordings of play by input alone: the sixteen actions held in every frame
// of a run from the start of the program, kept as plain text a person can
// read and diff.
//
//     # comment lines start with '#'
//     0 -
//     7 confirm
//     8 -
//     240 right down
//     end 3000 outcome=play hash=8f0c4e5a1b2d3c47
//
// Each line is a frame number (0 is the program's first frame) and every
// action held from that frame on, or "-" for none; a line is written only
// where the held set changes. The end line gives the number of frames run,
// the state the run must end in and the hash of the final state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vh::replay {

// A set of held actions: bit a is Action a of the game's sixteen.
using ActionMask = uint32_t;

// The action's name as written in recordings and routes ("confirm",
// "left", ...), or nullptr outside 0..15.
const char* actionName(int action);
// The action of that name, or -1.
int actionFind(const std::string& name);
// "-" for the empty set, else the names of the held actions in action order.
std::string maskText(ActionMask mask);

struct InputChange {
    int frame;
    ActionMask held;
};

struct Recording {
    std::vector<std::string> comments;  // header lines, without the '#'
    std::vector<InputChange> changes;   // frames strictly increasing
    int frames = 0;                     // frames run in all
    std::string outcome;                // the state the run ends in ("play", "endDemo", ...)
    uint64_t hash = 0;
};

// The actions held in frame f: those of the last change at or before it.
ActionMask recordingHeldAt(const Recording& r, int frame);

// Appends frame f's held set, writing a change only when it differs from
// the last one. Frames must be handed over in order, from 0.
void recordingAppend(Recording& r, int frame, ActionMask held);

std::string recordingWrite(const Recording& r);
// Reads the text; on a fault returns false with "line N: what" in error.
bool recordingRead(const std::string& text, Recording& out, std::string& error);

// Reads the whole file and hands its text to `read`; a fault of either
// kind comes back in error, naming the file.
bool textLoad(const std::string& path, const std::function<bool(const std::string&, std::string&)>& read,
              std::string& error);

bool recordingLoad(const std::string& path, Recording& out, std::string& error);
bool recordingSave(const std::string& path, const Recording& r, std::string& error);

}  // namespace vh::replay
