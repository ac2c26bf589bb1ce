// The debug console: its input line and the history of submitted lines. The
// game screen opens and drives it; the commands arrive with the console view.
#pragma once

namespace vh {

constexpr int kConsoleLineSize = 128;
constexpr int kConsoleHistory = 4;

struct Console {
    char line[kConsoleLineSize];  // lent to text input while the console is open
    char history[kConsoleHistory][kConsoleLineSize];
    int historyCount;   // filled entries, 0..4
    int historyNewest;  // index of the most recent entry
    int historyBrowse;  // 0 = not browsing
};
extern Console console;

}  // namespace vh
