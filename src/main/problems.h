// The data's problems, where a modder is looking: a panel over the screen
// that lists them, one "file:line: section: key: message" each, and stays
// until it is closed (Return or Escape; Up and Down scroll). Its lines come
// from a reload that could not use the new data and from the data checker,
// which runs apart, as a program of its own, after the first load and
// after every reload; the newest reload stops a check still running.
#pragma once

#include <string>
#include <vector>

union SDL_Event;

namespace vh {

// Only the real program starts the checker (its start switches this on).
extern bool problemsCheckerOn;

// A new list: the lines given (a reload's own error, say), then whatever
// the checker finds, which starts now, or with checkNow false at
// problemsCheckStart. The panel opens once there is a line.
void problemsBegin(const std::vector<std::string>& lines, bool checkNow = true);
// Starts the checker that problemsBegin put off.
void problemsCheckStart();

// Once a frame: collects what the checker has written so far.
void problemsStep();

// The panel is open: it takes the keyboard, and the game under it waits.
bool problemsShown();
// Its key presses, while it is open.
void problemsHandleEvent(const SDL_Event& event);
void problemsDraw();

// The lines listed now, and whether the checker is still at work.
const std::vector<std::string>& problemsLines();
bool problemsChecking();

// Stops a check still running (the program is ending).
void problemsStop();

}  // namespace vh
