// config.ini: the display mode, sound and music, log level, debug views and
// controller dead zones. Every key has a default, so the file is optional.
#pragma once

namespace vh {

constexpr int kAssetDirectorySize = 256;  // 255 characters
constexpr int kSaveDirectorySize = 256;   // 255 characters

struct Config {
    char assetDirectory[kAssetDirectorySize];  // kept; data paths always use assets/
    int displayMode;
    bool muteMusic;
    bool muteSounds;
    bool disableAudio;
    int musicVolume;  // 0..100
    int soundVolume;  // 0..100
    bool showPerf;  // F3 toggles it while the game runs
    bool showCollision;
    bool showNavGrid;
    float deadzoneX;
    float deadzoneY;
    int logLevel;
    char saveDirectory[kSaveDirectorySize];  // empty: the user's data folder
};
extern Config config;

// Reads config.ini from the working directory into `config` and sets the
// log threshold. Called once, first thing at start.
void loadConfig();

}  // namespace vh
