/*
 * Keeps the list of data problems and runs the external checker. problemsBegin clears the list,
 * seeds it with the lines it is given and spawns the checker, whose stdout goes to a non-blocking
 * pipe. Once a frame, problemsStep reads that pipe, splits the text into lines and adds them.
 * childEnd stops the checker if asked, waits for it, closes the pipe and adds an unfinished last
 * line. The shared `problems` record holds the lines, the child and its pipe, the scroll position
 * and whether the panel is shown. Adding any line opens the panel.
 */
#include "main/problems.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "main/app.h"
#include "main/log.h"

// The checker gets a copy of this environment with the SDL driver variables replaced.
extern char** environ;

namespace vh {

// Both ways of starting the checker do nothing while this is false.
bool problemsCheckerOn = false;

namespace {

constexpr int kPanelX = 6;
constexpr int kPanelY = 6;
constexpr int kPanelW = kCanvasWidth - 12;
constexpr int kPanelH = kCanvasHeight - 12;
constexpr int kLineStep = 12;
constexpr int kListTop = kPanelY + 22;
constexpr int kListBottom = kPanelY + kPanelH - 20;
// A checker that runs longer than this is stopped; its lines so far stay.
constexpr uint32_t kCheckMaxMs = 20000;
// More lines than a modder reads; the rest are counted.
constexpr size_t kMaxLines = 200;

struct Problems {
    std::vector<std::string> lines;
    size_t dropped = 0;
    bool shown = false;
    int scroll = 0;  // first line drawn
    // -1 means no checker is running; `started` is in SDL ticks and is used for the timeout.
    pid_t child = -1;
    int pipe = -1;
    std::string partial;  // the checker's line not yet ended
    uint32_t started = 0;
};
Problems problems;

// Where the checker lives: VARNHOLDE_CHECK, else beside the program or in
// the build tree's tools folder beside it.
std::string checkerPath() {
    // An empty variable counts as unset.
    if (const char* env = getenv("VARNHOLDE_CHECK"); env && *env) return env;
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    for (const char* rel : {"varnholde_check", "tools/check/varnholde_check"}) {
        std::string path = dir + rel;
        // The first executable candidate wins; an empty result makes checkerStart log the absence
        // and return.
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

void addLine(const std::string& line, bool log) {
    // The checker's own summary of a clean tree is no problem.
    if (line.empty() || line.rfind("varnholde_check:", 0) == 0) return;
    // Past 200 kept lines, the rest are only counted, and the panel's title includes them.
    if (problems.lines.size() >= kMaxLines) {
        problems.dropped += 1;
        return;
    }
    if (log) logWarn("%s", line.c_str());
    problems.lines.push_back(line);
    problems.shown = true;
}

void childEnd(bool kill) {
    if (problems.child > 0) {
        if (kill) ::kill(problems.child, SIGKILL);
        int status = 0;
        waitpid(problems.child, &status, 0);
    }
    if (problems.pipe >= 0) close(problems.pipe);
    problems.child = -1;
    problems.pipe = -1;
    // Output without a final newline still counts as a line.
    if (!problems.partial.empty()) addLine(problems.partial, true);
    problems.partial.clear();
}

void checkerStart() {
    std::string path = checkerPath();
    if (path.empty()) {
        logInfo("The data checker is not beside the program, so the data's problems are not listed");
        return;
    }
    int fds[2];
    // With O_CLOEXEC the child does not inherit the original ends; fds[1] reaches it only as its
    // stdout, through dup2.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The checker reads the data of the folder the game runs in; it needs
    // no window and no sound.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.push_back(*e);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    // envp points into `env`'s strings, so `env` must live until posix_spawn returns.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string assets = "--assets", root = ".";
    char* argv[] = {path.data(), assets.data(), root.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the read end reports end of file once the checker's
    // stdout closes.
    close(fds[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) {
        close(fds[0]);
        logWarn("Cannot start the data checker %s: %s", path.c_str(), strerror(rc));
        return;
    }
    // Non-blocking, so problemsStep returns when nothing is waiting instead of stalling the frame.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    problems.child = pid;
    problems.pipe = fds[0];
    problems.started = SDL_GetTicks();
}

int maxScroll() {
    // maxScroll counts each entry as one line, but the draw may wrap an entry over several.
    int visible = (kListBottom - kListTop) / kLineStep;
    return std::max(0, static_cast<int>(problems.lines.size()) - visible);
}

}  // namespace

void problemsBegin(const std::vector<std::string>& lines, bool checkNow) {
    // A check still running is killed before the list starts over.
    childEnd(true);
    problems.lines.clear();
    problems.dropped = 0;
    problems.scroll = 0;
    problems.shown = false;
    // Said in the log already by whoever found them.
    for (const std::string& l : lines) addLine(l, false);
    if (problemsCheckerOn && checkNow) checkerStart();
}

void problemsCheckStart() {
    // The check does not start while one is still running.
    if (problemsCheckerOn && problems.child <= 0) checkerStart();
}

void problemsStep() {
    if (problems.pipe < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(problems.pipe, buffer, sizeof buffer);
        if (n > 0) {
            problems.partial.append(buffer, static_cast<size_t>(n));
            size_t end;
            // Whole lines are split off and any remainder waits: "a\nb" adds "a" and keeps "b".
            while ((end = problems.partial.find('\n')) != std::string::npos) {
                std::string line = problems.partial.substr(0, end);
                problems.partial.erase(0, end + 1);
                addLine(line, true);
            }
            // The loop keeps reading until the pipe is drained.
            continue;
        }
        if (n == 0) {
            childEnd(false);  // the checker is done
            return;
        }
        if (errno == EINTR) continue;
        // EAGAIN, meaning nothing is waiting, lands here.
        break;  // nothing more for now
    }
    // Unsigned subtraction still gives the right elapsed time when the tick counter wraps.
    if (SDL_GetTicks() - problems.started > kCheckMaxMs) {
        logWarn("The data checker took longer than %u s and was stopped", kCheckMaxMs / 1000);
        childEnd(true);
    }
}

bool problemsShown() { return problems.shown; }

void problemsHandleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return;
    switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_ESCAPE:
        case SDLK_KP_ENTER:
            // Closing only hides the panel; problemsLines still returns the list.
            problems.shown = false;
            break;
        case SDLK_UP:
            problems.scroll = std::max(0, problems.scroll - 1);
            break;
        case SDLK_DOWN:
            problems.scroll = std::min(maxScroll(), problems.scroll + 1);
            break;
        case SDLK_PAGEUP:
            problems.scroll = std::max(0, problems.scroll - 8);
            break;
        case SDLK_PAGEDOWN:
            problems.scroll = std::min(maxScroll(), problems.scroll + 8);
            break;
        default:
            break;
    }
}

void problemsDraw() {
    if (!problems.shown) return;
    int font = bfontNamed("dialog");
    drawPanel(kPanelX, kPanelY, kPanelW, kPanelH);
    size_t count = problems.lines.size() + problems.dropped;
    drawText(font, kPanelX + 10, kPanelY + 8, "-- The data has %zu problem%s%s --", count, count == 1 ? "" : "s",
             problems.child > 0 ? " (checking...)" : "");
    int y = kListTop;
    // Entries are drawn from `scroll` down, each wrapped to the panel width, stopping at the first
    // entry that would pass kListBottom.
    for (size_t i = static_cast<size_t>(problems.scroll); i < problems.lines.size(); ++i) {
        int lines = textBoxLines(font, kPanelW - 20, "%s", problems.lines[i].c_str());
        if (y + lines * kLineStep > kListBottom) break;
        drawTextBox(font, kPanelX + 10, y, kPanelW - 20, 0.0f, "%s", problems.lines[i].c_str());
        y += lines * kLineStep;
    }
    drawTextBox(font, kPanelX + 10, kPanelY + kPanelH - 16, kPanelW - 20, 0.5f,
                "Return closes, Up/Down scroll, F5 reloads%s",
                problems.dropped ? " (only the first 200 are listed)" : "");
}

const std::vector<std::string>& problemsLines() { return problems.lines; }
bool problemsChecking() { return problems.child > 0; }

void problemsStop() { childEnd(true); }

}  // namespace vh
