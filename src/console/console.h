// The debug console: its input line, the history of submitted lines, the
// console variables, the commands a submitted line runs and the view drawn
// over the world while it is open.
#pragma once

namespace vh {

constexpr int kConsoleLineSize = 128;
constexpr int kConsoleHistory = 4;

constexpr int kConsoleVars = 256;
constexpr int kConsoleVarNameSize = 32;    // names compare on their first 32 characters
constexpr int kConsoleVarValueSize = 128;  // values hold at most 127 characters

struct ConsoleVar {
    bool used;
    char name[kConsoleVarNameSize + 1];
    char value[kConsoleVarValueSize];
};

struct Console {
    char line[kConsoleLineSize];  // lent to text input while the console is open
    char history[kConsoleHistory][kConsoleLineSize];
    int historyCount;               // filled entries, 0..4
    int historyNewest;              // index of the most recent entry
    int historyBrowse;              // 0 = not browsing
    ConsoleVar vars[kConsoleVars];  // live for the whole run
};
extern Console console;

// The used variable of that name, or nullptr.
ConsoleVar* varFind(const char* name);
// Replaces the value of the variable, or takes the first free entry for a new
// one; false (nothing changes) when it is new and all entries are used.
bool varSet(const char* name, const char* value);

// Runs console.line as a command; problems and answers go to the log.
void consoleExecute();

// The log's latest messages over the world's right half and the input line
// along the bottom of the canvas.
void consoleDraw();

}  // namespace vh
