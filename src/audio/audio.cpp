#include "audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The mixer's record of each entry, pointing at the samples its file
// decoded to (see "what the files hold" below).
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
    int waiting;       // the track asked for while its file was still being decoded, or -1
};
Player player = {false, 0, -1, MIX_MAX_VOLUME, MIX_MAX_VOLUME, -1};

// The decoder thread starts a piece that was asked for before it was ready,
// so the music's side of the player (open, musicChannel, track, waiting,
// musicVolume) and the mixer's music channels change under this lock. Only
// the main thread writes `track`, `open` and the volumes, and may read them
// without it. A spin: it is held for a few mixer calls at most, and a forked
// child can simply let go of it.
std::atomic<bool> playerBusy{false};
class PlayerLock {
public:
    PlayerLock() {
        while (playerBusy.exchange(true, std::memory_order_acquire)) sched_yield();
    }
    ~PlayerLock() { playerBusy.store(false, std::memory_order_release); }
    PlayerLock(const PlayerLock&) = delete;
    PlayerLock& operator=(const PlayerLock&) = delete;
};

// A process forked while the device was open (the tests run games in child
// processes) has the mixer's state but not its thread, and may have a copy
// of a lock that thread held at that moment: it runs silent and never
// touches the mixer. The decoder thread stays behind too (see afterFork).
bool forkedAway = false;
void afterFork();
[[maybe_unused]] const int forkWatch = pthread_atfork(nullptr, nullptr, afterFork);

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

ov_callbacks memoryCallbacks() {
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
    return cb;
}

// What an Ogg Vorbis stream's headers say, read without decoding any of it:
// its layout, and the length it declares (the position of its last page).
// That is all the load checks; the samples may come later.
struct OggHeader {
    int channels = 0;
    long rate = 0;
    long long frames = 0;  // at the stream's own rate
    int samples = 0;       // the same length in the mixer's format
    const char* why = nullptr;
};

OggHeader oggHeader(const uint8_t* d, size_t n) {
    OggHeader h;
    Memory mem{d, n, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, memoryCallbacks()) != 0) {
        h.why = "is not an Ogg Vorbis file the game can read";
        return h;
    }
    vorbis_info* info = ov_info(&vf, -1);
    h.channels = info ? info->channels : 0;
    h.rate = info ? info->rate : 0;
    h.frames = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    // Asked here, on the loading thread, before any decoding needs the
    // conversion: SDL picks its converters on the first call.
    SDL_AudioCVT cvt;
    if (h.channels < 1 || h.channels > 8 || h.rate < 4000 || h.rate > 192000 ||
        SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, Uint8(h.channels), int(h.rate), AUDIO_S16SYS, 1, kAudioRate) < 0) {
        h.why = "is a kind of Ogg Vorbis the game cannot play";
    } else if (h.frames > (long long)h.rate * kAudioMaxSeconds) {
        h.why = "lasts longer than 90 seconds";
    } else if (h.frames <= 0 || h.frames * kAudioRate / h.rate <= 0) {
        h.why = "has no sound in it";
    } else {
        h.samples = int(h.frames * kAudioRate / h.rate);
    }
    return h;
}

// Decoding a stream whose header passed, in steps that may stop and go on
// later where they were: a reload that stops the decoder loses none of its
// work. Plain data, kept in the file's record, so that its address stays.
struct OggDecode {
    Memory mem;
    OggVorbis_File vf;
    bool open;
    bool damaged;
    bool full;
    int16_t* data;  // frames * channels samples at the stream's own rate
    size_t count;
};

void oggDrop(OggDecode& o) {
    if (o.open) ov_clear(&o.vf);
    free(o.data);
    o = OggDecode{};
}

