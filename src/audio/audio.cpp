#include "audio/audio.h"

#include "data/keys.h"

namespace vh {

Registry<MusicDef, kMaxMusic> music;
Registry<SoundDef, kMaxSounds> sounds;

namespace {

// The file is required, but only its presence is checked.
template <typename T, int File>
void requireSource(T&, const char* name) {
    if (!dataValue(File, name, "source")) logWarn("Missing source for %s", name);
}

}  // namespace

void loadMusic() {
    dataReadingFile(DataFile_music);
    registryLoad("music.ini", music, "Max music exceeded", requireSource<MusicDef, DataFile_music>);
}

void loadSounds() {
    dataReadingFile(DataFile_sounds);
    registryLoad("sounds.ini", sounds, "Max sounds exceeded", requireSource<SoundDef, DataFile_sounds>);
}

int _musicFind(const char* name) { return registryFind(music.entries, music.count, name, "music"); }

int _soundFind(const char* name) { return registryFind(sounds.entries, sounds.count, name, "sound"); }

void playSound(const char* name) { _soundFind(name); }

void playMusic(const char* name) { _musicFind(name); }

void audioNotice(bool disabled) {
    if (disabled) logInfo("Audio is disabled");
}

}  // namespace vh
