#include "data/ini.h"

#include <cstdio>
#include <cstring>

#include "main/log.h"

namespace vh {

IniStore iniStore;

namespace {

constexpr int kIniLineSize = 2048;      // a longer physical line goes on as the next line
constexpr int kIniDirectiveSize = 64;   // directive words and arguments: 63 characters
constexpr int kIniIncludePathSize = 128;  // included paths are cut to 127 characters

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Copies n characters of src into a fixed buffer, cut to fit and terminated.
void copyCut(char* dst, int dstSize, const char* src, size_t n) {
    if (n > static_cast<size_t>(dstSize - 1)) n = static_cast<size_t>(dstSize - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// Reads one line of at most kIniLineSize - 1 characters without its line end.
// False at the end of the file when nothing was left to read.
bool readLine(FILE* file, char (&line)[kIniLineSize]) {
    int n = 0;
    int c = EOF;
    bool ended = false;
    while (n < kIniLineSize - 1) {
        c = getc(file);
        if (c == EOF) break;
        if (c == '\n') {
            ended = true;
            break;
        }
        line[n++] = static_cast<char>(c);
    }
    if (n == 0 && !ended && c == EOF) return false;
    if (n > 0 && line[n - 1] == '\r') {
        if (ended) {
            n -= 1;
        } else if (n == kIniLineSize - 1) {
            // A CR LF split by the buffer still ends the line.
            int next = getc(file);
            if (next != EOF) ungetc(next, file);
            if (next == '\n') n -= 1;
        }
    }
    line[n] = '\0';
    return true;
}

// The new section's index, or -1 (with the overflow message) when the table is full.
int appendSection(const char* name, size_t nameLen) {
    if (iniStore.sectionCount >= kIniMaxSections) {
        puts("Error: too many sections");
        return -1;
    }
    int index = iniStore.sectionCount++;
    IniSection& section = iniStore.sections[index];
    copyCut(section.name, kIniNameSize, name, nameLen);
    section.first = -1;
    return index;
}

void appendProperty(int section, const char* key, size_t keyLen, const char* value, size_t valueLen) {
    if (iniStore.propertyCount >= kIniMaxProperties) {
        puts("Error: too many properties");
        return;
    }
    int index = iniStore.propertyCount++;
    IniProperty& prop = iniStore.properties[index];
    copyCut(prop.key, kIniNameSize, key, keyLen);
    copyCut(prop.value, kIniValueSize, value, valueLen);
    prop.next = iniStore.sections[section].first;
    iniStore.sections[section].first = index;
}

// Copies every property of the base into the current section, the base's most
// recent first, so the base's oldest duplicate ends up winning.
void extendSection(int current, const char* baseName) {
    int base = iniFindSection(baseName);
    if (base < 0) {
        logError("no such section '%s'", baseName);
        return;
    }
    if (current < 0) return;
    // Copies go to the head of the current list, so walking from the base's
    // head as it was stays finite even when a section extends itself.
    for (int p = iniStore.sections[base].first; p >= 0 && p < iniStore.propertyCount;
         p = iniStore.properties[p].next) {
        const IniProperty& prop = iniStore.properties[p];
        appendProperty(current, prop.key, strlen(prop.key), prop.value, strlen(prop.value));
    }
}

bool loadFile(const char* path, int depth);

void includeFile(const char* path, const char* argument, int depth) {
    char included[kIniIncludePathSize];
    const char* slash = strrchr(path, '/');
    if (slash) {
        size_t dirLen = static_cast<size_t>(slash - path);
        if (dirLen >= kIniIncludePathSize) {
            logError("include directory too long in \"%s\"", path);
            logError("(included from %s)", path);
            return;
        }
        snprintf(included, sizeof included, "%.*s/%s", static_cast<int>(dirLen), path, argument);
    } else {
        copyCut(included, kIniIncludePathSize, argument, strlen(argument));
    }
    if (!loadFile(included, depth + 1)) logError("(included from %s)", path);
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
        logInfo("(from %s) %s", path, argument);
    } else if (strcmp(word, "include") == 0) {
        includeFile(path, argument, depth);
    } else if (strcmp(word, "extend") == 0) {
        extendSection(current, argument);
    } else {
        logWarn("unknown ini directive %s", word);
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

bool loadFile(const char* path, int depth) {
    if (depth > kIniMaxIncludeDepth) {
        logError("include depth exceeded at \"%s\"", path);
        return false;
    }
    FILE* file = fopen(path, "r");
    if (!file) {
        logError("Failed to open file \"%s\"!", path);
        return false;
    }
    bool ok = true;
    int current = -1;  // each file, included ones too, has its own current section
    char line[kIniLineSize];
    while (readLine(file, line)) {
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
    }
    fclose(file);
    return ok;
}

}  // namespace

bool iniLoad(const char* path) {
    if (!path) path = "";
    return loadFile(path, 0);
}

int iniFindSection(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < iniStore.sectionCount && i < kIniMaxSections; ++i) {
        if (strcmp(iniStore.sections[i].name, name) == 0) return i;
    }
    return -1;
}

const char* iniGet(const char* section, const char* key) {
    int s = iniFindSection(section);
    if (s < 0 || !key) return nullptr;
    for (int p = iniStore.sections[s].first; p >= 0 && p < iniStore.propertyCount;
         p = iniStore.properties[p].next) {
        if (strcmp(iniStore.properties[p].key, key) == 0) return iniStore.properties[p].value;
    }
    return nullptr;
}

void iniClear() {
    iniStore.sectionCount = 0;
    iniStore.propertyCount = 0;
}

}  // namespace vh