// Decodes until the stream ends or reaches the length it declared: a stream
// that runs on past it is cut there, so that what the load counted against
// the limits is what plays. False when `stop` was raised first.
bool oggDecodeSteps(OggDecode& o, const uint8_t* d, size_t n, const OggHeader& h, const std::atomic<bool>* stop) {
    const size_t want = size_t(h.frames) * size_t(h.channels);
    if (!o.open) {
        o.mem = Memory{d, n, 0};
        if (ov_open_callbacks(&o.mem, &o.vf, nullptr, 0, memoryCallbacks()) != 0) return true;
        o.open = true;
        o.data = static_cast<int16_t*>(malloc(want * sizeof(int16_t)));
        o.full = o.data == nullptr;
    }
    int section = 0;
    while (!o.full && o.count < want) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        char* at = reinterpret_cast<char*>(o.data + o.count);
        long got = ov_read(&o.vf, at, int(std::min(want - o.count, size_t(1) << 16) * 2), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream; what follows still plays
        if (got < 0) o.damaged = true;
        if (got <= 0) break;
        // A chained stream may change its layout midway; only the first counts.
        vorbis_info* now = ov_info(&o.vf, -1);
        if (!now || now->channels != h.channels || now->rate != h.rate) break;
        o.count += size_t(got) / 2;
    }
    return true;
}

// What the finished steps decoded, in the mixer's format.
void oggDecoded(OggDecode& o, const OggHeader& h, Decoded& out) {
    if (!o.open) {
        out.why = "is not an Ogg Vorbis file the game can read";
    } else if (o.count == 0 || o.full) {
        out.why = o.damaged ? "is damaged" : "has no sound in it";
    } else {
        Samples raw;
        raw.data = o.data;
        raw.capacity = size_t(h.frames) * size_t(h.channels);
        raw.count = o.count - o.count % size_t(h.channels);
        o.data = nullptr;
        if (!convert(raw, raw.count * 2, AUDIO_S16LSB, h.channels, int(h.rate), out)) {
            out.pcm.clear();
            out.why = "is a kind of Ogg Vorbis the game cannot play";
        }
    }
    oggDrop(o);
}

// Gives back the room a conversion left unused (a stereo piece at 44.1 kHz
// decodes into four times the room its samples keep).
void fitted(Decoded& d) {
    if (d.why || d.pcm.capacity <= d.pcm.count + d.pcm.count / 8) return;
    if (void* kept = realloc(d.pcm.data, std::max<size_t>(d.pcm.count, 1) * sizeof(int16_t))) {
        d.pcm.data = static_cast<int16_t*>(kept);
        d.pcm.capacity = std::max<size_t>(d.pcm.count, 1);
    }
}

// ---- what the files hold ---------------------------------------------------
//
// Each file an entry names is read once and kept as its samples, or as the
// reason it cannot be played, with what the file system said of it then. A
// reload that finds the file as it was (same path, device, inode, size,
// modification and change times) reuses the samples without reading it; a
// file that changed is read and decoded again. Entries naming the same file
// share its samples. A file no entry names any more is let go at the end of
// the load, so memory stays as it is over any number of reloads.
//
// Samples are freed only while a load of their kind runs, after every
// channel was halted and the decoder thread stopped: nothing the mixer or
// the decoder may still be reading is ever freed.
//
// Music in Ogg Vorbis is decoded on a thread of its own. The load reads the
// file and checks its header at once, so a file that cannot be played is
// still a warning at load, and the length the stream declares is what
// counts against the limits; then the file waits in the queue. The thread
// decodes the queue in order, the piece the player waits for first, and
// starts that piece when it is ready. What only decoding finds wrong is
// told by the main thread at its next call here that looks (collect): the
// log is not for two threads. Sounds, and music in WAV, are decoded during
// the load: they are short, and an effect must play when asked.

constexpr int kPathSize = kIniValueSize + 32;

enum SourceState : int {
    Source_none,      // a free record
    Source_queued,    // read and checked; waits for the decoder thread
    Source_decoding,  // in the decoder thread's hands
    Source_ready,     // pcm holds the samples
    Source_failed,    // why says what is wrong
};

struct FileStamp {
    dev_t device;
    ino_t inode;
    long long size, modifiedNs, changedNs;
    bool operator==(const FileStamp&) const = default;
};

struct Source {
    char path[kPathSize];  // "" for a free record
    FileStamp stamp;
    std::atomic<int> state;
    int samples;      // the length entries of this file register
    int16_t* pcm;     // ready: the samples, in the mixer's format
    size_t count;
    const char* why;  // failed
    bool told;        // failed: the warning was given
    bool used;        // named by the load under way, or the last one
    // Queued or decoding: the file's bytes and what its header said. Only
    // the main thread frees them, once the decoder is done with them.
    uint8_t* bytes;
    size_t byteCount;
    OggHeader header;
    OggDecode ogg;  // the decoding so far
};

