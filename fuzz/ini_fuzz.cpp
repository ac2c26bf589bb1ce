// Feeds arbitrary bytes to the INI reader as a file, then every value in the
// store to every converter.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ini.h"
#include "data/parse.h"
#include "main/log.h"

namespace {

std::string workDir;
std::string inputPath;
std::string basePath;

void removeWorkDir() {
    unlink(inputPath.c_str());
    unlink(basePath.c_str());
    rmdir(workDir.c_str());
}

// A registry-like converter that also runs the enum reader on each piece.
int convertName(const char* text) { return vh::parseEnum(text, "a;b;c", -1); }

void convertAll(const char* value, const char* key) {
    int small[4];
    int glyphs[8];
    const int places[6] = {0, 3, 7, -1, 8, 100000};
    vh::parseInt(value, 0);
    vh::parseFloat(value, 0.0f);
    vh::parseBool(value, false);
    vh::parseEnum(value, "none;x;y;xy", 0);
    vh::parseEnum(key, value, 0);  // the value as an option list
    vh::parseList(value, small, 4, vh::parseLeadingInt);
    vh::parseList(value, small, 4, convertName);
    vh::parseDirectional(value, small, vh::parseLeadingInt);
    vh::parseLeadingInt(value);
    vh::_str2IntArr(value, glyphs, 8);
    vh::_str2IntArr(value, glyphs, 0);
    vh::_str2IntArrPlace(glyphs, 8, value, places, 6);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is such a place: every input is written out.
    char memory[] = "/dev/shm/vhfuzz.XXXXXX";
    char disk[] = "/tmp/vhfuzz.XXXXXX";
    char* pattern = access("/dev/shm", W_OK) == 0 ? memory : disk;
    if (!mkdtemp(pattern)) abort();
    workDir = pattern;
    inputPath = workDir + "/input.ini";
    // A neighbour for the inputs to include; missing ones are fine too.
    basePath = workDir + "/base.ini";
    FILE* f = fopen(basePath.c_str(), "w");
    if (!f) abort();
    fputs("[base]\nx = 1\ny = 2 ; two\n@echo base\n", f);
    fclose(f);
    atexit(removeWorkDir);
    vh::logThreshold = vh::LogLevel_error;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen(inputPath.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    vh::iniLoad(inputPath.c_str());
    for (int s = 0; s < vh::iniStore.sectionCount; ++s) {
        const vh::IniSection& section = vh::iniStore.sections[s];
        for (int p = section.first; p >= 0; p = vh::iniStore.properties[p].next) {
            const vh::IniProperty& prop = vh::iniStore.properties[p];
            vh::iniGet(section.name, prop.key);
            convertAll(prop.value, prop.key);
        }
    }
    convertAll(nullptr, "");
    vh::iniClear();
    return 0;
}
