#include "data/ini.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/log.h"
#include "platform/files.h"

namespace vh {

IniStore iniStore;

namespace {

constexpr int kIniLineSize = 2048;      // a longer physical line goes on as the next line
constexpr int kIniDirectiveSize = 64;   // directive words and arguments: 63 characters
constexpr int kIniIncludePathSize = 128;  // included paths are cut to 127 characters

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What one iniLoad may cost, includes and all: the bytes it reads, and the
// messages it prints before the rest are only counted (a broken file of a
// few megabytes must not bury the log under a million lines).
struct IniLoadBudget {
    long long bytesLeft;
    int filesLeft;
    int messagesLeft;
    int unsaid;       // messages counted but not printed
    int unsaidLevel;  // the most severe of them
    bool exhausted;   // the byte budget ran out; reading stops everywhere
    char stoppedIn[kIniIncludePathSize];  // the file it ran out in
};
IniLoadBudget budget;

// Where names are found without walking the tables: open-addressed hash
// tables beside the store, one from a section name to the first section of
// that name, one from a section and a key to the most recent property of
// that key in it. A slot counts only when it carries the current stamp, so
// emptying the store empties both tables by advancing the stamp, without
// touching them.
constexpr int kSectionSlots = 2 * kIniMaxSections;
constexpr int kPropertySlots = 2 * kIniMaxProperties;
static_assert((kSectionSlots & (kSectionSlots - 1)) == 0 && (kPropertySlots & (kPropertySlots - 1)) == 0,
              "slot counts are powers of two");

struct SectionSlot {
    uint32_t stamp;
    uint32_t hash;
    int section;
};
struct PropertySlot {
    uint32_t stamp;
    uint32_t hash;
    int section;
    int property;  // the most recent one of its key
};
struct IniIndex {
    uint32_t stamp = 1;
    SectionSlot sections[kSectionSlots];
    PropertySlot properties[kPropertySlots];
};
IniIndex indexes;

// FNV-1a over a name of n characters.
uint32_t nameHash(const char* name, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return h;
}

uint32_t propertyHash(uint32_t keyHash, int section) {
    return keyHash ^ (static_cast<uint32_t>(section) * 0x9E3779B9u);
}

// The slot holding that name, or the free slot where it would go.
SectionSlot& sectionSlot(const char* name, uint32_t hash) {
    for (uint32_t i = hash;; ++i) {
        SectionSlot& slot = indexes.sections[i & (kSectionSlots - 1)];
        if (slot.stamp != indexes.stamp) return slot;
        if (slot.hash == hash && strcmp(iniStore.sections[slot.section].name, name) == 0) return slot;
    }
}

PropertySlot& propertySlot(int section, const char* key, uint32_t hash) {
    for (uint32_t i = hash;; ++i) {
        PropertySlot& slot = indexes.properties[i & (kPropertySlots - 1)];
        if (slot.stamp != indexes.stamp) return slot;
        if (slot.hash == hash && slot.section == section && strcmp(iniStore.properties[slot.property].key, key) == 0) {
            return slot;
        }
    }
}

// A message of the reader itself, through the log at `level`, or printed as
// a plain line on standard output when `level` is -1.
__attribute__((format(printf, 2, 3))) void say(int level, const char* fmt, ...) {
    if (budget.messagesLeft <= 0) {
        budget.unsaid += 1;
        int asLogged = level < 0 ? LogLevel_error : level;
        if (asLogged < budget.unsaidLevel) budget.unsaidLevel = asLogged;
        return;
    }
    budget.messagesLeft -= 1;
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    switch (level) {
        case LogLevel_error: logError("%s", text); break;
        case LogLevel_warn: logWarn("%s", text); break;
        case LogLevel_info: logInfo("%s", text); break;
        case LogLevel_debug: logDebug("%s", text); break;
        default: puts(text); break;
    }
}

// Copies n characters of src into a fixed buffer, cut to fit and terminated.
void copyCut(char* dst, int dstSize, const char* src, size_t n) {
    if (n > static_cast<size_t>(dstSize - 1)) n = static_cast<size_t>(dstSize - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// A file's bytes, read at once, and how far its lines have been taken.
struct Source {
    const char* at;
    const char* end;
};

// Takes one line of at most kIniLineSize - 1 characters without its line
// end. False at the end of the file when nothing was left to take. Every byte
// taken comes off `left`; at 0 the file ends there.
bool readLine(Source& src, char (&line)[kIniLineSize], long long& left) {
    size_t most = static_cast<size_t>(src.end - src.at);
    if (left < static_cast<long long>(most)) most = left > 0 ? static_cast<size_t>(left) : 0;
    if (most > static_cast<size_t>(kIniLineSize - 1)) most = kIniLineSize - 1;
    const char* start = src.at;
    const char* newline = static_cast<const char*>(memchr(start, '\n', most));
    bool ended = newline != nullptr;
    size_t n = ended ? static_cast<size_t>(newline - start) : most;
    size_t taken = ended ? n + 1 : n;
    src.at += taken;
    left -= static_cast<long long>(taken);
    if (n == 0 && !ended) return false;
    if (n > 0 && start[n - 1] == '\r') {
        if (ended) {
            n -= 1;
        } else if (n == static_cast<size_t>(kIniLineSize - 1) && left > 0 && src.at < src.end && *src.at == '\n') {
            // A CR LF split by the line's length still ends the line.
            n -= 1;
        }
    }
    memcpy(line, start, n);
    line[n] = '\0';
    return true;
}

// The file's bytes, up to `most` of them, in a buffer of the caller's to
// free; the bytes read so far when reading fails (`failed` set).
char* readAll(FILE* file, long long sizeHint, long long most, size_t& got, bool& failed) {
    got = 0;
    failed = false;
    // One more than it claims, to see at once whether it has grown.
    long long capacity = sizeHint < most ? sizeHint + 1 : most;
    if (capacity < 1) capacity = 1;
    char* bytes = static_cast<char*>(malloc(static_cast<size_t>(capacity)));
    if (!bytes) {
        failed = true;
        return nullptr;
    }
    int fd = fileno(file);
    for (;;) {
        if (static_cast<long long>(got) == capacity) {
            if (capacity >= most) break;
            long long grown = capacity * 2 < most ? capacity * 2 : most;
            char* more = static_cast<char*>(realloc(bytes, static_cast<size_t>(grown)));
            if (!more) {
                failed = true;
                break;
            }
            bytes = more;
            capacity = grown;
        }
        ssize_t n = read(fd, bytes + got, static_cast<size_t>(capacity) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return bytes;
}

// The new section's index, or -1 (with the overflow message) when the table is full.
int appendSection(const char* name, size_t nameLen) {
    if (iniStore.sectionCount >= kIniMaxSections) {
        say(-1, "Error: too many sections");
        return -1;
    }
    int index = iniStore.sectionCount++;
    IniSection& section = iniStore.sections[index];
    copyCut(section.name, kIniNameSize, name, nameLen);
    section.first = -1;
    // The first section of a name is the one found by it.
    uint32_t hash = nameHash(section.name, strlen(section.name));
    SectionSlot& slot = sectionSlot(section.name, hash);
    if (slot.stamp != indexes.stamp) slot = SectionSlot{indexes.stamp, hash, index};
    return index;
}

void appendProperty(int section, const char* key, size_t keyLen, const char* value, size_t valueLen) {
    if (iniStore.propertyCount >= kIniMaxProperties) {
        say(-1, "Error: too many properties");
        return;
    }
    int index = iniStore.propertyCount++;
    IniProperty& prop = iniStore.properties[index];
    copyCut(prop.key, kIniNameSize, key, keyLen);
    copyCut(prop.value, kIniValueSize, value, valueLen);
    prop.next = iniStore.sections[section].first;
    iniStore.sections[section].first = index;
    uint32_t hash = propertyHash(nameHash(prop.key, strlen(prop.key)), section);
    PropertySlot& slot = propertySlot(section, prop.key, hash);
    slot = PropertySlot{indexes.stamp, hash, section, index};
}

// Copies every property of the base into the current section, the base's most
// recent first, so the base's oldest duplicate ends up winning.
void extendSection(int current, const char* baseName) {
    int base = iniFindSection(baseName);
    if (base < 0) {
        say(LogLevel_error, "no such section '%s'", baseName);
        return;
    }
    if (current < 0) return;
    // Copies go to the head of the current list, so walking from the base's
    // head as it was stays finite even when a section extends itself.
    for (int p = iniStore.sections[base].first; p >= 0 && p < iniStore.propertyCount;
         p = iniStore.properties[p].next) {
        const IniProperty& prop = iniStore.properties[p];
        appendProperty(current, prop.key, strlen(prop.key), prop.value, strlen(prop.value));
        // Once the table is full, every further copy is dropped the same way;
        // they are counted instead of walked.
        if (iniStore.propertyCount >= kIniMaxProperties && budget.messagesLeft <= 0) {
            for (p = iniStore.properties[p].next; p >= 0 && p < iniStore.propertyCount; p = iniStore.properties[p].next) {
                budget.unsaid += 1;
            }
            break;
        }
    }
}

bool loadFile(const char* path, int depth);

void includeFile(const char* path, const char* argument, int depth) {
    char included[kIniIncludePathSize];
    const char* slash = strrchr(path, '/');
    if (slash) {
        size_t dirLen = static_cast<size_t>(slash - path);
        if (dirLen >= kIniIncludePathSize) {
            say(LogLevel_error, "include directory too long in \"%s\"", path);
            say(LogLevel_error, "(included from %s)", path);
            return;
        }
        snprintf(included, sizeof included, "%.*s/%s", static_cast<int>(dirLen), path, argument);
    } else {
        copyCut(included, kIniIncludePathSize, argument, strlen(argument));
    }
    if (!loadFile(included, depth + 1)) say(LogLevel_error, "(included from %s)", path);
}

// The line starts at "@". The word runs to the first space, the argument is
// the rest of the line without blanks at either end.
void runDirective(const char* path, const char* line, int current, int depth) {
    const char* wordStart = line + 1;
    const char* space = strchr(wordStart, ' ');
    size_t wordLen = space ? static_cast<size_t>(space - wordStart) : strlen(wordStart);
    char word[kIniDirectiveSize];
    copyCut(word, kIniDirectiveSize, wordStart, wordLen);

    char argument[kIniDirectiveSize] = "";
    if (space) {
        const char* a = space + 1;
        while (isBlank(*a)) ++a;
        copyCut(argument, kIniDirectiveSize, a, strlen(a));
        size_t n = strlen(argument);
        while (n > 0 && isBlank(argument[n - 1])) argument[--n] = '\0';
    }

    if (strcmp(word, "echo") == 0) {
        say(LogLevel_info, "(from %s) %s", path, argument);
    } else if (strcmp(word, "include") == 0) {
        // Without a name it would name the includer's directory.
        if (argument[0] == '\0') {
            say(LogLevel_error, "@include without a file name in %s", path);
        } else {
            includeFile(path, argument, depth);
        }
    } else if (strcmp(word, "extend") == 0) {
        extendSection(current, argument);
    } else {
        say(LogLevel_warn, "unknown ini directive %s", word);
    }
}

// Handles a line holding "=": key up to the first "=", value up to the first
// ";" after it, both without surrounding blanks.
void readProperty(const char* line, const char* equals, int& current) {
    size_t keyLen = static_cast<size_t>(equals - line);
    while (keyLen > 0 && isBlank(line[keyLen - 1])) --keyLen;

    const char* value = equals + 1;
    while (isBlank(*value)) ++value;
    const char* comment = strchr(value, ';');
    size_t valueLen = comment ? static_cast<size_t>(comment - value) : strlen(value);
    while (valueLen > 0 && isBlank(value[valueLen - 1])) --valueLen;

    if (current < 0) {
        current = appendSection("", 0);
        if (current < 0) return;
    }
    appendProperty(current, line, keyLen, value, valueLen);
}

// Says why a data file was not opened: the missing-file error for all of
// them, and what it is when it exists.
void refuse(const char* path, const DataFile& f) {
    say(LogLevel_error, "Failed to open file \"%s\"!", path);
    if (f.refusal == FileRefusal_notRegular) {
        say(LogLevel_error, "(%s is %s, not a data file)", path, f.kind);
    } else if (f.refusal == FileRefusal_tooLarge) {
        say(LogLevel_error, "(%s has %lld bytes, more than the %d a data file may have)", path, f.size,
            kIniMaxFileBytes);
    }
}

bool loadFile(const char* path, int depth) {
    if (depth > kIniMaxIncludeDepth) {
        say(LogLevel_error, "include depth exceeded at \"%s\"", path);
        return false;
    }
    if (budget.exhausted) {
        say(LogLevel_error, "not reading \"%s\": its includer read too much already", path);
        return false;
    }
    if (budget.filesLeft <= 0) {
        say(LogLevel_error, "not reading \"%s\": one load reads at most %d files", path, kIniMaxLoadFiles);
        return false;
    }
    budget.filesLeft -= 1;
    DataFile f = platformOpenDataFile(path, kIniMaxFileBytes);
    if (f.refusal != FileRefusal_none) {
        refuse(path, f);
        return false;
    }
    // A file may still grow past its limit while it is read (or claim no
    // size at all, like the files of /proc): reading stops there.
    long long fileLeft = kIniMaxFileBytes + 1;
    size_t got = 0;
    bool failed = false;
    char* bytes = readAll(f.file, f.size, fileLeft, got, failed);
    fclose(f.file);
    Source src{bytes, bytes ? bytes + got : nullptr};
    bool ok = true;
    int current = -1;  // each file, included ones too, has its own current section
    char line[kIniLineSize];
    for (;;) {
        long long left = fileLeft < budget.bytesLeft ? fileLeft : budget.bytesLeft;
        long long before = left;
        if (!readLine(src, line, left)) break;
        fileLeft -= before - left;
        budget.bytesLeft -= before - left;
        const char* p = line;
        while (isBlank(*p)) ++p;
        if (*p == '\0' || *p == ';') continue;
        if (*p == '[') {
            const char* close = strchr(p + 1, ']');
            if (!close) continue;
            int section = appendSection(p + 1, static_cast<size_t>(close - (p + 1)));
            if (section < 0) {
                ok = false;
                break;
            }
            current = section;
        } else if (*p == '@') {
            runDirective(path, p, current, depth);
        } else if (const char* equals = strchr(p, '=')) {
            readProperty(p, equals, current);
        }
        if (budget.exhausted) break;
    }
    if (budget.exhausted) ok = false;
    free(bytes);
    if (ok && failed) {
        say(LogLevel_error, "Error reading file \"%s\"", path);
        ok = false;
    } else if (ok && fileLeft <= 0) {
        say(LogLevel_error, "(%s grew past %d bytes while it was read; the rest is ignored)", path,
            kIniMaxFileBytes);
        ok = false;
    } else if (ok && budget.bytesLeft <= 0 && !budget.exhausted) {
        // Said at the end of the load, whatever else was said before.
        budget.exhausted = true;
        copyCut(budget.stoppedIn, kIniIncludePathSize, path, strlen(path));
        ok = false;
    }
    return ok;
}

}  // namespace

bool iniLoad(const char* path) {
    if (!path) path = "";
    budget = IniLoadBudget{kIniMaxLoadBytes, kIniMaxLoadFiles, kIniMaxMessages, 0, LogLevel_debug, false, ""};
    bool ok = loadFile(path, 0);
    if (budget.exhausted) {
        logError("(reading stopped in %s: with its includes it passed %lld bytes)", budget.stoppedIn,
                 kIniMaxLoadBytes);
    }
    if (budget.unsaid > 0) {
        int n = budget.unsaid;
        int level = budget.unsaidLevel;
        const char* fmt = "(%d more messages while reading %s)";
        if (level == LogLevel_error) logError(fmt, n, path);
        else if (level == LogLevel_warn) logWarn(fmt, n, path);
        else if (level == LogLevel_info) logInfo(fmt, n, path);
        else logDebug(fmt, n, path);
    }
    return ok;
}

int iniFindSection(const char* name) {
    if (!name) return -1;
    // Only names that fit: a longer one must not stand for its cut form.
    size_t n = strnlen(name, kIniNameSize);
    if (n >= kIniNameSize) return -1;
    const SectionSlot& slot = sectionSlot(name, nameHash(name, n));
    return slot.stamp == indexes.stamp ? slot.section : -1;
}

const char* iniGet(const char* section, const char* key) {
    int s = iniFindSection(section);
    if (s < 0 || !key) return nullptr;
    size_t n = strnlen(key, kIniNameSize);
    if (n >= kIniNameSize) return nullptr;
    const PropertySlot& slot = propertySlot(s, key, propertyHash(nameHash(key, n), s));
    return slot.stamp == indexes.stamp ? iniStore.properties[slot.property].value : nullptr;
}

void iniClear() {
    iniStore.sectionCount = 0;
    iniStore.propertyCount = 0;
    indexes.stamp += 1;
    if (indexes.stamp == 0) {
        // Once in four billion clears the stamps come round again.
        memset(indexes.sections, 0, sizeof indexes.sections);
        memset(indexes.properties, 0, sizeof indexes.properties);
        indexes.stamp = 1;
    }
}

}  // namespace vh
