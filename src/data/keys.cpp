#include "data/keys.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "data/ini.h"
#include "data/parse.h"
#include "data/registry.h"
#include "main/check.h"
#include "main/log.h"

namespace vh {

DataReading dataReading = {-1, nullptr, nullptr};

const DirectiveDesc directiveDescs[] = {
    {"include", "FILE",
     "reads FILE (beside this one) here, as if its lines stood in this file; its sections come next. "
     "Includes nest 8 deep at most, and one load reads at most 256 files of 4 MiB each, 16 MiB in all"},
    {"extend", "SECTION",
     "copies every key of an earlier SECTION into this one; keys written after the line win over the copies"},
    {"echo", "TEXT", "writes TEXT to the log while loading"},
};
const int directiveDescCount = static_cast<int>(std::size(directiveDescs));

const RegistryDesc* registryDesc(const char* kind) {
    for (int i = 0; i < registryDescCount; ++i) {
        if (kind && strcmp(registryDescs[i].kind, kind) == 0) return &registryDescs[i];
    }
    return nullptr;
}

namespace {

// Keys and section names are the game's own: compared without the fuzzers'
// tracing (see VH_UNTRACED).
VH_UNTRACED bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

// A file's table by key (the tables never change): the loaders look a key
// up for every value they read. Open addressing over the keys' hashes; a
// slot holds the first row of its key, and `next` chains the rows of one key
// (fixed sections repeat keys) in the table's order. Beside each row, the
// registry its names belong to, so that a name is looked up without looking
// the registry up first.
struct KeyIndex {
    struct Slot {
        uint32_t hash;
        int row;  // -1: empty
    };
    std::vector<Slot> slots;  // a power of two, more than twice the rows
    std::vector<int> next;    // the next row of the same key, -1 at the last
    std::vector<const RegistryDesc*> registry;
};

KeyIndex buildKeyIndex(const DataFileDesc& f) {
    KeyIndex ix;
    size_t size = 16;
    while (size <= static_cast<size_t>(f.keyCount) * 2) size *= 2;
    ix.slots.assign(size, KeyIndex::Slot{0, -1});
    ix.next.assign(static_cast<size_t>(f.keyCount), -1);
    ix.registry.assign(static_cast<size_t>(f.keyCount), nullptr);
    std::vector<int> last(static_cast<size_t>(f.keyCount), -1);  // by first row: the chain's end
    const size_t mask = size - 1;
    for (int i = 0; i < f.keyCount; ++i) {
        const KeyDesc& k = f.keys[i];
        if (k.type == KeyType_name || k.type == KeyType_nameList || k.type == KeyType_directional) {
            ix.registry[i] = registryDesc(k.names);
        }
        uint32_t h = registryHash(k.key);
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            KeyIndex::Slot& s = ix.slots[at];
            if (s.row < 0) {
                s = KeyIndex::Slot{h, i};
                last[i] = i;
                break;
            }
            if (s.hash == h && sameText(f.keys[s.row].key, k.key)) {
                ix.next[last[s.row]] = i;
                last[s.row] = i;
                break;
            }
        }
    }
    return ix;
}

// Every file's, built on first use and kept to the end of the process
// (whatever reads data while it ends still finds its keys).
KeyIndex* keyIndexes = nullptr;

VH_UNTRACED const KeyIndex& keyIndex(int file) {
    if (!keyIndexes) {
        keyIndexes = new KeyIndex[DataFile_count];
        for (int f = 0; f < DataFile_count; ++f) keyIndexes[f] = buildKeyIndex(dataFiles[f]);
    }
    return keyIndexes[file];
}

// The first row of `key` in the file's table, or -1.
VH_UNTRACED int firstRow(const KeyIndex& ix, const KeyDesc* keys, const char* key) {
    uint32_t h = registryHash(key);
    const size_t mask = ix.slots.size() - 1;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        const KeyIndex::Slot& s = ix.slots[at];
        if (s.row < 0) return -1;
        if (s.hash == h && sameText(keys[s.row].key, key)) return s.row;
    }
}

// The registry a name row's names belong to.
const RegistryDesc& rowRegistry(int file, const KeyDesc& k) {
    const RegistryDesc* r = keyIndex(file).registry[static_cast<size_t>(&k - dataFiles[file].keys)];
    VH_CHECK(r != nullptr);
    return *r;
}

}  // namespace

