#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "data/ini.h"

namespace {

// Lookups over a full store, every section and property in use, filled the
// way a loader fills it: the worst case a loader meets.
void BM_IniGetFullStore(benchmark::State& state) {
    char path[] = "/tmp/vhbench.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("mkstemp failed");
        return;
    }
    FILE* f = fdopen(fd, "w");
    for (int s = 0; s < vh::kIniMaxSections; ++s) {
        fprintf(f, "[section%d]\n", s);
        for (int p = s; p < vh::kIniMaxProperties; p += vh::kIniMaxSections) fprintf(f, "key%d = %d\n", p, p);
    }
    fclose(f);
    vh::iniClear();
    vh::iniLoad(path);
    unlink(path);
    if (vh::iniStore.sectionCount != vh::kIniMaxSections || vh::iniStore.propertyCount != vh::kIniMaxProperties) {
        state.SkipWithError("the store did not fill");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(vh::iniGet("section255", "key255"));
        benchmark::DoNotOptimize(vh::iniGet("section255", "key1023"));
    }
    vh::iniClear();
}
BENCHMARK(BM_IniGetFullStore);

// Reading a file shaped like the larger data files: 150 sections, each with
// an extend, comments and six properties (902 in all, near the capacity).
void BM_IniLoadGeneratedFile(benchmark::State& state) {
    char path[] = "/tmp/vhbench.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("mkstemp failed");
        return;
    }
    FILE* f = fdopen(fd, "w");
    fputs("; generated\n[base]\nsprite = slime ; the default\nhealth = 10\n", f);
    for (int s = 0; s < 150; ++s) {
        fprintf(f, "\n[entry%d]\n@extend base\n", s);
        fprintf(f, "health = %d\nspeed = %d.5\nkind = enemy ; one of none;player;enemy\n", s, s % 7);
        fprintf(f, "frames = %d, %d, %d, %d\n", s, s + 1, s + 2, s + 3);
    }
    fclose(f);
    for (auto _ : state) {
        vh::iniLoad(path);
        benchmark::DoNotOptimize(vh::iniStore.propertyCount);
        vh::iniClear();
    }
    unlink(path);
}
BENCHMARK(BM_IniLoadGeneratedFile);

}  // namespace
