// Registries: fixed-capacity tables of named definitions, one per data file.
// An entry's index is its identity; -1 means none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

// The loads since the generation was last advanced by anything else: one
// array per step from `base` on. A registry's index survives the loading of
// the other registries (each of which advances the generation) and is built
// again only when its own array was loaded or when the generation moved for
// any other reason (everything emptied, a reload putting tables back).
struct RegistryLoads {
    static constexpr int capacity = 32;
    uint32_t base = 0;
    int count = -1;  // none yet: no generation is known to be a load's
    const void* arrays[capacity];
};
inline RegistryLoads registryLoads;

// Called by registryLoad as it advances the generation for `array`.
inline void registryNoteLoad(const void* array) {
    RegistryLoads& l = registryLoads;
    if (l.count < 0 || l.count == RegistryLoads::capacity || l.base + static_cast<uint32_t>(l.count) != registryGeneration) {
        l.base = registryGeneration;
        l.count = 0;
    }
    l.arrays[l.count++] = array;
    registryGeneration += 1;
}

// Code that only hashes names and compares the hashes and indexes of the
// game's own tables is kept out of the fuzzers' coverage and comparison
// tracing (clang): a fuzzer learns nothing from it, and tracing every byte
// hashed cost more than the lookup. The compares of names themselves stay
// traced, and they are where data meets the tables.
#if defined(__clang__)
#define VH_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VH_UNTRACED
#endif

// FNV-1a of a name, to its terminating zero.
VH_UNTRACED inline uint32_t registryHash(const char* name) {
    uint32_t h = 2166136261u;
    for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
    return h;
}

// The names of one registry's entries by hash (open addressing, linear
// probing), each name at its first entry. It lives beside the registry, which
// stays a flat table that is copied whole, and only ever answers with an
// index that is then checked against the entries the caller passes: it is
// built for one array holding `count` entries at one generation, extended
// when entries are appended, and built again when anything else changed.
struct RegistryIndex {
    struct Slot {
        uint32_t hash;
        int index;  // -1: empty
    };
    const void* array = nullptr;
    int count = 0;
    uint32_t generation = 0;
    bool stale = false;       // a name was found that it did not hold
    std::vector<Slot> slots;  // a power of two, more than twice `count`

    // Whether the index still describes `array` as it was at `count`
    // entries: nothing but loads of other arrays since it was made.
    VH_UNTRACED bool holds(const void* entries) const {
        if (array != entries || stale) return false;
        if (generation == registryGeneration) return true;
        const RegistryLoads& l = registryLoads;
        if (l.count < 0 || l.base + static_cast<uint32_t>(l.count) != registryGeneration) return false;
        if (generation - l.base > static_cast<uint32_t>(l.count)) return false;
        for (int i = static_cast<int>(generation - l.base); i < l.count; ++i) {
            if (l.arrays[i] == entries) return false;
        }
        return true;
    }

    // Adds the name of entry `index` unless an earlier entry has it.
    template <typename T>
    VH_UNTRACED void add(const T* entries, int index) {
        const char* name = registryKey(entries[index]);
        uint32_t h = registryHash(name);
        size_t mask = slots.size() - 1;
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            Slot& s = slots[at];
            if (s.index < 0) {
                s = Slot{h, index};
                return;
            }
            if (s.hash == h && strcmp(registryKey(entries[s.index]), name) == 0) return;
        }
    }

    // Brought up to `count` entries of `entries`.
    template <typename T>
    VH_UNTRACED void update(const T* entries, int count) {
        bool extend = holds(entries) && count >= this->count && !slots.empty() &&
                      static_cast<size_t>(count) * 2 < slots.size();
        int from = extend ? this->count : 0;
        if (!extend) {
            size_t size = 16;
            while (size <= static_cast<size_t>(count) * 2) size *= 2;
            slots.assign(size, Slot{0, -1});
            array = entries;
            stale = false;
        }
        for (int i = from; i < count; ++i) add(entries, i);
        this->count = count;
        generation = registryGeneration;
    }

    // The first entry named `name` as indexed, or -1.
    template <typename T>
    VH_UNTRACED int find(const T* entries, const char* name) const {
        uint32_t h = registryHash(name);
        size_t mask = slots.size() - 1;
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            const Slot& s = slots[at];
            if (s.index < 0) return -1;
            if (s.hash == h && strcmp(registryKey(entries[s.index]), name) == 0) return s.index;
        }
    }
};

// Registries this small are walked; an index would cost more than it saves.
constexpr int kRegistryWalkMax = 4;

// The index of the array `entries` among the few kept for its type (the
// game has one registry per type; copies and tests' tables take the others).
template <typename T>
VH_UNTRACED RegistryIndex& registryIndexOf(const T* entries) {
    // Kept to the end of the process, for lookups made while it ends.
    static RegistryIndex* indexes = new RegistryIndex[4];
    static int next = 0;
    for (int i = 0; i < 4; ++i) {
        if (indexes[i].array == entries) return indexes[i];
    }
    RegistryIndex& ix = indexes[next];
    next = (next + 1) % 4;
    ix.array = nullptr;
    return ix;
}

// Exact, case-sensitive lookup; the first entry of that name wins. A missing
// name (nullptr) gives -1 quietly, an unknown one warns "Cannot find <kind> %s".
//
// Names are found through the registry's index, which is made again when
// the registry is loaded, emptied or holds another count of entries. An
// entry it names is compared with the name before it is answered, and a
// name it does not hold is looked for entry by entry all the same, so that a
// name written into a table by hand (as tests do) is found; an index found
// out of date that way is made again on the next lookup. What it cannot see
// is an entry renamed by hand, with as many entries as before, to a name a
// later entry has: that later entry is answered until the index is made again.
template <typename T>
int registryFind(const T* entries, int count, const char* name, const char* kind) {
    if (!name) return -1;
    RegistryIndex* ix = nullptr;
    if (count > kRegistryWalkMax) {
        ix = &registryIndexOf(entries);
        if (!ix->holds(entries) || ix->count != count) ix->update(entries, count);
        int found = ix->find(entries, name);
        if (found >= 0) return found;
    }
    for (int i = 0; i < count; ++i) {
        if (strcmp(registryKey(entries[i]), name) == 0) {
            if (ix) ix->stale = true;
            return i;
        }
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
    registryNoteLoad(reg.entries);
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