VH_UNTRACED const KeyDesc* dataKeyFind(int file, const char* key, const char* section) {
    if (file < 0 || file >= DataFile_count || !key) return nullptr;
    const KeyIndex& ix = keyIndex(file);
    const KeyDesc* keys = dataFiles[file].keys;
    for (int i = firstRow(ix, keys, key); i >= 0; i = ix.next[static_cast<size_t>(i)]) {
        const KeyDesc& k = keys[i];
        if (section && k.section && !sameText(k.section, section)) continue;
        return &k;
    }
    return nullptr;
}

const KeyDesc& dataKey(int file, const char* key, const char* section) {
    const KeyDesc* k = dataKeyFind(file, key, section);
    VH_CHECK(k != nullptr);
    return *k;
}

const char* keyTypeName(KeyType type) {
    static const char* const names[KeyType_count] = {
        "integer",       "number",          "decimal",        "decimal",         "yes/no",
        "one of",        "text",            "name",           "names",           "numbers",
        "texts",         "names by facing", "two numbers",    "picture",         "characters",
        "numbers by character",
    };
    return type >= 0 && type < KeyType_count ? names[type] : "?";
}

long long keyDefaultNumber(const KeyDesc& k) {
    if (!k.def) return k.type == KeyType_name ? -1 : 0;
    switch (k.type) {
        case KeyType_bool:
            return strcmp(k.def, "true") == 0 || strcmp(k.def, "yes") == 0;
        case KeyType_enum: {
            // The default is always one of the names, so this never warns.
            return parseEnum(k.def, k.names, 0);
        }
        default:
            return strtoll(k.def, nullptr, 10);
    }
}

void dataReadingFile(int file) { dataReading = DataReading{file, nullptr, nullptr}; }

namespace {

// Marks the read of a row's key and hands out its value.
const char* readingRow(int file, const char* section, const char* key) {
    dataReading = DataReading{file, section, key};
    return iniGet(section, key);
}

// Marks the read and hands out its row and value.
const KeyDesc& reading(int file, const char* section, const char* key, const char** value) {
    const KeyDesc& k = dataKey(file, key, section);
    *value = readingRow(file, section, key);
    return k;
}

// An int default that the row can spell: a loader that needs another one
// passes it.
int rowDefault(const KeyDesc& k) {
    VH_CHECK(k.def == nullptr || k.type == KeyType_enum || k.type == KeyType_bool || k.def[0] == '-' ||
             (k.def[0] >= '0' && k.def[0] <= '9'));
    return static_cast<int>(keyDefaultNumber(k));
}

int held(const KeyDesc& k, int v, const char* section) {
    if (!(k.flags & KeyFlag_held)) return v;
    return holdInRange(v, static_cast<int>(k.lo), static_cast<int>(k.hi), section, k.key);
}

int scaled(const KeyDesc& k, int v) { return k.flags & KeyFlag_pixels ? scaleSaturated(v, 16) : v; }

}  // namespace

const char* dataValue(int file, const char* section, const char* key) {
    const char* value;
    reading(file, section, key, &value);
    return value;
}

namespace {

int intOfRow(const KeyDesc& k, int file, const char* section, const char* key, int def) {
    const char* value = readingRow(file, section, key);
    int v;
    if (k.type == KeyType_leadingInt) {
        // Nothing or an empty value keeps the default; otherwise the number
        // it starts with, quietly.
        v = value && *value ? parseLeadingInt(value) : def;
    } else {
        VH_CHECK(k.type == KeyType_int);
        v = parseInt(value, def);
    }
    return scaled(k, held(k, v, section));
}

bool boolOfRow(const KeyDesc& k, int file, const char* section, const char* key, bool def) {
    const char* value = readingRow(file, section, key);
    VH_CHECK(k.type == KeyType_bool);
    return parseBool(value, def);
}

}  // namespace

int dataInt(int file, const char* section, const char* key) {
    const KeyDesc& k = dataKey(file, key, section);
    return intOfRow(k, file, section, key, rowDefault(k));
}

int dataInt(int file, const char* section, const char* key, int def) {
    return intOfRow(dataKey(file, key, section), file, section, key, def);
}

