#include "main/app.h"
#include "platform/files.h"

// Command-line arguments are ignored.
int main(int, char**) {
    // Before anything opens a file: closed standard streams would hand their
    // numbers to the display connection, and log lines would land in it.
    vh::platformGuardStdStreams();
    vh::appStart();
    while (vh::appFrame()) {
    }
    vh::appShutdown();
    return 0;
}
