// varnholde_replay: plays the whole game headless from its input alone.
//
//   varnholde_replay play FILE [--wait] [--picture]
//                                         replay a recording and check its end;
//                                         --wait: 16 ms a frame, as the game runs;
//                                         --picture: draw the whole picture
//   varnholde_replay record ROUTE OUT [--trace]
//                                         play a route with the bot and record it;
//                                         --trace: print each step as it begins
//
// Run from the folder that holds assets/, as the game is.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "bot.h"
#include "recording.h"
#include "session.h"
#include "state.h"

using namespace vh::replay;

namespace {

int usage() {
    fprintf(stderr,
            "usage: varnholde_replay play FILE [--wait] [--picture]\n"
            "       varnholde_replay record ROUTE OUT [--trace]\n");
    return 2;
}

std::string hex(uint64_t v) {
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

void report(const char* what, double seconds) {
    printf("%s: %d frames (%.1f s of play) in %.2f s\n", what, session.frame, session.frame * 0.016, seconds);
    printf("  screen %s; end of the demo %s\n", stateName().c_str(),
           session.endDemoReached ? "reached" : "not reached");
    printf("%s", stateReport().c_str());
    printf("  warnings %d\n", session.warnings);
    printf("  hash %s\n", hex(stateHash()).c_str());
}

double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int play(const char* path, bool wait, bool picture) {
    Recording rec;
    std::string error;
    if (!recordingLoad(path, rec, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!sessionStart(picture)) return 2;
    auto start = std::chrono::steady_clock::now();
    size_t change = 0;
    ActionMask held = 0;
    for (int f = 0; f < rec.frames; ++f) {
        while (change < rec.changes.size() && rec.changes[change].frame == f) held = rec.changes[change++].held;
        if (!sessionFrame(held, wait)) break;
    }
    report("played", since(start));

    bool ok = true;
    uint64_t hash = stateHash();
    if (session.frame != rec.frames) {
        printf("FAIL: the game quit after %d of %d frames\n", session.frame, rec.frames);
        ok = false;
    }
    if (stateName() != rec.outcome) {
        printf("FAIL: the run ends on the %s screen, the recording says %s\n", stateName().c_str(),
               rec.outcome.c_str());
        ok = false;
    }
    // The end of the demo counts only with the story's own quests done.
    if (rec.outcome == "endDemo" && !(session.endDemoReached && primaryQuestsDone())) {
        printf("FAIL: the end of the demo needs the end panel and every primary quest completed\n");
        ok = false;
    }
    if (hash != rec.hash) {
        printf("FAIL: the final state's hash is %s, the recording says %s\n", hex(hash).c_str(),
               hex(rec.hash).c_str());
        ok = false;
    }
    if (ok) printf("OK\n");
    sessionStop();
    return ok ? 0 : 1;
}

int record(const char* routePath, const char* outPath, bool trace) {
    Route route;
    std::string error;
    if (!routeLoad(routePath, route, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!sessionStart(false)) return 2;
    auto start = std::chrono::steady_clock::now();
    Bot* bot = botCreate(route);
    Recording rec;
    BotResult result = BotResult_running;
    std::string lastStatus;
    while (true) {
        ActionMask held = 0;
        result = botDecide(bot, held);
        if (result != BotResult_running) break;
        if (trace) {
            std::string status = botStatus(bot);
            if (status != lastStatus) printf("frame %6d: %s\n", session.frame, status.c_str());
            lastStatus = status;
        }
        recordingAppend(rec, session.frame, held);
        if (!sessionFrame(held, false)) break;
    }
    report("recorded", since(start));
    rec.comments = {
        "Varnholde input recording: the actions held, one line per change.",
        std::string("Recorded by varnholde_replay record from ") + routePath + "; play it with",
        std::string("varnholde_replay play ") + outPath + " (see tools/replay/README.md).",
        "<frame> <action>...: held from that frame on (\"-\": nothing); frame 0 is the first of the program.",
        "end <frames> outcome=<screen at the end> hash=<FNV-1a of the final state>",
    };
    rec.outcome = stateName();
    rec.hash = stateHash();
    int status = 0;
    if (result != BotResult_done) {
        printf("FAIL: %s (frame %d)\n", botStatus(bot).c_str(), session.frame);
        status = 1;
    }
    if (!recordingSave(outPath, rec, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        status = 2;
    } else {
        printf("%s %s: %zu changes of input\n", status == 0 ? "wrote" : "wrote the run so far to", outPath,
               rec.changes.size());
    }
    botDestroy(bot);
    sessionStop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "play") {
        bool wait = false, picture = false;
        for (int i = 3; i < argc; ++i) {
            if (strcmp(argv[i], "--wait") == 0) {
                wait = true;
            } else if (strcmp(argv[i], "--picture") == 0) {
                picture = true;
            } else {
                return usage();
            }
        }
        return play(argv[2], wait, picture);
    }
    if (command == "record" && (argc == 4 || (argc == 5 && strcmp(argv[4], "--trace") == 0))) {
        return record(argv[2], argv[3], argc == 5);
    }
    return usage();
}
