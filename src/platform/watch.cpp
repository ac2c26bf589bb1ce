#include "platform/watch.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vh {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

int watchFd = -1;
bool watchFailed = false;  // a folder could not be watched: the caller must look

// What a save looks like to the kernel: a file written in place and closed,
// one written beside and moved over (most editors, Tiled too), made,
// removed, or its times or mode changed.
constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

bool platformWatchStart(const char* folder) {
    platformWatchStop();
    watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd < 0) return false;
    watchFailed = false;
    platformWatchFolder(folder);
    if (watchFailed) platformWatchStop();
    return watchFd >= 0;
}

void platformWatchFolder(const char* folder) {
    if (watchFd < 0) return;
    // Adding a folder already watched changes nothing.
    if (inotify_add_watch(watchFd, folder, kEvents | IN_ONLYDIR) < 0) watchFailed = true;
}

bool platformWatchChanged() {
    if (watchFd < 0) return true;
    bool changed = watchFailed;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = read(watchFd, buffer, sizeof buffer);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: nothing more; anything else leaves the caller to look.
        if (n == 0 || errno != EAGAIN) changed = true;
        break;
    }
    return changed;
}

void platformWatchStop() {
    if (watchFd >= 0) close(watchFd);
    watchFd = -1;
    watchFailed = false;
}

bool platformWatching() { return watchFd >= 0; }

#else

bool platformWatchStart(const char*) { return false; }
void platformWatchFolder(const char*) {}
bool platformWatchChanged() { return true; }
void platformWatchStop() {}
bool platformWatching() { return false; }

#endif

}  // namespace vh
