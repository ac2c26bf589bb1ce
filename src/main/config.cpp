#include "main/config.h"

#include <cstdlib>
#include <cstring>

#include "data/ini.h"
#include "data/parse.h"
#include "data/registry.h"
#include "main/log.h"

namespace vh {

Config config;

namespace {

// The configuration never warns: a value that does not parse falls back.
bool readBool(const char* section, const char* key, bool def) {
    const char* v = iniGet(section, key);
    if (!v || !*v) return def;
    return strcmp(v, "yes") == 0 || strcmp(v, "true") == 0;
}

float readDeadzone(const char* key) {
    const char* v = iniGet("Input", key);
    if (!v || !*v) return 0.05f;
    return strtof(v, nullptr);  // the leading number, 0 when there is none
}

int readLogLevel() {
    const char* v = iniGet("Debug", "logLevel");
    const char* const names[] = {"error", "warn", "info", "debug"};
    for (int i = 0; v && i < 4; ++i) {
        if (strcmp(v, names[i]) == 0) return i;
    }
    return LogLevel_info;
}

}  // namespace

void loadConfig() {
    iniLoad("config.ini");
    Config c{};
    textCopy(c.assetDirectory, iniGet("Assets", "assetDirectory"));
    const char* mode = iniGet("Display", "displayMode");
    c.displayMode = (mode && *mode) ? parseLeadingInt(mode) : 1;
    c.muteMusic = readBool("Audio", "muteMusic", false);
    c.muteSounds = readBool("Audio", "muteSounds", false);
    c.disableAudio = readBool("Audio", "disableAudio", false);
    c.showPerf = readBool("Debug", "showPerf", true);
    c.showCollision = readBool("Debug", "showCollision", false);
    c.showNavGrid = readBool("Debug", "showNavGrid", false);
    c.deadzoneX = readDeadzone("deadzoneX");
    c.deadzoneY = readDeadzone("deadzoneY");
    c.logLevel = readLogLevel();
    config = c;
    logThreshold = c.logLevel;
    iniClear();
}

}  // namespace vh
