#include "audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <pthread.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "data/keys.h"
#include "main/config.h"
#include "platform/files.h"

namespace vh {

Registry<MusicDef, kMaxMusic> music;
Registry<SoundDef, kMaxSounds> sounds;
RegionMusic regionMusic = {-1, 0, {}, {}, -2};

namespace {

// The decoded samples of every entry, in the mixer's own format, and the
// mixer's record of each. They live as long as the program (reloading the
// data reuses them), so nothing the mixer may still be reading is freed.
int16_t* soundPcm[kMaxSounds];
int16_t* musicPcm[kMaxMusic];
Mix_Chunk soundChunk[kMaxSounds];
Mix_Chunk musicChunk[kMaxMusic];
// When each sound last started: the same sound started again within a few
// milliseconds (ten slimes bursting at once) only gets louder, so it is
// heard once.
Uint32 soundStartedMs[kMaxSounds];
constexpr Uint32 kSameSoundMs = 30;

// Decoded samples of every entry registered (the one being read has none yet).
long long decodedSamples() {
    long long n = 0;
    for (int i = 0; i < music.count; ++i) n += music.entries[i].samples;
    for (int i = 0; i < sounds.count; ++i) n += sounds.entries[i].samples;
    return n;
}

struct Player {
    bool open;
    int musicChannel;  // 0 or 1: the one fading in or playing
    int track;         // music index, -1 for none
    int soundVolume;   // the mixer's 0..128
    int musicVolume;
};
Player player = {false, 0, -1, MIX_MAX_VOLUME, MIX_MAX_VOLUME};

// A process forked while the device was open (the tests run games in child
// processes) has the mixer's state but not its thread, and may have a copy
// of a lock that thread held at that moment: it runs silent and never
// touches the mixer.
bool forkedAway = false;
void forgetDeviceInChild() {
    if (!player.open) return;
    forkedAway = true;
    player.open = false;
    player.track = -1;
}
[[maybe_unused]] const int forkWatch = pthread_atfork(nullptr, nullptr, forgetDeviceInChild);

// ---- decoding --------------------------------------------------------------

// Samples in a buffer of malloc's, grown without clearing what is written
// over anyway: a minute of music passes through several megabytes.
struct Samples {
    int16_t* data = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    Samples() = default;
    Samples(Samples&& from) noexcept : data(from.data), count(from.count), capacity(from.capacity) {
        from.data = nullptr;
        from.count = from.capacity = 0;
    }
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    ~Samples() { free(data); }
    bool reserve(size_t n) {
        if (n <= capacity) return true;
        void* grown = realloc(data, n * sizeof(int16_t));
        if (!grown) return false;
        data = static_cast<int16_t*>(grown);
        capacity = n;
        return true;
    }
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
};

struct Decoded {
    Samples pcm;                // mono, kAudioRate
    const char* why = nullptr;  // what is wrong with the file, when pcm is empty
};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Any rate and channel count into the mixer's format. `in` holds `bytes`
// bytes of the source format and becomes the result: SDL converts in place,
// in a buffer grown to what it asks for.
bool convert(Samples& in, size_t bytes, SDL_AudioFormat format, int channels, int rate, Decoded& out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, 1, kAudioRate) < 0) return false;
    if (bytes > size_t(INT32_MAX) / size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) - 16) return false;
    if (!in.reserve((bytes * size_t(cvt.len_mult) + 16) / 2 + 1)) return false;
    cvt.buf = reinterpret_cast<Uint8*>(in.data);
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    size_t got = size_t(cvt.needed ? cvt.len_cvt : cvt.len) / 2;
    std::swap(out.pcm.data, in.data);
    std::swap(out.pcm.capacity, in.capacity);
    out.pcm.count = got;
    in.count = 0;
    return true;
}

