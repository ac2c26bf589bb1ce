// varnholde_replay: plays the whole game headless from its input alone.
//
//   varnholde_replay play FILE [--wait] [--picture] [--shot FRAME OUT.bmp]...
//                                         replay a recording and check its end;
//                                         --wait: 16 ms a frame, as the game runs;
//                                         --picture: draw the whole picture;
//                                         --shot: save the picture after that frame.
//                                         Reports the slowest frames from the
//                                         first frame of play on, by processor time
//   varnholde_replay record ROUTE OUT [--trace]
//                                         play a route with the bot and record it;
//                                         --trace: print each step as it begins
//   varnholde_replay reloads FILE [--every N]
//                                         replay a recording, reloading the data
//                                         every N frames of play (8): each reload
//                                         leaves the state's hash as it was, the
//                                         run ends as recorded, memory stays flat
//   varnholde_replay fair [--seeds N | --seed S] [--route ROUTE] [--trace]
//                                         play the route (tools/replay/demo.route)
//                                         with a player's limits once per seed
//                                         1..N (10), or seed S alone, each in a
//                                         fresh process; status 0 when at least
//                                         8 in 10 are won
//
// Run from the folder that holds assets/, as the game is.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bot.h"
#include "recording.h"
#include "session.h"
#include "state.h"
#include "main/reload.h"
#include "rpg/gameui.h"
#include "rpg/save.h"

using namespace vh::replay;
using vh::SaveProblem;
using vh::saveLoadText;
using vh::savePath;
using vh::saveSetDirectory;
using vh::saveText;

