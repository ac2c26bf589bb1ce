#include <benchmark/benchmark.h>

#include "data/ini.h"

namespace {

// Lookups over a full store: the worst case a loader meets.
void BM_IniGetFullStore(benchmark::State& state) {
    vh::iniClear();
    for (int s = 0; s < vh::kIniMaxSections; ++s) {
        auto& sec = vh::iniStore.sections[s];
        snprintf(sec.name, sizeof sec.name, "section%d", s);
        sec.first = -1;
    }
    vh::iniStore.sectionCount = vh::kIniMaxSections;
    for (int p = 0; p < vh::kIniMaxProperties; ++p) {
        auto& prop = vh::iniStore.properties[p];
        auto& sec = vh::iniStore.sections[p % vh::kIniMaxSections];
        snprintf(prop.key, sizeof prop.key, "key%d", p);
        snprintf(prop.value, sizeof prop.value, "%d", p);
        prop.next = sec.first;
        sec.first = p;
    }
    vh::iniStore.propertyCount = vh::kIniMaxProperties;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vh::iniGet("section255", "key255"));
    }
    vh::iniClear();
}
BENCHMARK(BM_IniGetFullStore);

}  // namespace
