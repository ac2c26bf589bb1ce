#include "main/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace vh {

int logThreshold = LogLevel_error;
LogRing logRing;

namespace {

LogListener listener = nullptr;
void* listenerUser = nullptr;

#ifdef __EMSCRIPTEN__
// A browser's console shows colour codes as text.
const char* const kTemplates[] = {
    "error: %s\n",
    "warn: %s\n",
    "info: %s\n",
    "debug: %s\n",
};
#else
// The info template has no colour switch of its own, only the reset.
const char* const kTemplates[] = {
    "\033[31merror: %s\033[0m\n",
    "\033[33mwarn: %s\033[0m\n",
    "info: %s\033[0m\n",
    "\033[32mdebug: %s\033[0m\n",
};
#endif
static_assert(sizeof(kTemplates) / sizeof(kTemplates[0]) == LogLevel_debug + 1);

void logWrite(int level, const char* fmt, va_list args) {
    if (level > logThreshold && level != LogLevel_error) return;
    char text[kLogLineSize];
    vsnprintf(text, sizeof text, fmt, args);
    // Straight to the descriptor, and only when it takes the line at once: a
    // stalled reader of standard error must not stop the game.
    char line[kLogLineSize + 32];
    int n = snprintf(line, sizeof line, kTemplates[level], text);
    if (n > 0) platformWriteLine(2, line, n < static_cast<int>(sizeof line) ? static_cast<size_t>(n) : sizeof line - 1);

    int slot = (logRing.head + logRing.count) % kLogRingLines;
    memcpy(logRing.lines[slot], text, sizeof text);
    if (logRing.count < kLogRingLines) {
        logRing.count += 1;
    } else {
        logRing.head = (logRing.head + 1) % kLogRingLines;
    }
    if (listener) listener(level, text, listenerUser);
}

}  // namespace

const char* logRingLine(int i) {
    if (i < 0 || i >= logRing.count) return "";
    return logRing.lines[(logRing.head + i) % kLogRingLines];
}

void logSetListener(LogListener l, void* user) {
    listener = l;
    listenerUser = user;
}

#define VH_LOG_FUNCTION(name, level)       \
    void name(const char* fmt, ...) {      \
        va_list args;                      \
        va_start(args, fmt);               \
        logWrite(level, fmt, args);        \
        va_end(args);                      \
    }
VH_LOG_FUNCTION(logError, LogLevel_error)
VH_LOG_FUNCTION(logWarn, LogLevel_warn)
VH_LOG_FUNCTION(logInfo, LogLevel_info)
VH_LOG_FUNCTION(logDebug, LogLevel_debug)
#undef VH_LOG_FUNCTION

}  // namespace vh