namespace {

int usage() {
    fprintf(stderr,
            "usage: varnholde_replay play FILE [--wait] [--picture] [--shot FRAME OUT.bmp]...\n"
            "       varnholde_replay record ROUTE OUT [--trace]\n"
            "       varnholde_replay saves FILE\n"
            "       varnholde_replay reloads FILE [--every N]\n"
           "       varnholde_replay fair [--seeds N | --seed S] [--route ROUTE] [--trace]\n");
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

// This thread's processor time: what a frame cost, whatever else the
// machine ran meanwhile.
double threadMs() {
    timespec t;
#ifdef __EMSCRIPTEN__
    // A browser tells no processor time; its clock stands in (the page runs
    // nothing else while the replay plays).
    clock_gettime(CLOCK_MONOTONIC, &t);
#else
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
#endif
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

// The frames from the first frame of play (the one that enters the game
// from the menu) to the end: the slowest one, and the 99th percentile.
struct FrameCosts {
    std::vector<double> ms;
    int first = -1;  // the frame at ms[0]
    int worstFrame = -1;
    double worst = 0;
    void add(int frame, double cost) {
        if (first < 0) first = frame;
        ms.push_back(cost);
        if (cost > worst) {
            worst = cost;
            worstFrame = frame;
        }
    }
    void print() const {
        if (ms.empty()) return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        printf("  frames of play from frame %d: %zu; processor time per frame: median %.3f ms, p99 %.3f ms, "
               "worst %.3f ms (frame %d)\n",
               first, ms.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], worst, worstFrame);
    }
};

struct Shot {
    int frame;
    std::string path;
};

int play(const char* path, bool wait, bool picture, const std::vector<Shot>& shots) {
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
    FrameCosts costs;
    for (int f = 0; f < rec.frames; ++f) {
        while (change < rec.changes.size() && rec.changes[change].frame == f) held = rec.changes[change++].held;
        double before = threadMs();
        bool going = sessionFrame(held, wait);
        double cost = threadMs() - before;
        if (costs.first >= 0 || stateName() == "play") costs.add(f, cost);
        if (!going) break;
        for (const Shot& s : shots) {
            if (s.frame == f) sessionSavePicture(s.path.c_str());
        }
    }
    report("played", since(start));
    costs.print();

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

// The demo played with the game saving as a player's would (into a scratch
// folder): every save it wrote is a save point. Saving must leave the run
// exactly as it was (the same end and hash), and each save point, loaded
// into a new game, must give back every piece it keeps: saved again, it is
// the same text. Roaming enemies come back where the map places them, so
// the recorded input cannot be played on from a save point; what a save
// keeps is compared instead, by the hash of its text.
int saves(const char* path) {
    Recording rec;
    std::string error;
    if (!recordingLoad(path, rec, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    char folder[] = "/tmp/varnholde-saves.XXXXXX";
    if (!mkdtemp(folder)) return 2;
    if (!sessionStart(false)) return 2;
    saveSetDirectory(folder);
    struct Point {
        int frame;
        std::string text;
    };
    std::vector<Point> points;
    std::string last;
    size_t change = 0;
    ActionMask held = 0;
    for (int f = 0; f < rec.frames; ++f) {
        while (change < rec.changes.size() && rec.changes[change].frame == f) held = rec.changes[change++].held;
        if (!sessionFrame(held, false)) break;
        std::string text;
        if (FILE* file = fopen(savePath().c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
            fclose(file);
        }
        if (!text.empty() && text != last) {
            points.push_back(Point{f, text});
            last = text;
        }
    }
    bool ok = true;
    uint64_t hash = stateHash();
    if (session.frame != rec.frames || stateName() != rec.outcome || hash != rec.hash) {
        printf("FAIL: saving changed the run: it ends on %s after %d frames with hash %s, the recording says %s "
               "after %d with %s\n",
               stateName().c_str(), session.frame, hex(hash).c_str(), rec.outcome.c_str(), rec.frames,
               hex(rec.hash).c_str());
        ok = false;
    }
    printf("%-8s %-18s %-18s %s\n", "frame", "saved", "loaded", "");
    for (const Point& p : points) {
        SaveProblem problem;
        bool loaded = saveLoadText(p.text, &problem);
        std::string again = loaded ? saveText() : std::string();
        Fnv1a a, b;
        a.text(p.text.c_str());
        b.text(again.c_str());
        bool same = loaded && again == p.text;
        printf("%-8d %-18s %-18s %s\n", p.frame, hex(a.value).c_str(), hex(b.value).c_str(),
               same ? "same" : loaded ? "DIFFERENT" : problem.message);
        ok = ok && same;
    }
    if (points.size() < 10) {
        printf("FAIL: only %zu save points in the whole demo\n", points.size());
        ok = false;
    }
    printf("%zu save points%s\n", points.size(), ok ? "\nOK" : "");
    for (const char* name : {"save.txt", "save.bak"}) unlink((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
    sessionStop();
    return ok ? 0 : 1;
}

// Resident memory in kilobytes.
long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The demo with the shipped data reloaded every few frames of play, as a
// modder's saves would: a reload of unchanged data changes nothing of the
// game, so every reload leaves the hash as it was and the run ends exactly
// as recorded; and a thousand reloads hold no more memory than the first
// few did.
int reloads(const char* path, int every) {
    Recording rec;
    std::string error;
    if (!recordingLoad(path, rec, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!sessionStart(false)) return 2;
    auto start = std::chrono::steady_clock::now();
    size_t change = 0;
    ActionMask held = 0;
    int count = 0, changed = 0;
    long warmKb = 0;
    double slowest = 0, total = 0;
    constexpr int kWarm = 20;
    for (int f = 0; f < rec.frames; ++f) {
        while (change < rec.changes.size() && rec.changes[change].frame == f) held = rec.changes[change++].held;
        if (!sessionFrame(held, false)) break;
        if (f % every != 0 || stateName() != "play") continue;
        uint64_t before = stateHash();
        vh::ReloadResult r = vh::dataReload();
        count += 1;
        if (!r.ok) {
            printf("FAIL: reload %d at frame %d: %s\n", count, f, r.error.c_str());
            sessionStop();
            return 1;
        }
        slowest = std::max(slowest, r.ms);
        total += r.ms;
        if (stateHash() != before) {
            if (changed < 5) printf("FAIL: the reload at frame %d changed the hash\n", f);
            changed += 1;
        }
        if (count == kWarm) warmKb = residentKb();
    }
    report("played", since(start));
    bool ok = changed == 0;
    uint64_t hash = stateHash();
    if (session.frame != rec.frames || stateName() != rec.outcome || hash != rec.hash) {
        printf("FAIL: reloading changed the run: it ends on %s after %d frames with hash %s, the recording says %s "
               "after %d with %s\n",
               stateName().c_str(), session.frame, hex(hash).c_str(), rec.outcome.c_str(), rec.frames,
               hex(rec.hash).c_str());
        ok = false;
    }
    long endKb = residentKb();
    printf("%d reloads, %.1f ms each on average, %.1f ms the slowest; resident memory %ld kB after %d, %ld kB at "
           "the end\n",
           count, count ? total / count : 0.0, slowest, warmKb, kWarm, endKb);
    if (count < 1000) {
        printf("FAIL: only %d reloads\n", count);
        ok = false;
    }
    // Flat: what the first reloads settled on, give or take a little of the
    // allocator's own.
    if (endKb - warmKb > 4096) {
        printf("FAIL: memory grew by %ld kB over the reloads\n", endKb - warmKb);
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

// One seed's run, as its process reports it to the parent.
struct FairRun {
    int won;
    int frames;
    int pointsLost;  // health; a heart holds two
    int bossFrames;  // of the boss step
    int bossPointsLost;
};

std::string heartsText(int points) {
    return std::to_string(points / 2) + (points % 2 ? ".5" : "");
}

// Plays the route with a player's limits; prints the seed's line and fills
// `run`. Runs in a process of its own: the game is deterministic only from
// a fresh start.
void fairRun(const Route& route, uint64_t seed, bool trace, FairRun& run) {
    run = FairRun{};
    if (!sessionStart(false)) return;
    HumanLimits human;
    human.seed = seed;
    Bot* bot = botCreate(route, &human);
    BotResult result = BotResult_running;
    int lastHp = -1;
    std::string lastStatus;
    while (true) {
        ActionMask held = 0;
        result = botDecide(bot, held);
        if (trace) {
            std::string status = botStatus(bot);
            if (status != lastStatus) printf("frame %6d: %s\n", session.frame, status.c_str());
            lastStatus = status;
        }
        // The hearts the hero lost, from what the bar shows frame by frame.
        int hp = heroHp();
        int lost = 0;
        if (hp >= 0 && lastHp >= 0 && hp < lastHp) lost = lastHp - hp;
        if (hp < 0 && lastHp > 0 && heroDead()) lost = lastHp;
        lastHp = hp;
        run.pointsLost += lost;
        if (botStatus(bot).find(": boss") != std::string::npos) {
            run.bossFrames += 1;
            run.bossPointsLost += lost;
        }
        if (result != BotResult_running) break;
        if (!sessionFrame(held, false)) break;
    }
    run.won = result == BotResult_done && session.endDemoReached && primaryQuestsDone();
    run.frames = session.frame;
    std::string hearts = heartsText(run.pointsLost) + " hearts lost (" + heartsText(run.bossPointsLost) +
                         " to the boss in " + std::to_string(run.bossFrames) + " frames)";
    if (run.won) {
        printf("seed %2llu: won  in %d frames, %s\n", static_cast<unsigned long long>(seed), run.frames,
               hearts.c_str());
    } else {
        printf("seed %2llu: lost at frame %d, %s: %s%s\n", static_cast<unsigned long long>(seed), run.frames,
               hearts.c_str(), botStatus(bot).c_str(), heroDead() ? " (the hero died)" : "");
    }
    if (trace) printf("%s", stateReport().c_str());
    fflush(stdout);
    botDestroy(bot);
    sessionStop();
}

int fair(const char* routePath, int first, int seeds, bool trace) {
    Route route;
    std::string error;
    if (!routeLoad(routePath, route, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    int won = 0;
    std::vector<int> frames;
    for (int seed = first; seed < first + seeds; ++seed) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return 2;
        fflush(stdout);
        pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            close(pipeEnds[0]);
            FairRun run;
            fairRun(route, static_cast<uint64_t>(seed), trace, run);
            ssize_t n = write(pipeEnds[1], &run, sizeof run);
            _exit(n == static_cast<ssize_t>(sizeof run) ? 0 : 3);
        }
        close(pipeEnds[1]);
        FairRun run{};
        ssize_t n = read(pipeEnds[0], &run, sizeof run);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (n != static_cast<ssize_t>(sizeof run)) {
            printf("seed %2d: the run broke off (status %d)\n", seed, status);
            continue;
        }
        if (run.won) {
            won += 1;
            frames.push_back(run.frames);
        }
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        printf("frames of the runs won: %d to %d, median %d\n", frames.front(), frames.back(),
               frames[frames.size() / 2]);
    }
    printf("won %d of %d (%.1f s)\n", won, seeds, since(start));
    // Eight in ten, or the same share of another number of seeds.
    return won * 10 >= seeds * 8 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "play") {
        if (argc < 3) return usage();
        bool wait = false, picture = false;
        std::vector<Shot> shots;
        for (int i = 3; i < argc; ++i) {
            if (strcmp(argv[i], "--shot") == 0 && i + 2 < argc) {
                shots.push_back({atoi(argv[i + 1]), argv[i + 2]});
                picture = true;
                i += 2;
            } else if (strcmp(argv[i], "--wait") == 0) {
                wait = true;
            } else if (strcmp(argv[i], "--picture") == 0) {
                picture = true;
            } else {
                return usage();
            }
        }
        return play(argv[2], wait, picture, shots);
    }
    if (command == "saves" && argc == 3) return saves(argv[2]);
    if (command == "reloads" && (argc == 3 || (argc == 5 && strcmp(argv[3], "--every") == 0))) {
        int every = argc == 5 ? atoi(argv[4]) : 8;
        if (every < 1) return usage();
        return reloads(argv[2], every);
    }
    if (command == "record" && (argc == 4 || (argc == 5 && strcmp(argv[4], "--trace") == 0))) {
        return record(argv[2], argv[3], argc == 5);
    }
    if (command == "fair") {
        int seeds = 10, first = 1;
        bool trace = false;
        const char* route = "tools/replay/demo.route";
        for (int i = 2; i < argc; ++i) {
            if (strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
                seeds = atoi(argv[++i]);
            } else if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
                first = atoi(argv[++i]);
                seeds = 1;
            } else if (strcmp(argv[i], "--trace") == 0) {
                trace = true;
            } else if (strcmp(argv[i], "--route") == 0 && i + 1 < argc) {
                route = argv[++i];
            } else {
                return usage();
            }
        }
        if (seeds < 1) return usage();
        return fair(route, first, seeds, trace);
    }
    return usage();
}
