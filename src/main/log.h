// Logging: four printf-style levels on standard error, and a ring of the ten
// latest messages that the debug console draws.
#pragma once

namespace vh {

enum LogLevel : int { LogLevel_error = 0, LogLevel_warn = 1, LogLevel_info = 2, LogLevel_debug = 3 };

// Errors only until the configuration has been read.
extern int logThreshold;

constexpr int kLogRingLines = 10;
constexpr int kLogLineSize = 512;
struct LogRing {
    char lines[kLogRingLines][kLogLineSize];
    int count;  // valid lines, 0..10
    int head;   // slot of the oldest line
};
extern LogRing logRing;

// Line i of the ring, 0 being the oldest; "" outside 0..count-1.
const char* logRingLine(int i);

// Tests listen here: every message that passes the filter is handed over
// (already formatted) after it is printed and recorded.
using LogListener = void (*)(int level, const char* message, void* user);
void logSetListener(LogListener listener, void* user);

void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vh
