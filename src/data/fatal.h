// Data the game cannot go on without (an image that cannot be read). While
// the program starts, such an error ends it with status 1, as it always
// has. While a running game reloads its data, the loader that met it throws
// DataFatal instead, so that the reload can put the previous data back and
// show the message.
#pragma once

#include <string>

namespace vh {

struct DataFatal {
    std::string message;
};

// Set by the reload for the time it loads; off otherwise.
extern bool dataFatalThrows;

// Logs the message as an error, then ends the program or throws.
[[noreturn]] void dataFatal(const char* message);

}  // namespace vh
