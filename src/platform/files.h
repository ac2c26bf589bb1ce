// Opening data files and keeping the standard streams safe.
//
// Everything the game reads from disk is a regular file of a bounded size: a
// directory, a device or a pipe named where a data file belongs is refused
// like a missing file (it could never end, or never start), and so is a file
// larger than its kind may be. Opening never blocks, not even on a pipe with
// nobody at the other end.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vh {

enum FileRefusal : int {
    FileRefusal_none,        // opened
    FileRefusal_missing,     // cannot be opened at all (absent, no permission)
    FileRefusal_notRegular,  // a directory, a device, a pipe or a socket
    FileRefusal_tooLarge,    // more bytes than the caller allows
};

struct DataFile {
    FILE* file;       // open for reading in byte mode when refusal is none
    long long size;   // bytes, as the file system tells
    int refusal;      // FileRefusal
    const char* kind; // what it is when not regular: "a directory", "a device", ...
};

// Opens path when it is a regular file of at most maxBytes bytes.
DataFile platformOpenDataFile(const char* path, long long maxBytes);

// Gives standard input, output and error a harmless file (/dev/null) when
// the game was started with them closed, so that no file opened later takes
// their numbers and receives log lines meant for them. Run first in main.
void platformGuardStdStreams();

// Writes one line to a stream's descriptor only when it can take it at once;
// a full pipe or a closed stream loses the line instead of stopping the game.
void platformWriteLine(int fd, const char* text, size_t length);

}  // namespace vh
