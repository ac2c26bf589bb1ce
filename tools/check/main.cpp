// varnholde_check [--assets] [ROOT]      checks the data below ROOT (default:
//                                        the working directory); one line
//                                        per problem, each written out and
//                                        flushed as it is found; --assets
//                                        leaves config.ini out (the running
//                                        game asks so)
// varnholde_check --doc FILE             writes the data reference to FILE
// varnholde_check --doc-check FILE       exit 1 unless FILE is the reference
//                                        as the game's description writes it
//
// Exit status: 0 the data has no problem, 1 it has (one line each on
// standard output), 2 wrong arguments or ROOT cannot be checked at all
// (the reason on standard error). SIGINT and SIGTERM end it at once, by
// that signal; it leaves no file behind, and every line written by then is
// whole. A program that starts it after each change of the data reads its
// standard output line by line and may kill it whenever a newer check
// makes this one moot.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

int usage() {
    fprintf(stderr, "usage: varnholde_check [--assets] [ROOT] | --doc FILE | --doc-check FILE\n");
    return 2;
}

// The standard output the program was started with. The game's loaders
// have their plain lines caught by moving descriptor 1 for a while; the
// report goes past that, straight to where it belongs.
int reportFd = -1;
bool reportLost = false;

void writeLine(const std::string& text) {
    if (reportLost) return;
    std::string line = text + "\n";
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(reportFd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Nobody reads any more: the rest is only checked, not said.
            reportLost = true;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Ends the program by the signal, as if no handler were set: whoever
// started it sees it was stopped, not that the data was fine or not.
void stopNow(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
}

void stopOnSignals() {
    struct sigaction a {};
    a.sa_handler = stopNow;
    sigemptyset(&a.sa_mask);
    sigaction(SIGINT, &a, nullptr);
    sigaction(SIGTERM, &a, nullptr);
    // A reader that went away is told by write's error, not by a signal.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    stopOnSignals();
    if (argc == 3 && strcmp(argv[1], "--doc") == 0) {
        std::string want = vh::dataReference();
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream have;
        have << in.rdbuf();
        // Written only when it changes, so a build that finds it current
        // touches nothing.
        if (in && have.str() == want) return 0;
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << want;
        return out ? 0 : 1;
    }
    if (argc == 3 && strcmp(argv[1], "--doc-check") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream have;
        have << in.rdbuf();
        if (in && have.str() == vh::dataReference()) return 0;
        fprintf(stderr,
                "%s is not what the data description writes; run: cmake --build <build dir> --target datadoc\n",
                argv[2]);
        return 1;
    }
    // The running game asks about its data alone: config.ini is the
    // player's, and says what it says at start.
    bool assetsOnly = argc >= 2 && strcmp(argv[1], "--assets") == 0;
    if (assetsOnly) {
        argv += 1;
        argc -= 1;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) return usage();
    reportFd = dup(1);
    if (reportFd < 0) reportFd = 1;
    std::string why;
    int count = 0;
    bool checked = vh::checkData(
        argc == 2 ? argv[1] : ".",
        [&](const vh::Problem& p) {
            if (assetsOnly && p.file == "config.ini") return;
            count += 1;
            writeLine(vh::problemText(p));
        },
        &why);
    if (!checked) {
        fprintf(stderr, "varnholde_check: %s\n", why.c_str());
        return 2;
    }
    if (count == 0) writeLine("varnholde_check: the data has no problem");
    return count == 0 ? 0 : 1;
}
