// Logging never stops the game and never writes into a file that is not
// standard error: a reader that stopped reading loses lines instead of
// stalling every frame, and closed standard streams get /dev/null before
// anything else can take their numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "main/log.h"
#include "platform/files.h"

namespace vh {
namespace {

// Runs body in a child process that an alarm ends after `seconds`; returns
// its exit status, or 128 + the signal that ended it.
int inChild(int seconds, void (*body)()) {
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        alarm(static_cast<unsigned>(seconds));
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LogStreams, AFullPipeLosesLinesInsteadOfStoppingTheGame) {
    int status = inChild(10, [] {
        int fds[2];
        if (pipe(fds) != 0) _exit(3);
        // Fill the pipe to the brim; nobody will ever read it.
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        std::string block(4096, 'x');
        while (write(fds[1], block.data(), block.size()) > 0) {
        }
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
        dup2(fds[1], 2);
        for (int i = 0; i < 10000; ++i) logError("line %d of a log nobody reads", i);
        // The ring still has them.
        _exit(strcmp(logRingLine(9), "line 9999 of a log nobody reads") == 0 ? 0 : 4);
    });
    EXPECT_EQ(status, 0) << "128 + 14 is the alarm: logging blocked";
}

TEST(LogStreams, ClosedStandardStreamsLeadToNothing) {
    int status = inChild(10, [] {
        close(1);
        close(2);
        platformGuardStdStreams();
        // A file opened now must not get the number of a standard stream.
        int fd = open("/dev/zero", O_RDONLY);
        if (fd <= 2) _exit(5);
        char seen[PATH_MAX] = "";
        for (int stream = 1; stream <= 2; ++stream) {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", stream);
            ssize_t n = readlink(link, seen, sizeof seen - 1);
            if (n <= 0) _exit(6);
            seen[n] = '\0';
            if (strcmp(seen, "/dev/null") != 0) _exit(7);
        }
        logError("said to nobody");
        _exit(0);
    });
    EXPECT_EQ(status, 0);
}

TEST(LogStreams, OpenStreamsAreLeftAlone) {
    int status = inChild(10, [] {
        struct stat before {};
        fstat(2, &before);
        platformGuardStdStreams();
        struct stat after {};
        fstat(2, &after);
        _exit(before.st_ino == after.st_ino && before.st_dev == after.st_dev ? 0 : 8);
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vh
