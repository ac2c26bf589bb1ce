// Music and sound effects as named definitions, played through SDL_mixer.
//
// Every file is read while the data loads and decoded into the one format
// the mixer is opened with (16-bit mono at 22050 Hz), so that playing is a
// lookup and a hand-over to the mixer: nothing is read or allocated while
// the game runs. Sounds, and music in WAV, are decoded during the load;
// music in Ogg Vorbis has its header checked then and is decoded on a
// thread of its own, so the load does not wait for it: a piece asked for
// before it is ready starts when it is. A reload reuses the samples of
// every file that did not change. Effects play on the mixer's channels;
// music loops on two channels of its own, one fading out while the other
// fades in. A file that cannot be played is one warning at load (or, when
// only decoding finds it, at the next music call), and its entry stays and
// plays nothing; no audio device means a silent game.
#pragma once

#include <cstdint>

#include "data/registry.h"

namespace vh {

constexpr int kMaxMusic = 64;
constexpr int kMaxSounds = 64;

constexpr int kAudioRate = 22050;                        // samples per second, mono
constexpr long long kAudioMaxFileBytes = 4 << 20;        // one sound or piece of music on disk
constexpr int kAudioMaxSeconds = 90;                     // one entry, decoded
constexpr long long kAudioMaxTotalSeconds = 600;         // every entry together, decoded
constexpr int kAudioChannels = 16;                       // two of them for music
constexpr int kMusicFadeMs = 800;                        // a change of track

struct MusicDef {
    char name[kNameSize];
    int samples;  // length, as the file declares it until decoded; 0 plays nothing
};
struct SoundDef {
    char name[kNameSize];
    int samples;
};
extern Registry<MusicDef, kMaxMusic> music;
extern Registry<SoundDef, kMaxSounds> sounds;

// assets/music.ini and assets/sounds.ini; every section names its file with
// `source` (below assets/music/ or assets/sounds/: WAV or Ogg Vorbis), read
// here (music may still be decoding when loadMusic returns).
void loadMusic();
void loadSounds();

// Tools and tests: waits until every piece of music is decoded, and gives
// the warnings of the files decoding found unplayable.
void audioWaitDecoded();
// Tools and tests: while held, no decoding of music starts (the load still
// reads and checks the files); letting go starts it.
void audioDecodeHold(bool hold);
// Benchmarks: lets go of every file read, so that the next load reads and
// decodes them all again, as the first one does.
void audioForgetFiles();
// Files decoded since the program started: a reload of unchanged files
// adds none.
int audioFilesDecoded();
// The decoded samples of a piece of music and their count; nullptr while
// it is still being decoded or when it plays nothing.
const int16_t* audioMusicSamples(int index, int* count);

// Index or -1, warning "Cannot find music %s" / "Cannot find sound %s".
int _musicFind(const char* name);
int _soundFind(const char* name);

// Look the name up (warning when it is unknown), then play it. A piece of
// music loops and replaces the one playing with a short fade; asking for
// the one already playing changes nothing.
void playSound(const char* name);
void playMusic(const char* name);
// The same by index, for names resolved at load; -1 plays nothing quietly
// (for music: fades the playing piece out).
void _soundPlay(int index);
void _musicPlay(int index);
// The piece playing (or fading in), -1 for none.
int audioMusicPlaying();

// Which piece plays where on the map, from the [Music] section of the
// region's INI: `track` everywhere, but the piece of `zoneTracks` inside
// each rectangle of `zones` (in tiles), the first rectangle that holds the
// hero winning.
constexpr int kMusicZones = 8;
struct RegionMusic {
    int track;  // music index or -1
    int zoneCount;
    int zones[kMusicZones][4];  // x, y, width, height in tiles
    int zoneTracks[kMusicZones];
    int playing;  // what the place last asked for; -2 when it must be asked again
};
extern RegionMusic regionMusic;
// Reads the section from the region's INI while it is loaded.
void regionMusicRead();
// The piece for the hero's position (subpixels), -1 for none.
int regionMusicAt(int x, int y);
// Plays the piece of the hero's position when it differs from the one the
// place asked for last; a piece played meanwhile by name (the boss wakes)
// holds until the hero crosses into another place.
void regionMusicUpdate(int x, int y);
// The next update plays the place's piece, whatever played before.
void regionMusicFollow();

// The loading screen's first step: says so when audio is switched off.
void audioNotice(bool disabled);

// Opens the audio device with the configuration's volumes, unless audio is
// disabled; when it cannot be opened, says so once (info) and the game runs
// silent. audioClose stops everything and closes it.
void audioOpen();
void audioClose();
// The volumes of config.ini's musicVolume and soundVolume, taken at once:
// the music playing now follows, and every sound started from now on.
void audioVolumesApply();
bool audioIsOpen();

}  // namespace vh
