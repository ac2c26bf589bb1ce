/*
 * Reports a failed check with its text, file and line, flushes standard error, then aborts.
 */
#include "main/check.h"

#include <cstdio>
#include <cstdlib>

#include "main/log.h"

namespace vh {

void checkFailed(const char* text, const char* file, int line) {
    logError("Assertion failed: %s (%s:%d)", text, file, line);
    fflush(stderr);
    abort();
}

}  // namespace vh
