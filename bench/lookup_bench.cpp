// Name lookups of the loaders, on the shipped data: every name of every
// registry through its finder (the index), the sprites also the way they
// used to be found (a compare against each entry in turn), and every key of
// every data file's table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/keys.h"
#include "gfx/sprite.h"
#include "scene.h"

namespace vh {
namespace {

// Copies of the names, so that nothing is found by the address it was read from.
std::vector<std::string> namesOf(const RegistryDesc& r) {
    std::vector<std::string> names;
    for (int i = 0; i < r.count(); ++i) names.emplace_back(r.nameAt(i));
    return names;
}

void BM_RegistryFindEveryName(benchmark::State& state) {
    bench::sceneLoad();
    std::vector<std::vector<std::string>> names;
    long long count = 0;
    for (int r = 0; r < registryDescCount; ++r) {
        names.push_back(namesOf(registryDescs[r]));
        count += static_cast<long long>(names.back().size());
    }
    for (auto _ : state) {
        int sum = 0;
        for (int r = 0; r < registryDescCount; ++r) {
            for (const std::string& n : names[r]) sum += registryDescs[r].find(n.c_str());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RegistryFindEveryName);

// The sprites, the largest registry: through the index, and walked.
void BM_SpriteFindIndexed(benchmark::State& state) {
    bench::sceneLoad();
    std::vector<std::string> names = namesOf(*registryDesc("sprite"));
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& n : names) sum += _spriteFind(n.c_str());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(names.size()));
}
BENCHMARK(BM_SpriteFindIndexed);

void BM_SpriteFindWalked(benchmark::State& state) {
    bench::sceneLoad();
    std::vector<std::string> names = namesOf(*registryDesc("sprite"));
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& n : names) {
            int found = -1;
            for (int i = 0; i < sprites.count; ++i) {
                if (strcmp(sprites.entries[i].name, n.c_str()) == 0) {
                    found = i;
                    break;
                }
            }
            sum += found;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(names.size()));
}
BENCHMARK(BM_SpriteFindWalked);

// Every row of every data file by its key and section.
void BM_DataKeyFindEveryRow(benchmark::State& state) {
    struct Ask {
        int file;
        std::string key;
        const char* section;
    };
    std::vector<Ask> asks;
    for (int f = 0; f < DataFile_count; ++f) {
        for (int i = 0; i < dataFiles[f].keyCount; ++i) asks.push_back({f, dataFiles[f].keys[i].key, dataFiles[f].keys[i].section});
    }
    for (auto _ : state) {
        for (const Ask& a : asks) benchmark::DoNotOptimize(dataKeyFind(a.file, a.key.c_str(), a.section));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(asks.size()));
}
BENCHMARK(BM_DataKeyFindEveryRow);

}  // namespace
}  // namespace vh