void decodeWav(const uint8_t* d, size_t n, Decoded& out) {
    if (n < 12 || memcmp(d, "RIFF", 4) != 0 || memcmp(d + 8, "WAVE", 4) != 0) {
        out.why = "is not a WAV file";
        return;
    }
    const uint8_t* fmt = nullptr;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= n;) {
        const uint8_t* id = d + at;
        size_t size = le32(d + at + 4);
        at += 8;
        if (size > n - at) {
            out.why = "says it holds more than it does";
            return;
        }
        if (memcmp(id, "fmt ", 4) == 0 && size >= 16) fmt = d + at;
        if (memcmp(id, "data", 4) == 0) {
            data = d + at;
            dataBytes = size;
        }
        at += size + (size & 1);
    }
    if (!fmt || !data) {
        out.why = "has no sound in it";
        return;
    }
    int tag = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
    long rate = long(le32(fmt + 4));
    if (tag != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 8 || rate < 4000 || rate > 192000) {
        out.why = "is a kind of WAV the game cannot play (it plays 8- or 16-bit PCM)";
        return;
    }
    size_t frame = size_t(channels * bits / 8);
    if (dataBytes / frame > size_t(rate) * kAudioMaxSeconds) {
        out.why = "lasts longer than 90 seconds";
        return;
    }
    size_t bytes = dataBytes - dataBytes % frame;
    Samples raw;
    if (!raw.reserve(bytes / 2 + 1)) {
        out.why = "is a kind of WAV the game cannot play";
        return;
    }
    memcpy(raw.data, data, bytes);
    if (!convert(raw, bytes, bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, channels, int(rate), out)) {
        out.pcm.clear();
        out.why = "is a kind of WAV the game cannot play";
    }
}

struct Memory {
    const uint8_t* d;
    size_t n, at;
};

void decodeOgg(const uint8_t* d, size_t n, Decoded& out) {
    Memory mem{d, n, 0};
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t count, void* src) -> size_t {
        Memory* m = static_cast<Memory*>(src);
        if (size == 0) return 0;
        size_t want = std::min(size * count, m->n - m->at) / size;
        memcpy(ptr, m->d + m->at, want * size);
        m->at += want * size;
        return want;
    };
    cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
        Memory* m = static_cast<Memory*>(src);
        long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)m->at : (long long)m->n;
        long long to = base + offset;
        if (to < 0 || to > (long long)m->n) return -1;
        m->at = size_t(to);
        return 0;
    };
    cb.tell_func = [](void* src) -> long { return long(static_cast<Memory*>(src)->at); };
    OggVorbis_File vf;
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) {
        out.why = "is not an Ogg Vorbis file the game can read";
        return;
    }
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    if (channels < 1 || channels > 8 || rate < 4000 || rate > 192000) {
        ov_clear(&vf);
        out.why = "is a kind of Ogg Vorbis the game cannot play";
        return;
    }
    const size_t most = size_t(rate) * kAudioMaxSeconds * size_t(channels);
    Samples raw;
    // The length the stream declares, when it declares one it may have,
    // sizes the buffer at once; it still grows when the stream is longer.
    ogg_int64_t declared = ov_pcm_total(&vf, -1);
    if (declared > 0 && size_t(declared) <= most / size_t(channels)) raw.reserve(size_t(declared) * size_t(channels));
    constexpr size_t kChunk = 4096;  // samples asked for at a time
    int section = 0;
    bool tooLong = false, damaged = false, full = false;
    for (;;) {
        if (raw.capacity - raw.count < kChunk && !raw.reserve(std::max(raw.capacity * 2, raw.count + kChunk))) {
            full = true;
            break;
        }
        char* at = reinterpret_cast<char*>(raw.data + raw.count);
        long got = ov_read(&vf, at, int(std::min(raw.capacity - raw.count, size_t(1) << 20) * 2), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream; what follows still plays
        if (got < 0) damaged = true;
        if (got <= 0) break;
        // A chained stream may change its layout midway; only the first counts.
        vorbis_info* now = ov_info(&vf, -1);
        if (!now || now->channels != channels || now->rate != rate) break;
        if (raw.count + size_t(got) / 2 > most) {
            tooLong = true;
            break;
        }
        raw.count += size_t(got) / 2;
    }
    ov_clear(&vf);
    if (tooLong) {
        out.why = "lasts longer than 90 seconds";
        return;
    }
    if (raw.empty() || full) {
        out.why = damaged ? "is damaged" : "has no sound in it";
        return;
    }
    raw.count -= raw.count % size_t(channels);
    if (!convert(raw, raw.count * 2, AUDIO_S16LSB, channels, int(rate), out)) {
        out.pcm.clear();
        out.why = "is a kind of Ogg Vorbis the game cannot play";
    }
}

