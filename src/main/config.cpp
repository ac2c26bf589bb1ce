/*
 * Holds the global settings and moves them between config.ini and memory. loadConfig parses the
 * file and reads every config.ini key into a fresh Config. It then replaces `config` in one
 * assignment and binds each action's key. configSave edits only the options screen's values inside
 * the file's existing text, then replaces the whole file. In a browser, configKeepInBrowser must
 * run first, because it may repoint configPath at the player's kept copy that both later calls
 * use.
 */
#include "main/config.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <unistd.h>
#endif

#include "data/ini.h"
#include "data/initext.h"
#include "data/keys.h"
#include "main/input.h"
#include "main/log.h"

namespace vh {

Config config;
// A writable buffer, so that configKeepInBrowser can copy a longer path into it when the path
// fits.
char configPath[512] = "config.ini";
bool configWritable = false;

namespace {

// The packed settings a browser's copy starts from and is written over.
[[maybe_unused]] const char kPackedConfig[] = "config.ini";

// Returns the file's bytes unchanged, as the stream is opened in binary mode.
std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// [Keys]: a name that is no key keeps the action's default, with a warning.
void readKeys() {
    for (int a = 0; a < Action_count; ++a) {
        Action action = static_cast<Action>(a);
        char name[kKeyNameSize];
        dataText(DataFile_config, "Keys", actionConfigName(action), name);
        int key = keyFromName(name);
        // A result of 0 means the name is no key, so the action falls back to its built-in
        // default.
        if (key == 0) {
            logWarn("config.ini: [Keys] %s = %s is no key; it stays %s", actionConfigName(action), name,
                    keyName(kDefaultActionKeys[a]));
            key = kDefaultActionKeys[a];
        }
        // Every action is written on each call, so each read starts over from the file and the
        // defaults.
        actionKeys[a] = key;
    }
}

}  // namespace

void configKeepInBrowser() {
#ifdef __EMSCRIPTEN__
    char* pref = SDL_GetPrefPath("Varnholde", "Varnholde");
    // Without a preference folder, configPath keeps pointing at the packed file.
    if (!pref) return;
    std::string kept = std::string(pref) + "config.ini";
    SDL_free(pref);
    // snprintf would cut a path that is too long for configPath, so such a path is not used and
    // the packed file stays.
    if (kept.size() >= sizeof configPath) return;
    // On the first visit the kept copy is made from the packed file; if that write fails, the
    // packed path stays in use.
    if (access(kept.c_str(), F_OK) != 0) {
        if (!writeFileAtomic(kept.c_str(), fileText(kPackedConfig))) return;
    }
    snprintf(configPath, sizeof configPath, "%s", kept.c_str());
#endif
}

void loadConfig() {
    // The configuration warns only about keys of [Keys] that name no key: any
    // other value that cannot be read keeps its default, quietly (its rows
    // say so).
    constexpr int f = DataFile_config;
    dataReadingFile(f);
    iniLoad(configPath);
    // Built in a local and assigned at once below, so `config` never holds a mix of old and
    // half-read values.
    Config c{};
    dataText(f, "Assets", "assetDirectory", c.assetDirectory);
    c.displayMode = dataInt(f, "Display", "displayMode");
    c.muteMusic = dataBool(f, "Audio", "muteMusic");
    c.muteSounds = dataBool(f, "Audio", "muteSounds");
    c.disableAudio = dataBool(f, "Audio", "disableAudio");
    // Volumes outside 0..100 are held at the edge: 150 reads as 100, and -5 as 0.
    c.musicVolume = std::clamp(dataInt(f, "Audio", "musicVolume"), 0, 100);
    c.soundVolume = std::clamp(dataInt(f, "Audio", "soundVolume"), 0, 100);
    c.showPerf = dataBool(f, "Debug", "showPerf");
    c.showCollision = dataBool(f, "Debug", "showCollision");
    c.showNavGrid = dataBool(f, "Debug", "showNavGrid");
    c.deadzoneX = dataFloat(f, "Input", "deadzoneX");
    c.deadzoneY = dataFloat(f, "Input", "deadzoneY");
    c.logLevel = dataEnum(f, "Debug", "logLevel");
    dataText(f, "Save", "saveDirectory", c.saveDirectory);
    c.watchData = dataBool(f, "Modding", "watchData");
    config = c;
    // The log threshold follows the new level at once, so later messages use the file's setting.
    logThreshold = c.logLevel;
    // The keys are read while the parsed file is still loaded; iniClear drops it only afterwards.
    readKeys();
    iniClear();
}

bool configSave() {
    if (!configWritable) return false;
#ifdef __EMSCRIPTEN__
    // The page's packed file is the base here, so a newer page's keys and comments come through,
    // and the player's values are written over them.
    std::string text = fileText(kPackedConfig);
#else
    std::string text = fileText(configPath);
#endif
    // Sixteen characters hold any int with its sign and the terminator.
    char number[16];
    snprintf(number, sizeof number, "%d", config.displayMode);
    iniTextSet(text, "Display", "displayMode", number);
    snprintf(number, sizeof number, "%d", config.musicVolume);
    iniTextSet(text, "Audio", "musicVolume", number);
    snprintf(number, sizeof number, "%d", config.soundVolume);
    iniTextSet(text, "Audio", "soundVolume", number);
    iniTextSet(text, "Debug", "showPerf", config.showPerf ? "true" : "false");
    for (int a = 0; a < Action_count; ++a) {
        iniTextSet(text, "Keys", actionConfigName(static_cast<Action>(a)), keyName(actionKeys[a]));
    }
    // The write replaces the file whole; on failure errno explains why in the warning.
    if (!writeFileAtomic(configPath, text)) {
        logWarn("Cannot write the settings to %s: %s", configPath, strerror(errno));
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page copies the folder out to the browser's storage
    // (tools/web/saves.js).
    EM_ASM({
        if (Module['vhSavesWritten']) Module['vhSavesWritten']();
    });
#endif
    return true;
}

}  // namespace vh
