// What the harnesses that run the game share: the small asset tree they run
// in, a fresh start of the game's remembered state for every input, one game
// per process that every input starts anew, and the fatal image error caught
// as an answer instead of a crash.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/headless_game.h"

namespace vh::fuzz {

// The small tree (see DataTree), made once per process and made the working
// directory; quiet logging.
test::DataTree& fuzzTree();

// Forgets what a run left behind that a new run of the real program would
// not have: registries, the shared random generators, particles, quests'
// event counter, the console, the interface.
void fuzzForget();

// The game's exit() (a fatal platform error) while fuzzCatchExit runs its
// body jumps back into fuzzCatchExit instead of ending the process.
extern std::jmp_buf fuzzJump;
extern volatile bool fuzzCatching;
extern volatile int fuzzExitStatus;

// Runs `body` with exit() caught: true when it ran to its end, false when the
// game exited (the status is then in fuzzExitStatus).
bool fuzzCatchExit(const std::function<void()>& body);

// Frames of the scripted route (every tenth one drawn), typing its console
// lines; stops early when the game asks to end. Returns the frames run.
int fuzzRoute(test::HeadlessGame& game, int frames);

// For the harnesses that start a new game for every input: one game per
// process, through loading and the menu once (the tree made, everything
// forgotten before).
test::HeadlessGame& fuzzGame();

// A new game the way the menu enters one, from the state a fresh start of
// the program has: the shared random generators, particles, quests' event
// counter and the console as at start, no text field taking the keys.
void fuzzNewGame();

// Inputs that replace data files of the small tree: records, each a line
// "=== <file below assets/>" followed by the file's new text up to the next
// such line. Files not named keep their text; names that are no data file
// of the tree (nor the map, regions/region02.json) are passed over. Returns
// the files written, for fuzzRestoreFiles.
std::vector<std::string> fuzzWriteRecords(const uint8_t* data, size_t size);
// Puts the shipped text of those files back.
void fuzzRestoreFiles(std::vector<std::string>& files);

}  // namespace vh::fuzz

