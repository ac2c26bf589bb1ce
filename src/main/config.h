// config.ini: the display mode, sound and music, log level, debug views and
// controller dead zones. Every key has a default, so the file is optional.
#pragma once

namespace vh {

constexpr int kAssetDirectorySize = 256;  // 255 characters
constexpr int kSaveDirectorySize = 256;   // 255 characters
constexpr int kKeyNameSize = 32;          // a key's name in [Keys]: 31 characters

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
    bool watchData;  // a saved data file reloads the data while the game runs
};
extern Config config;

// The file loadConfig reads and configSave writes: config.ini in the
// working directory, unless a test points elsewhere.
extern char configPath[512];
// Only the real program writes its settings back (its start switches this
// on): headless games, the soak and the fuzzers press random keys on the
// options screen too, and must leave the player's file alone.
extern bool configWritable;

// In a browser: points configPath at the player's own copy of config.ini,
// kept beside the saves in the browser's storage (the first visit's copy
// is the packed file's), so that the settings outlive the page. Called
// before loadConfig.
void configKeepInBrowser();

// Reads config.ini into `config`, sets the log threshold and the keys of the
// actions ([Keys]). Called once, first thing at start.
void loadConfig();

// Writes the settings the options screen changes (display mode, volumes,
// the overlay, every action's key) back into config.ini: each value changes
// in place, a missing one is added, everything else in the file stays. The
// file is replaced atomically; false (with a warning) when it cannot be,
// and false without a word while configWritable is off. In a browser the
// settings are written into the packed config.ini's text (the page's
// newest) and kept as the player's copy.
bool configSave();

}  // namespace vh
