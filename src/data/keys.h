// Every key of every data file, described once: its type, its default, its
// range or list of names, and what it means.
//
// The loaders read their keys through these tables (dataInt, dataName, ...),
// so a key the game reads is a key described here: reading one that is not
// is a programming error. The data checker (tools/check) checks the files
// against the same tables, and docs/data.md is written from them, so the
// reference, the checker and the game cannot tell three different stories.
//
// A reader converts exactly as the loaders always have (parseInt, parseEnum,
// the registry lookups, with their warnings), holds a number to its range
// where the row says the game does, and turns pixels into subpixels where
// the row says the key is written in pixels.
//
// The tables themselves (dataFiles, registryDescs, codeNames) are the
// game's, defined with the application (src/main/datadesc.cpp), which knows
// every module: this layer only reads them.
#pragma once

#include <climits>

#include "data/parse.h"

namespace vh {

enum KeyType : int {
    KeyType_int,           // a whole decimal integer; anything else warns "invalid integer"
    KeyType_leadingInt,    // the number the value starts with, 0 when none; never warns
    KeyType_float,         // a decimal number; anything else warns "invalid float"
    KeyType_leadingFloat,  // the number the value starts with, 0 when none; never warns
    KeyType_bool,          // true for "yes" or "true", false for any other text
    KeyType_enum,          // one of the ";"-separated `names`
    KeyType_text,          // any text, cut to `count` characters
    KeyType_name,          // the name of an entry of the registry `names`
    KeyType_nameList,      // comma-separated names of `names` entries, at most `count`
    KeyType_intList,       // comma-separated numbers (each its leading digits), at most `count`
    KeyType_textList,      // comma-separated texts, at most 4, each cut to `count` characters
    KeyType_directional,   // 1, 2 or 4 names of `names` entries, by facing
    KeyType_pair,          // two numbers "a, b"
    KeyType_image,         // a BMP file below assets/images/
    KeyType_codepoints,    // numbers and quoted characters ('A'), at most `count`
    KeyType_glyphList,     // one number per code point, in their order
    KeyType_count
};

// What a row says beyond its type.
enum KeyFlag : unsigned {
    KeyFlag_held = 1u << 0,    // the game holds a number (each one of a list) to lo..hi, warning
    KeyFlag_pixels = 1u << 1,  // written in pixels, kept in subpixels (x 16)
    KeyFlag_quiet = 1u << 2,   // the game says nothing about a value it cannot read
    KeyFlag_unused = 1u << 3,  // read and kept, but nothing in the game acts on it yet
};

constexpr long long kAnyLow = INT_MIN;  // lo and hi of a number without a range
constexpr long long kAnyHigh = INT_MAX;

struct KeyDesc {
    const char* key;
    KeyType type;
    // The default as it would be written in the file ("20", "true", "misc",
    // "No description."); nullptr when there is none (names: -1, lists: no
    // entries). A default that depends on other keys is described in words
    // and passed by the loader.
    const char* def;
    long long lo, hi;  // the numbers that make sense; held there when KeyFlag_held
    int count;         // lists: items read; text: characters kept
    unsigned flags;    // KeyFlag
    const char* names;  // enum: "a;b;c"; names and their lists: the registry's kind ("sprite")
    const char* meaning;
    // Files of fixed sections (config.ini, a region's INI) name the section
    // each key stands in ("" for the top of the file, before any header);
    // nullptr in files whose every section defines one entry.
    const char* section = nullptr;
};

// Every data file, in the order the game reads them; the region's INI and
// map are read when a game starts.
enum DataFileId : int {
    DataFile_config,
    DataFile_sprites,
    DataFile_animations,
    DataFile_bfonts,
    DataFile_music,
    DataFile_sounds,
    DataFile_particles,
    DataFile_attacks,
    DataFile_statusfx,
    DataFile_itemtypes,
    DataFile_items,
    DataFile_loottables,
    DataFile_recipes,
    DataFile_prefabs,
    DataFile_villagers,
    DataFile_questObjs,
    DataFile_quests,
    DataFile_dlgconvos,
    DataFile_dlgtrigger,
    DataFile_region,      // assets/regions/regionNN.ini
    DataFile_mapObjects,  // custom properties of the objects of assets/regions/regionNN.json
    DataFile_count
};

struct DataFileDesc {
    const char* path;   // from the working directory; the region's files are those of region 2
    const char* entry;  // what one section defines ("item"); nullptr for files of fixed sections
    int capacity;       // entries the game keeps at most, 0 where there is no such limit
    const char* about;  // one or two sentences for the reference
    const KeyDesc* keys;
    int keyCount;
};
extern const DataFileDesc dataFiles[DataFile_count];

// A registry as the data files see it: the kind named in its lookup warning
// ("Cannot find sprite %s"), the file its entries come from, its lookup and
// its entries' names.
struct RegistryDesc {
    const char* kind;
    DataFileId file;
    ParseConvert find;   // warns "Cannot find <kind> %s" and gives -1
    int (*count)();      // entries loaded
    const char* (*nameAt)(int index);
};
extern const RegistryDesc registryDescs[];
extern const int registryDescCount;
// The registry of that kind, or nullptr.
const RegistryDesc* registryDesc(const char* kind);

// The INI reader's directives, for the reference and the checker.
struct DirectiveDesc {
    const char* word;
    const char* argument;
    const char* meaning;
};
extern const DirectiveDesc directiveDescs[];
extern const int directiveDescCount;

// Names the game's code asks for by itself, outside every data file: the
// sprites the screens draw, the fonts, the sounds it plays, the prefabs it
// spawns. Each must be defined in its registry's file.
struct CodeName {
    const char* kind;  // a RegistryDesc kind
    const char* name;
    const char* use;   // who asks, and when
};
extern const CodeName codeNames[];
extern const int codeNameCount;

// The row of `key` in the file's table, or nullptr.
const KeyDesc* dataKeyFind(int file, const char* key, const char* section = nullptr);
// The row the game reads `key` through; a key read without a row stops the
// program, since the reference would not know it.
const KeyDesc& dataKey(int file, const char* key, const char* section = nullptr);

// What is being read right now: set by every reader below, and by whoever
// starts reading a file, so that whoever listens to the log knows where a
// warning comes from. `section` and `key` point at the caller's text and
// are only good while that read lasts.
struct DataReading {
    int file;  // DataFileId, -1 when nothing is read
    const char* section;
    const char* key;
};
extern DataReading dataReading;
void dataReadingFile(int file);

// The value as written (nullptr when the key is missing); also marks the read.
const char* dataValue(int file, const char* section, const char* key);

// The readers. Each converts the value of `key` in `section` of the store
// the file was loaded into, with the row's default (or `def`, where the
// default depends on other keys).
int dataInt(int file, const char* section, const char* key);
int dataInt(int file, const char* section, const char* key, int def);
float dataFloat(int file, const char* section, const char* key);
bool dataBool(int file, const char* section, const char* key);
bool dataBool(int file, const char* section, const char* key, bool def);
int dataEnum(int file, const char* section, const char* key);
// The entry of that name in the row's registry; -1 when the key is missing
// (quietly) or names nothing (with the registry's warning).
int dataName(int file, const char* section, const char* key);
// Names or numbers into out (at most `capacity`, and at most the row's
// count); returns how many were read.
int dataNames(int file, const char* section, const char* key, int* out, int capacity);
int dataInts(int file, const char* section, const char* key, int* out, int capacity);
void dataDirectional(int file, const char* section, const char* key, int out[4]);
// Two numbers "a, b"; anything but exactly two keeps the row's default
// without a word.
void dataPair(int file, const char* section, const char* key, int* a, int* b);
// Numbers and quoted characters into out (at most `capacity`, and at most
// the row's count); returns how many were read.
int dataCodepoints(int file, const char* section, const char* key, int* out, int capacity);
// One number for each of the `count` code points, stored at
// out[codepoints[i]] of the `size` out holds. Where the row holds them,
// every one of out is held there, with one warning for the whole list.
void dataGlyphs(int file, const char* section, const char* key, int* out, int size, const int* codepoints, int count);
// Copies the text, or the default (the row's unless `def` is given) when
// the key is missing; an empty value stays empty. Cut to `size` - 1
// characters, which must be what the row says is kept.
void dataText(int file, const char* section, const char* key, char* out, int size, const char* def = nullptr);
template <int N>
void dataText(int file, const char* section, const char* key, char (&out)[N], const char* def = nullptr) {
    dataText(file, section, key, out, N, def);
}


// The row's default as a number (ints, bools, enums) or text.
long long keyDefaultNumber(const KeyDesc& k);
const char* keyTypeName(KeyType type);

}  // namespace vh
