// Music and sound effects as named definitions. Playing is a lookup that
// reports names missing from the data: no audio device is opened and no
// sound file is read, so the game stays silent while every call site and
// data reference is still checked.
#pragma once

#include "data/registry.h"

namespace vh {

constexpr int kMaxMusic = 64;
constexpr int kMaxSounds = 64;

struct MusicDef {
    char name[kNameSize];
};
struct SoundDef {
    char name[kNameSize];
};
extern Registry<MusicDef, kMaxMusic> music;
extern Registry<SoundDef, kMaxSounds> sounds;

// assets/music.ini and assets/sounds.ini; every section names its file with
// `source` (below assets/music/ or assets/sounds/), which is never opened.
void loadMusic();
void loadSounds();

// Index or -1, warning "Cannot find music %s" / "Cannot find sound %s".
int _musicFind(const char* name);
int _soundFind(const char* name);

void playSound(const char* name);
void playMusic(const char* name);

// The loading screen's first step: says so when audio is switched off.
void audioNotice(bool disabled);

}  // namespace vh
