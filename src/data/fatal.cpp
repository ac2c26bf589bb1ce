/*
 * Logs the message first, so the log keeps it whether dataFatal then throws DataFatal or exits
 * with status 1.
 */
#include "data/fatal.h"

#include <cstdlib>

#include "main/log.h"

namespace vh {

bool dataFatalThrows = false;

void dataFatal(const char* message) {
    logError("%s", message);
    if (dataFatalThrows) throw DataFatal{message};
    exit(1);
}

}  // namespace vh