float dataFloat(int file, const char* section, const char* key) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    float def = k.def ? strtof(k.def, nullptr) : 0.0f;
    if (k.type == KeyType_leadingFloat) return value && *value ? strtof(value, nullptr) : def;
    VH_CHECK(k.type == KeyType_float);
    float v = parseFloat(value, def);
    if ((k.flags & KeyFlag_held) && !(v >= k.lo && v <= k.hi)) {
        float to = v < 0 ? static_cast<float>(k.lo) : static_cast<float>(k.hi);
        logWarn("%s of %s: %g is out of %g..%g, using %g", key, section, v, static_cast<double>(k.lo),
                static_cast<double>(k.hi), to);
        v = to;
    }
    return v;
}

bool dataBool(int file, const char* section, const char* key) {
    const KeyDesc& k = dataKey(file, key, section);
    return boolOfRow(k, file, section, key, rowDefault(k) != 0);
}

bool dataBool(int file, const char* section, const char* key, bool def) {
    return boolOfRow(dataKey(file, key, section), file, section, key, def);
}

int dataEnum(int file, const char* section, const char* key) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_enum);
    int def = rowDefault(k);
    if (!(k.flags & KeyFlag_quiet)) return parseEnum(value, k.names, def);
    // Quietly: the position of the value among the names, or the default.
    if (!value) return def;
    int index = 0;
    for (const char* p = k.names; *p; ++index) {
        const char* end = strchr(p, ';');
        size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
        if (n == strlen(value) && strncmp(p, value, n) == 0) return index;
        if (!end) break;
        p = end + 1;
    }
    return def;
}

int dataName(int file, const char* section, const char* key) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_name);
    const RegistryDesc& r = rowRegistry(file, k);
    return value ? r.find(value) : -1;
}

int dataNames(int file, const char* section, const char* key, int* out, int capacity) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_nameList);
    return parseList(value, out, capacity < k.count ? capacity : k.count, rowRegistry(file, k).find);
}

int dataInts(int file, const char* section, const char* key, int* out, int capacity) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_intList);
    int n = parseList(value, out, capacity < k.count ? capacity : k.count, parseLeadingInt);
    for (int i = 0; i < n; ++i) out[i] = held(k, out[i], section);
    return n;
}

void dataDirectional(int file, const char* section, const char* key, int out[4]) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_directional);
    parseDirectional(value, out, rowRegistry(file, k).find);
}

void dataPair(int file, const char* section, const char* key, int* a, int* b) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_pair);
    // Room for a third number, so that three are told from two.
    int values[3] = {0, 0, 0};
    if (parseList(value, values, 3, parseLeadingInt) != 2) {
        values[0] = values[1] = 0;
        parseList(k.def, values, 2, parseLeadingInt);
    }
    *a = scaled(k, held(k, values[0], section));
    *b = scaled(k, held(k, values[1], section));
}

int dataCodepoints(int file, const char* section, const char* key, int* out, int capacity) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_codepoints);
    return _str2IntArr(value, out, capacity < k.count ? capacity : k.count);
}

void dataGlyphs(int file, const char* section, const char* key, int* out, int size, const int* codepoints, int count) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_glyphList);
    _str2IntArrPlace(out, size, value ? value : "", codepoints, count);
    if (!(k.flags & KeyFlag_held)) return;
    const int lo = static_cast<int>(k.lo);
    const int hi = static_cast<int>(k.hi);
    int heldCount = 0;
    for (int i = 0; i < size; ++i) {
        if (out[i] >= lo && out[i] <= hi) continue;
        out[i] = out[i] < lo ? lo : hi;
        heldCount += 1;
    }
    if (heldCount > 0) logWarn("%s of %s: %d values out of %d..%d were held there", key, section, heldCount, lo, hi);
}

void dataText(int file, const char* section, const char* key, char* out, int size, const char* def) {
    const char* value;
    const KeyDesc& k = reading(file, section, key, &value);
    VH_CHECK(k.type == KeyType_text || k.type == KeyType_textList);
    // The row says how much is kept, so it must agree with the field.
    VH_CHECK(k.type == KeyType_textList || k.count == size - 1);
    // A default in parentheses is told in words; the loader passes it.
    VH_CHECK(value || def || !k.def || k.def[0] != '(');
    const char* text = value ? value : def ? def : k.def ? k.def : "";
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace vh
