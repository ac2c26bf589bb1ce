#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vh {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

DataFile platformOpenDataFile(const char* path, long long maxBytes) {
    DataFile out{nullptr, 0, FileRefusal_missing, ""};
    if (!path || !*path) return out;
    // Non-blocking, so that a pipe without a writer cannot hold the game here;
    // it is refused right after anyway.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return out;
    }
    out.size = static_cast<long long>(st.st_size);
    if (!S_ISREG(st.st_mode)) {
        out.refusal = FileRefusal_notRegular;
        out.kind = kindOf(st.st_mode);
        close(fd);
        return out;
    }
    if (out.size > maxBytes) {
        out.refusal = FileRefusal_tooLarge;
        close(fd);
        return out;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.file = fdopen(fd, "rb");
    if (!out.file) {
        close(fd);
        return out;
    }
    out.refusal = FileRefusal_none;
    return out;
}

void platformGuardStdStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number, which is this one.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void platformWriteLine(int fd, const char* text, size_t length) {
    // A pipe that polls writable has room for a whole page, and a log line
    // is shorter than that, so the one write below never waits. Whatever it
    // does not take is lost with the line.
    struct pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT)) return;
    ssize_t n;
    do {
        n = write(fd, text, length);
    } while (n < 0 && errno == EINTR);
}

}  // namespace vh
