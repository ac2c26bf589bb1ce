// The INI store: one global table of sections and properties that a loader
// fills with iniLoad (following includes), reads with iniGet and empties with
// iniClear before the next file. Each file is read into memory at once;
// sections and keys are found through a hash index kept beside the tables,
// which iniClear empties without touching the tables themselves.
#pragma once

namespace vh {

constexpr int kIniMaxSections = 512;
constexpr int kIniMaxProperties = 2048;
constexpr int kIniNameSize = 32;     // section names and keys: 31 characters
constexpr int kIniValueSize = 2048;  // values: 2047 characters
// Includes nest at most this deep; a deeper one (an include cycle) fails.
constexpr int kIniMaxIncludeDepth = 8;
// A data file larger than this is refused (the largest shipped one has a
// few kilobytes) ...
constexpr int kIniMaxFileBytes = 4 << 20;
// ... and one load stops reading once it and its includes passed this.
constexpr long long kIniMaxLoadBytes = 16LL << 20;
// Files one load opens, itself and its includes: a file that includes
// itself twice would otherwise be read 2^8 times over before the depth
// limit, and a thousand times, until the byte limit.
constexpr int kIniMaxLoadFiles = 256;
// The reader's own messages during one load; further ones are only counted,
// and their number is reported at the end.
constexpr int kIniMaxMessages = 64;

struct IniSection {
    char name[kIniNameSize];  // empty for properties written before any header
    int first;                // most recently added property, -1 when none
};

struct IniProperty {
    char key[kIniNameSize];
    char value[kIniValueSize];
    int next;  // previously added property of the same section, -1 at the end
};

struct IniStore {
    IniSection sections[kIniMaxSections];
    int sectionCount;
    IniProperty properties[kIniMaxProperties];
    int propertyCount;
};
extern IniStore iniStore;

// Reads the file into the store, appending. False when the file cannot be
// opened (also when it is no regular file or too large), cannot be read to
// its end, or the section table overflowed while reading it.
bool iniLoad(const char* path);
// The first section of that name in creation order, or -1.
int iniFindSection(const char* name);
// The value of the most recent property `key` in section `section`, or
// nullptr when the section or the key is missing (an empty value is "").
const char* iniGet(const char* section, const char* key);
void iniClear();

}  // namespace vh
