#include "main/app.h"
#include "platform/files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "main/pacing.h"

namespace {

vh::FramePacer pacer;

// The browser calls this once per animation frame; the game keeps its
// fixed 16 ms steps, skipping the calls of a display faster than that
// rather than waiting in them (a wait in a page holds the whole tab). The
// page cannot be closed from inside, so the loop only ends if the game asks.
void browserFrame() {
    if (!vh::framePacerStep(pacer, emscripten_get_now())) return;
    if (vh::appFrame()) return;
    emscripten_cancel_main_loop();
    vh::appShutdown();
    // Quit leaves the page open: it says how to play again.
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}

}  // namespace
#endif

// Command-line arguments are ignored.
int main(int, char**) {
    // Before anything opens a file: closed standard streams would hand their
    // numbers to the display connection, and log lines would land in it.
    vh::platformGuardStdStreams();
    vh::appStart();
#ifdef __EMSCRIPTEN__
    // A browser page must not block: the loop is handed to the browser, and
    // main never returns (the game lives on between frames).
    emscripten_set_main_loop(browserFrame, 0, true);
#else
    while (vh::appFrame()) {
    }
    vh::appShutdown();
#endif
    return 0;
}
