// Registries: fixed-capacity tables of named definitions, one per data file.
// An entry's index is its identity; -1 means none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/ini.h"
#include "main/log.h"

namespace vh {

constexpr int kNameSize = 32;  // every entry name: 31 characters

// Copies text into a fixed buffer, cut to fit and always terminated.
template <int N>
void textCopy(char (&dst)[N], const char* src) {
    if (!src) src = "";
    size_t n = strnlen(src, N - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// The name an entry is found by: its "name" unless its type says otherwise
// with an overload of its own (found next to the type).
template <typename T>
char* registryKey(T& entry) {
    return entry.name;
}
template <typename T>
const char* registryKey(const T& entry) {
    return entry.name;
}

template <typename T, int N>
struct Registry {
    static constexpr int capacity = N;
    T entries[N];
    int count;
};

// Advanced whenever a loader fills a registry or the registries are emptied,
// so that indexes remembered by name (registryRecall) are looked up again.
inline uint32_t registryGeneration = 0;

// Exact, case-sensitive lookup; the first entry of that name wins. A missing
// name (nullptr) gives -1 quietly, an unknown one warns "Cannot find <kind> %s".
template <typename T>
int registryFind(const T* entries, int count, const char* name, const char* kind) {
    if (!name) return -1;
    for (int i = 0; i < count; ++i) {
        if (strcmp(registryKey(entries[i]), name) == 0) return i;
    }
    logWarn("Cannot find %s %s", kind, name);
    return -1;
}

// Opens "assets/<file>" and appends one zero-initialised entry per named
// section, handing it to read(entry, sectionName) to fill its fields; a full
// registry logs fullMessage once and ignores the rest of the file.
// unnamedWarning, when given, is logged for every unnamed section.
template <typename T, int N, typename Read>
void registryLoad(const char* file, Registry<T, N>& reg, const char* fullMessage, Read read,
                  const char* unnamedWarning = nullptr) {
    char path[256];
    snprintf(path, sizeof path, "assets/%s", file);
    iniLoad(path);
    for (int i = 0; i < iniStore.sectionCount; ++i) {
        const char* name = iniStore.sections[i].name;
        if (name[0] == '\0') {
            if (unnamedWarning) logWarn("%s", unnamedWarning);
            continue;
        }
        if (reg.count >= N) {
            logError("%s", fullMessage);
            break;
        }
        T& entry = reg.entries[reg.count];
        entry = T{};
        char* key = registryKey(entry);
        size_t n = strnlen(name, kNameSize - 1);
        memcpy(key, name, n);
        key[n] = '\0';
        reg.count += 1;
        read(entry, key);
    }
    iniClear();
    registryGeneration += 1;
}

// The same lookup as `find` (the registry's own finder), for code that asks
// for the same few names every frame, most of them literals: answers are
// remembered in a small table by the address of the name. A remembered index
// is used only while no registry was loaded or emptied since, the registry
// holds as many entries as then and that entry still carries the name;
// anything else, and a name that is not there (which warns every time), goes
// to the finder.
template <typename T, int N>
int registryRecall(const Registry<T, N>& reg, const char* name, int (*find)(const char*)) {
    struct Memo {
        const char* name;
        int index;
        int count;
        uint32_t generation;
    };
    static Memo memos[128];
    if (!name) return find(name);
    // Literals often lie on aligned addresses: all the bits of it choose.
    Memo& m = memos[(reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15u) >> 57];
    if (m.name == name && m.generation == registryGeneration && m.count == reg.count && m.index < reg.count &&
        strcmp(registryKey(reg.entries[m.index]), name) == 0) {
        return m.index;
    }
    int index = find(name);
    if (index >= 0) m = Memo{name, index, reg.count, registryGeneration};
    return index;
}

}  // namespace vh
