// What sound costs. The mixer runs on SDL's audio thread, beside the game's:
// its share is the processor time that thread takes for each 16 ms frame,
// read from the kernel's count for the thread (schedstat), while the shipped
// village music plays and a fight starts blows and hits every few frames.
// On the game's own thread, starting a sound is timed, and its heap
// allocations counted (there must be none).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "audio/audio.h"
#include "main/config.h"
#include "scene.h"

namespace vh {
namespace {

constexpr double kFrameNs = 1e9 / 60;

// Nanoseconds of processor time every SDL audio thread of this process has
// run, from /proc/self/task/*/schedstat.
long long audioThreadNs() {
    long long total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::string base = std::string("/proc/self/task/") + e->d_name;
        char name[64] = {};
        if (FILE* f = fopen((base + "/comm").c_str(), "r")) {
            if (!fgets(name, sizeof name, f)) name[0] = '\0';
            fclose(f);
        }
        if (strncmp(name, "SDLAudio", 8) != 0) continue;
        if (FILE* f = fopen((base + "/schedstat").c_str(), "r")) {
            long long ns = 0;
            if (fscanf(f, "%lld", &ns) == 1) total += ns;
            fclose(f);
        }
    }
    closedir(dir);
    return total;
}

// The shipped sounds and music, and the device open on SDL's dummy driver
// (which calls the mixer at the pace of a real device), unless the caller
// chose another driver.
bool openWithShippedSounds() {
    static bool ready = false;
    if (ready) return audioIsOpen();
    ready = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(VH_SOURCE_DIR) != 0) return false;
    config = Config{};
    config.musicVolume = 45;
    config.soundVolume = 70;
    loadMusic();
    loadSounds();
    audioOpen();
    return audioIsOpen();
}

void BM_AudioThreadShareOfFrame(benchmark::State& state) {
    if (!openWithShippedSounds()) {
        state.SkipWithError("no audio device");
        return;
    }
    playMusic("village");
    const char* fight[] = {"swing", "hit1", "swing2", "bite", "crit", "slime_die", "crown", "roll"};
    long long frames = 0;
    long long before = audioThreadNs();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Every fourth frame something is struck, so that a few effects are
        // always playing over the music.
        if (frames % 4 == 0) playSound(fight[(frames / 4) % 8]);
        frames += 1;
        std::this_thread::sleep_until(start + std::chrono::nanoseconds((long long)(frames * kFrameNs)));
    }
    long long used = audioThreadNs() - before;
    double perFrame = frames ? double(used) / double(frames) : 0;
    state.counters["audio_us_per_frame"] = perFrame / 1000;
    state.counters["share_of_frame_pct"] = 100 * perFrame / kFrameNs;
    _musicPlay(-1);
}
BENCHMARK(BM_AudioThreadShareOfFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_PlaySound(benchmark::State& state) {
    if (!openWithShippedSounds()) {
        state.SkipWithError("no audio device");
        return;
    }
    // The names the game plays most, in turn: lookups and hand-overs, with
    // the one-start-per-moment rule keeping most of them from the mixer.
    const char* names[] = {"type", "swing", "hit1", "crown", "pickup", "advance", "click3", "roll"};
    long long n = 0;
    long long allocations = bench::heapAllocations();
    for (auto _ : state) {
        playSound(names[n % 8]);
        n += 1;
    }
    state.counters["allocs_per_call"] = double(bench::heapAllocations() - allocations) / double(n ? n : 1);
}
BENCHMARK(BM_PlaySound);

}  // namespace
}  // namespace vh