// Twice the entries: while a load runs, the files of the load before are
// still held beside the ones it reads.
template <int N>
struct Sources {
    Source records[2 * N];
    int of[N];  // each entry's record, -1 for one that plays nothing
};
Sources<kMaxMusic> musicFiles;
Sources<kMaxSounds> soundFiles;

std::atomic<int> filesDecoded{0};

void sourceClear(Source& s) {
    oggDrop(s.ogg);
    free(s.pcm);
    free(s.bytes);
    s.path[0] = '\0';
    s.stamp = FileStamp{};
    s.state.store(Source_none, std::memory_order_relaxed);
    s.samples = 0;
    s.pcm = nullptr;
    s.count = 0;
    s.why = nullptr;
    s.told = false;
    s.used = false;
    s.bytes = nullptr;
    s.byteCount = 0;
    s.header = OggHeader{};
}

// The result of decoding, into the record; the samples change hands.
void sourceTake(Source& s, Decoded& d) {
    fitted(d);
    if (d.why) {
        s.why = d.why;
        return;
    }
    s.pcm = d.pcm.data;
    s.count = d.pcm.count;
    d.pcm.data = nullptr;
    d.pcm.count = d.pcm.capacity = 0;
}

FileStamp stampOf(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, (long long)st.st_size,
                     (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                     (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

template <int N>
Source* sourceNamed(Sources<N>& t, const char* path) {
    for (Source& s : t.records) {
        if (s.path[0] != '\0' && strcmp(s.path, path) == 0) return &s;
    }
    return nullptr;
}

// The record of the file at `path` as it is now: the one kept when the file
// did not change since it was read, else one filled from the file read now
// (decoded; music in Ogg Vorbis, when `later`, checked and queued).
// nullptr with *why for a file that cannot be opened or is empty.
template <int N>
Source* sourceFor(Sources<N>& t, const char* path, bool later, const char** why) {
    // The file as it was read last time: one look at it, no opening.
    Source* same = sourceNamed(t, path);
    struct stat st {};
    if (same && same->state.load(std::memory_order_relaxed) != Source_none && stat(path, &st) == 0 &&
        S_ISREG(st.st_mode) && st.st_size <= kAudioMaxFileBytes && stampOf(st) == same->stamp) {
        return same;
    }
    DataFile f = platformOpenDataFile(path, kAudioMaxFileBytes);
    if (f.refusal == FileRefusal_missing) *why = "is missing";
    else if (f.refusal == FileRefusal_notRegular) *why = "is not a regular file";
    else if (f.refusal == FileRefusal_tooLarge) *why = "is larger than 4 MiB";
    if (*why) return nullptr;
    int fd = fileno(f.file);
    fstat(fd, &st);
    FileStamp stamp = stampOf(st);
    // Read in one go, past the stream's buffering: the whole file is wanted.
    uint8_t* bytes = static_cast<uint8_t*>(malloc(size_t(f.size > 0 ? f.size : 1)));
    size_t got = 0;
    while (bytes && (long long)got < f.size) {
        ssize_t n = read(fd, bytes + got, size_t(f.size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    fclose(f.file);
    Source* s = same;
    for (int i = 0; !s && i < 2 * N; ++i) {
        if (t.records[i].path[0] == '\0') s = &t.records[i];
    }
    if (got == 0 || !s) {
        free(bytes);
        *why = got == 0 ? "is empty" : "is one file too many";
        return nullptr;
    }
    // An older version of the file: nothing plays it while a load runs.
    sourceClear(*s);
    snprintf(s->path, sizeof s->path, "%s", path);
    s->stamp = stamp;
    Decoded d;
    if (got >= 4 && memcmp(bytes, "RIFF", 4) == 0) {
        decodeWav(bytes, got, d);
    } else if (got >= 4 && memcmp(bytes, "OggS", 4) == 0) {
        OggHeader h = oggHeader(bytes, got);
        if (h.why) {
            d.why = h.why;
        } else if (later) {
            s->bytes = bytes;
            s->byteCount = got;
            s->header = h;
            s->samples = h.samples;
            s->state.store(Source_queued, std::memory_order_relaxed);
            return s;
        } else {
            OggDecode o{};
            oggDecodeSteps(o, bytes, got, h, nullptr);
            oggDecoded(o, h, d);
        }
    } else {
        d.why = "is neither a WAV nor an Ogg Vorbis file";
    }
    free(bytes);
    if (!d.why && d.pcm.empty()) d.why = "has no sound in it";
    filesDecoded.fetch_add(1, std::memory_order_relaxed);
    sourceTake(*s, d);
    s->samples = int(s->count);
    s->state.store(d.why ? Source_failed : Source_ready, std::memory_order_relaxed);
    return s;
}

template <int N>
void sourcesBegin(Sources<N>& t) {
    for (Source& s : t.records) s.used = false;
}

// Lets go of the files the load did not name.
template <int N>
void sourcesEnd(Sources<N>& t, int count) {
    for (Source& s : t.records) {
        if (s.path[0] != '\0' && !s.used) sourceClear(s);
    }
    for (int i = count; i < N; ++i) t.of[i] = -1;
}

// ---- the decoder thread ----------------------------------------------------
//
// Started by the load that queued music; stopped between two steps of its
// work (which goes on from there when it starts again) before a load looks
// at the records or the device closes. Once asked to stop and joined,
// every record is queued, ready or failed, none in its hands. The thread's
// handle is the main thread's alone.

struct Decoder {
    pthread_t thread;
    bool running;
    bool held;  // tools and tests: nothing starts it
};
Decoder decoder = {};
std::atomic<bool> decoderStop{false};
std::atomic<int> decoderWanted{-1};  // the record the player waits for

void musicStart(int index);

// Every queued record, the wanted one first, until none is left or the
// thread is asked to stop.
void* decodeQueued(void*) {
    for (;;) {
        if (decoderStop.load(std::memory_order_relaxed)) return nullptr;
        int pick = -1;
        int wanted = decoderWanted.load(std::memory_order_relaxed);
        if (wanted >= 0 && musicFiles.records[wanted].state.load(std::memory_order_acquire) == Source_queued) {
            pick = wanted;
        }
        for (int i = 0; pick < 0 && i < 2 * kMaxMusic; ++i) {
            if (musicFiles.records[i].state.load(std::memory_order_acquire) == Source_queued) pick = i;
        }
        if (pick < 0) return nullptr;
        Source& s = musicFiles.records[pick];
        s.state.store(Source_decoding, std::memory_order_relaxed);
        if (!oggDecodeSteps(s.ogg, s.bytes, s.byteCount, s.header, &decoderStop)) {
            s.state.store(Source_queued, std::memory_order_release);  // goes on from here next time
            return nullptr;
        }
        Decoded d;
        oggDecoded(s.ogg, s.header, d);
        if (!d.why && d.pcm.empty()) d.why = "has no sound in it";
        filesDecoded.fetch_add(1, std::memory_order_relaxed);
        PlayerLock lock;
        sourceTake(s, d);
        s.state.store(d.why ? Source_failed : Source_ready, std::memory_order_release);
        int waiting = player.waiting;
        if (waiting >= 0 && musicFiles.of[waiting] == pick) {
            player.waiting = -1;
            if (!d.why && player.open) musicStart(waiting);
        }
    }
}

bool anyQueued() {
    for (const Source& s : musicFiles.records) {
        if (s.state.load(std::memory_order_relaxed) == Source_queued) return true;
    }
    return false;
}

void decoderStart() {
    if (decoder.running || decoder.held || !anyQueued()) return;
    decoderStop.store(false);
    if (pthread_create(&decoder.thread, nullptr, decodeQueued, nullptr) == 0) {
        decoder.running = true;
    } else {
        decodeQueued(nullptr);  // no thread to be had: the work is done here and now
    }
}

// Waits for the thread: stopped at once, or when `finish`, once the queue
// is empty.
void decoderJoin(bool finish) {
    if (!decoder.running) return;
    if (!finish) decoderStop.store(true);
    pthread_join(decoder.thread, nullptr);
    decoder.running = false;
    decoderStop.store(false);
}

// The child of a fork has no decoder thread, nor may it join the parent's:
// what the thread had in hand goes back to the queue to be decoded from the
// start (its bytes are whole, only the main thread frees them; the decoding
// so far may have been caught midway and is left alone), and the next call
// here that looks starts a thread of the child's own. The child lets go of the player's lock, and
// runs silent when the device was open.
void afterFork() {
    playerBusy.store(false);
    decoder.running = false;
    decoderStop.store(false);
    for (Source& s : musicFiles.records) {
        if (s.state.load(std::memory_order_relaxed) != Source_decoding) continue;
        s.ogg = OggDecode{};
        s.state.store(Source_queued);
    }
    player.waiting = -1;
    if (!player.open) return;
    forkedAway = true;
    player.open = false;
    player.track = -1;
}

// The main thread's look at what the decoder finished: the bytes it no
// longer needs are freed, and a file it found it cannot play is one warning
// for each entry naming it, which from then on plays nothing. Starts the
// decoder again where none runs and work waits (a forked child, a load cut
// short, a device closed and opened again).
void collect() {
    decoderStart();
    for (int r = 0; r < 2 * kMaxMusic; ++r) {
        Source& s = musicFiles.records[r];
        int state = s.state.load(std::memory_order_acquire);
        if (state != Source_ready && state != Source_failed) continue;
        if (s.bytes) {
            free(s.bytes);
            s.bytes = nullptr;
        }
        if (state != Source_failed || s.told) continue;
        s.told = true;
        DataReading was = dataReading;
        for (int i = 0; i < music.count; ++i) {
            if (musicFiles.of[i] != r) continue;
            dataReading = DataReading{DataFile_music, music.entries[i].name, "source"};
            logWarn("Music %s plays nothing: %s %s", music.entries[i].name, s.path, s.why);
            music.entries[i].samples = 0;
        }
        dataReading = was;
    }
}

// Finds the entry's file for its slot; warns once naming the file and the
// entry when there is nothing to play. Returns the entry's length.
template <int File, int N>
int loadSource(const char* name, const char* kind, const char* folder, Sources<N>& t, int slot, bool later) {
    t.of[slot] = -1;
    const char* source = dataValue(File, name, "source");
    if (!source) {
        logWarn("Missing source for %s", name);
        return 0;
    }
    char path[kPathSize];
    snprintf(path, sizeof path, "assets/%s/%s", folder, source);
    const char* why = nullptr;
    Source* s = sourceFor(t, path, later, &why);
    if (s && s->state.load(std::memory_order_relaxed) == Source_failed) {
        why = s->why;
        s->told = true;
        s->used = true;  // kept, so that an unchanged broken file is not read again
    } else if (s && decodedSamples() + (long long)s->samples > kAudioMaxTotalSeconds * kAudioRate) {
        why = "would pass the 10 minutes all sounds and music may last together";
    }
    if (why) {
        logWarn("%s %s plays nothing: %s %s", kind, name, path, why);
        return 0;
    }
    s->used = true;
    t.of[slot] = int(s - t.records);
    return s->samples;
}

// The mixer must let go of every buffer before a load frees any.
void stopEverything() {
    PlayerLock lock;
    if (player.open) Mix_HaltChannel(-1);
    player.track = -1;
    player.waiting = -1;
}

// With the player's lock: the piece at `index`, whose samples are ready,
// fades in on the music's channel.
void musicStart(int index) {
    const Source& s = musicFiles.records[musicFiles.of[index]];
    musicChunk[index] = Mix_Chunk{0, reinterpret_cast<Uint8*>(s.pcm), Uint32(s.count * sizeof(int16_t)), MIX_MAX_VOLUME};
    Mix_Volume(player.musicChannel, player.musicVolume);
    Mix_FadeInChannelTimed(player.musicChannel, &musicChunk[index], -1, kMusicFadeMs, -1);
}

}  // namespace

void loadMusic() {
    // The decoder lets go of the records before the load looks at them.
    decoderJoin(false);
    stopEverything();
    dataReadingFile(DataFile_music);
    sourcesBegin(musicFiles);
    registryLoad("music.ini", music, "Max music exceeded", [](MusicDef& m, const char* name) {
        int i = int(&m - music.entries);
        m.samples = loadSource<DataFile_music>(name, "Music", "music", musicFiles, i, true);
    });
    sourcesEnd(musicFiles, music.count);
    // The decoder starts at the next call that looks (collect), after the load.
}

void loadSounds() {
    stopEverything();
    dataReadingFile(DataFile_sounds);
    sourcesBegin(soundFiles);
    registryLoad("sounds.ini", sounds, "Max sounds exceeded", [](SoundDef& s, const char* name) {
        int i = int(&s - sounds.entries);
        s.samples = loadSource<DataFile_sounds>(name, "Sound", "sounds", soundFiles, i, false);
        int r = soundFiles.of[i];
        const Source* file = r >= 0 ? &soundFiles.records[r] : nullptr;
        soundChunk[i] = Mix_Chunk{0, file ? reinterpret_cast<Uint8*>(file->pcm) : nullptr,
                                  file ? Uint32(file->count * sizeof(int16_t)) : 0, MIX_MAX_VOLUME};
        soundStartedMs[i] = 0;
    });
    sourcesEnd(soundFiles, sounds.count);
    for (int i = sounds.count; i < kMaxSounds; ++i) soundChunk[i] = Mix_Chunk{0, nullptr, 0, MIX_MAX_VOLUME};
}

void audioWaitDecoded() {
    decoderStart();
    decoderJoin(true);
    collect();
}

void audioDecodeHold(bool hold) {
    decoder.held = hold;
    if (!hold) decoderStart();
}

void audioForgetFiles() {
    decoderJoin(false);
    stopEverything();
    sourcesBegin(musicFiles);
    sourcesEnd(musicFiles, 0);
    sourcesBegin(soundFiles);
    sourcesEnd(soundFiles, 0);
    for (Mix_Chunk& c : soundChunk) c = Mix_Chunk{0, nullptr, 0, MIX_MAX_VOLUME};
}

int audioFilesDecoded() { return filesDecoded.load(); }

const int16_t* audioMusicSamples(int index, int* count) {
    collect();
    if (count) *count = 0;
    if (index < 0 || index >= music.count || musicFiles.of[index] < 0) return nullptr;
    const Source& s = musicFiles.records[musicFiles.of[index]];
    if (s.state.load(std::memory_order_acquire) != Source_ready) return nullptr;
    if (count) *count = int(s.count);
    return s.pcm;
}

int _musicFind(const char* name) { return registryFind(music.entries, music.count, name, "music"); }

int _soundFind(const char* name) { return registryFind(sounds.entries, sounds.count, name, "sound"); }

void playSound(const char* name) { _soundPlay(_soundFind(name)); }

void playMusic(const char* name) { _musicPlay(_musicFind(name)); }

void _soundPlay(int index) {
    if (index < 0 || index >= sounds.count || !player.open || config.muteSounds) return;
    if (sounds.entries[index].samples <= 0 || soundChunk[index].alen == 0 || player.soundVolume <= 0) return;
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
    collect();
    if (index >= music.count) index = -1;
    if (index == player.track) return;
    logDebug("Music: %s", index >= 0 ? music.entries[index].name : "none");
    PlayerLock lock;
    player.track = index;
    player.waiting = -1;
    if (!player.open) return;
    // The old piece fades out on its channel while the new one fades in on
    // the other.
    // A piece that has only just begun (still silent) cannot fade: it stops.
    if (Mix_FadeOutChannel(player.musicChannel, kMusicFadeMs) == 0) Mix_HaltChannel(player.musicChannel);
    player.musicChannel ^= 1;
    Mix_HaltChannel(player.musicChannel);
    if (index < 0 || config.muteMusic || music.entries[index].samples <= 0 || player.musicVolume <= 0) return;
    int r = musicFiles.of[index];
    if (r < 0) return;
    int state = musicFiles.records[r].state.load(std::memory_order_acquire);
    if (state == Source_ready) {
        musicStart(index);
    } else if (state == Source_queued || state == Source_decoding) {
        // Still being decoded: the decoder starts it, and takes it next.
        player.waiting = index;
        decoderWanted.store(r, std::memory_order_relaxed);
    }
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
    collect();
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
    PlayerLock lock;
    player.open = true;
    player.waiting = -1;
    player.musicChannel = 0;
    player.track = -1;
    player.soundVolume = config.soundVolume * MIX_MAX_VOLUME / 100;
    player.musicVolume = config.musicVolume * MIX_MAX_VOLUME / 100;
}

void audioClose() {
    // Stopped between two steps; a later call here goes on where it was.
    decoderJoin(false);
    if (!player.open) return;
    PlayerLock lock;
    player.waiting = -1;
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
    PlayerLock lock;
    Mix_Volume(player.musicChannel, player.musicVolume);
}

bool audioIsOpen() { return player.open; }

}  // namespace vh
