#include "main/config.h"

#include <algorithm>

#include "data/ini.h"
#include "data/keys.h"
#include "main/log.h"

namespace vh {

Config config;

void loadConfig() {
    // The configuration never warns: a value that cannot be read keeps its
    // default, quietly (its rows say so).
    constexpr int f = DataFile_config;
    dataReadingFile(f);
    iniLoad("config.ini");
    Config c{};
    dataText(f, "Assets", "assetDirectory", c.assetDirectory);
    c.displayMode = dataInt(f, "Display", "displayMode");
    c.muteMusic = dataBool(f, "Audio", "muteMusic");
    c.muteSounds = dataBool(f, "Audio", "muteSounds");
    c.disableAudio = dataBool(f, "Audio", "disableAudio");
    c.musicVolume = std::clamp(dataInt(f, "Audio", "musicVolume"), 0, 100);
    c.soundVolume = std::clamp(dataInt(f, "Audio", "soundVolume"), 0, 100);
    c.showPerf = dataBool(f, "Debug", "showPerf");
    c.showCollision = dataBool(f, "Debug", "showCollision");
    c.showNavGrid = dataBool(f, "Debug", "showNavGrid");
    c.deadzoneX = dataFloat(f, "Input", "deadzoneX");
    c.deadzoneY = dataFloat(f, "Input", "deadzoneY");
    c.logLevel = dataEnum(f, "Debug", "logLevel");
    dataText(f, "Save", "saveDirectory", c.saveDirectory);
    config = c;
    logThreshold = c.logLevel;
    iniClear();
}

}  // namespace vh