Decoded decodeFile(const char* path) {
    Decoded out;
    DataFile f = platformOpenDataFile(path, kAudioMaxFileBytes);
    if (f.refusal == FileRefusal_missing) out.why = "is missing";
    else if (f.refusal == FileRefusal_notRegular) out.why = "is not a regular file";
    else if (f.refusal == FileRefusal_tooLarge) out.why = "is larger than 4 MiB";
    if (out.why) return out;
    // Read in one go, past the stream's buffering: the whole file is wanted.
    uint8_t* bytes = static_cast<uint8_t*>(malloc(size_t(f.size > 0 ? f.size : 1)));
    size_t got = 0;
    int fd = fileno(f.file);
    while (bytes && (long long)got < f.size) {
        ssize_t n = read(fd, bytes + got, size_t(f.size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    fclose(f.file);
    if (got == 0) out.why = "is empty";
    else if (got >= 4 && memcmp(bytes, "RIFF", 4) == 0) decodeWav(bytes, got, out);
    else if (got >= 4 && memcmp(bytes, "OggS", 4) == 0) decodeOgg(bytes, got, out);
    else out.why = "is neither a WAV nor an Ogg Vorbis file";
    free(bytes);
    if (!out.why && out.pcm.empty()) out.why = "has no sound in it";
    return out;
}

// Reads the entry's source into its slot; warns once naming the file and
// the entry when there is nothing to play.
template <int File>
int loadSource(const char* name, const char* kind, const char* folder, int16_t*& pcm, Mix_Chunk& chunk) {
    chunk = Mix_Chunk{0, nullptr, 0, MIX_MAX_VOLUME};
    const char* source = dataValue(File, name, "source");
    if (!source) {
        logWarn("Missing source for %s", name);
        return 0;
    }
    char path[kIniValueSize + 32];
    snprintf(path, sizeof path, "assets/%s/%s", folder, source);
    Decoded d = decodeFile(path);
    if (!d.why && decodedSamples() + (long long)d.pcm.count > kAudioMaxTotalSeconds * kAudioRate) {
        d.why = "would pass the 10 minutes all sounds and music may last together";
    }
    if (d.why) {
        logWarn("%s %s plays nothing: %s %s", kind, name, path, d.why);
        return 0;
    }
    void* grown = realloc(pcm, d.pcm.count * sizeof(int16_t));
    if (!grown) return 0;
    pcm = static_cast<int16_t*>(grown);
    memcpy(pcm, d.pcm.data, d.pcm.count * sizeof(int16_t));
    chunk.abuf = reinterpret_cast<Uint8*>(pcm);
    chunk.alen = Uint32(d.pcm.count * sizeof(int16_t));
    return int(d.pcm.count);
}

// The mixer must let go of every buffer before a reload rewrites them.
void stopEverything() {
    if (player.open) Mix_HaltChannel(-1);
    player.track = -1;
}

}  // namespace

void loadMusic() {
    stopEverything();
    dataReadingFile(DataFile_music);
    registryLoad("music.ini", music, "Max music exceeded", [](MusicDef& m, const char* name) {
        int i = int(&m - music.entries);
        m.samples = loadSource<DataFile_music>(name, "Music", "music", musicPcm[i], musicChunk[i]);
    });
}

void loadSounds() {
    stopEverything();
    dataReadingFile(DataFile_sounds);
    registryLoad("sounds.ini", sounds, "Max sounds exceeded", [](SoundDef& s, const char* name) {
        int i = int(&s - sounds.entries);
        s.samples = loadSource<DataFile_sounds>(name, "Sound", "sounds", soundPcm[i], soundChunk[i]);
        soundStartedMs[i] = 0;
    });
}

int _musicFind(const char* name) { return registryFind(music.entries, music.count, name, "music"); }

int _soundFind(const char* name) { return registryFind(sounds.entries, sounds.count, name, "sound"); }

void playSound(const char* name) { _soundPlay(_soundFind(name)); }

void playMusic(const char* name) { _musicPlay(_musicFind(name)); }

void _soundPlay(int index) {
    if (index < 0 || index >= sounds.count || !player.open || config.muteSounds) return;
    if (sounds.entries[index].samples <= 0 || player.soundVolume <= 0) return;
    // Kept one past the clock, so that 0 means never, even when the clock
    // itself still reads 0 as the program starts.
    Uint32 stamp = SDL_GetTicks() + 1;
    if (soundStartedMs[index] != 0 && stamp - soundStartedMs[index] < kSameSoundMs) return;
    soundStartedMs[index] = stamp;
    // When every channel is busy the new sound is not heard; the old ones
    // are short.
    int channel = Mix_PlayChannel(-1, &soundChunk[index], 0);
    if (channel >= 0) Mix_Volume(channel, player.soundVolume);
}

void _musicPlay(int index) {
    if (index >= music.count) index = -1;
    if (index == player.track) return;
    player.track = index;
    logDebug("Music: %s", index >= 0 ? music.entries[index].name : "none");
    if (!player.open) return;
    // The old piece fades out on its channel while the new one fades in on
    // the other.
    // A piece that has only just begun (still silent) cannot fade: it stops.
    if (Mix_FadeOutChannel(player.musicChannel, kMusicFadeMs) == 0) Mix_HaltChannel(player.musicChannel);
    player.musicChannel ^= 1;
    Mix_HaltChannel(player.musicChannel);
    if (index < 0 || config.muteMusic || music.entries[index].samples <= 0 || player.musicVolume <= 0) return;
    Mix_Volume(player.musicChannel, player.musicVolume);
    Mix_FadeInChannelTimed(player.musicChannel, &musicChunk[index], -1, kMusicFadeMs, -1);
}

int audioMusicPlaying() { return player.track; }

void regionMusicRead() {
    constexpr int f = DataFile_region;
    RegionMusic r{};
    r.track = dataName(f, "Music", "track");
    int numbers[kMusicZones * 4];
    int n = dataInts(f, "Music", "zones", numbers, kMusicZones * 4);
    int tracks[kMusicZones];
    int named = dataNames(f, "Music", "zoneTracks", tracks, kMusicZones);
    r.zoneCount = std::min(n / 4, named);
    for (int i = 0; i < r.zoneCount; ++i) {
        for (int k = 0; k < 4; ++k) r.zones[i][k] = numbers[i * 4 + k];
        r.zoneTracks[i] = tracks[i];
    }
    if (n % 4 != 0 || n / 4 != named) {
        logWarn("region: zones holds %d rectangles and zoneTracks %d pieces; %d of them are used", n / 4, named,
                r.zoneCount);
    }
    r.playing = -2;
    regionMusic = r;
}

int regionMusicAt(int x, int y) {
    constexpr int kTile = 256;  // subpixels
    long tx = x < 0 ? -1 : x / kTile, ty = y < 0 ? -1 : y / kTile;
    for (int i = 0; i < regionMusic.zoneCount; ++i) {
        const int* z = regionMusic.zones[i];
        if (tx >= z[0] && tx < long(z[0]) + z[2] && ty >= z[1] && ty < long(z[1]) + z[3]) return regionMusic.zoneTracks[i];
    }
    return regionMusic.track;
}

void regionMusicUpdate(int x, int y) {
    int want = regionMusicAt(x, y);
    if (want == regionMusic.playing) return;
    regionMusic.playing = want;
    _musicPlay(want);
}

void regionMusicFollow() { regionMusic.playing = -2; }

void audioNotice(bool disabled) {
    if (disabled) logInfo("Audio is disabled");
}

void audioOpen() {
    if (player.open || config.disableAudio) return;
    if (forkedAway) {
        logInfo("No audio, the game runs silent: forked from a process that had the device open");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo("No audio, the game runs silent: %s", SDL_GetError());
        return;
    }
    // The device takes the game's own format; SDL converts for the hardware.
    if (Mix_OpenAudioDevice(kAudioRate, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
        logInfo("No audio, the game runs silent: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kAudioChannels);
    Mix_ReserveChannels(2);  // 0 and 1 play music only
    player.open = true;
    player.musicChannel = 0;
    player.track = -1;
    player.soundVolume = config.soundVolume * MIX_MAX_VOLUME / 100;
    player.musicVolume = config.musicVolume * MIX_MAX_VOLUME / 100;
}

void audioClose() {
    if (!player.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    player.open = false;
    player.track = -1;
}

void audioVolumesApply() {
    player.soundVolume = config.soundVolume * MIX_MAX_VOLUME / 100;
    player.musicVolume = config.musicVolume * MIX_MAX_VOLUME / 100;
    if (!player.open) return;
    Mix_Volume(player.musicChannel, player.musicVolume);
}

bool audioIsOpen() { return player.open; }

}  // namespace vh
