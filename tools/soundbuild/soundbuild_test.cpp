/*
 * Tests the sound builder from note names through parsing, rendering and WAV or Ogg encoding, and
 * then the files actually built from the source tree. The helpers parse text under the fixed names
 * "fx.txt" and "song.txt" so that error messages can be matched, and they measure peaks and the
 * jumps between neighbouring samples. Music is decoded from memory through libvorbisfile callbacks
 * so that loudness and the loop seam are checked after the lossy round trip. The last test needs
 * VH_SOURCE_DIR to be a root with a sound/ directory.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "soundbuild.h"

namespace vh {
namespace {

// A failed parse is recorded as a test failure, but the vector is still returned, possibly empty,
// so callers that index [0] depend on the parse succeeding.
std::vector<SynthEffect> effects(const std::string& text) {
    std::vector<SynthEffect> out;
    std::string err;
    EXPECT_TRUE(soundEffectsParse(text, "fx.txt", out, err)) << err;
    return out;
}

Score score(const std::string& text) {
    Score out;
    std::string err;
    EXPECT_TRUE(soundScoreParse(text, "song.txt", out, err)) << err;
    return out;
}

// Largest absolute sample in [from, to), with `to` clipped to the size; 0 for an empty range. The
// sample is widened to int before abs, so -32768 gives 32768.
int peakOf(const std::vector<int16_t>& pcm, size_t from = 0, size_t to = SIZE_MAX) {
    int most = 0;
    for (size_t i = from; i < std::min(to, pcm.size()); ++i) most = std::max(most, std::abs(int(pcm[i])));
    return most;
}

// The largest jump between neighbouring samples: a click is a jump far
// above what the waves themselves make.
int largestStep(const std::vector<int16_t>& pcm) {
    int most = 0;
    // The subtraction happens in int, so even -32768 against 32767 (65535) cannot overflow.
    for (size_t i = 1; i < pcm.size(); ++i) most = std::max(most, std::abs(pcm[i] - pcm[i - 1]));
    return most;
}

// Decodes an Ogg Vorbis file from memory.
std::vector<int16_t> decodeOgg(const std::string& bytes, int& rate, int& channels) {
    // Only read_func is set, so vorbisfile reads the string front to back without seeking; `at` is
    // the read position.
    struct Reader {
        const std::string* s;
        size_t at;
    } reader{&bytes, 0};
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t n, void* src) -> size_t {
        Reader* r = static_cast<Reader*>(src);
        // Copies no more than what is left, so at the end it returns 0, which vorbisfile takes as
        // end of stream.
        size_t want = std::min(size * n, r->s->size() - r->at);
        memcpy(ptr, r->s->data() + r->at, want);
        r->at += want;
        // vorbisfile counts in elements of `size` bytes; the guard avoids dividing by zero.
        return size ? want / size : 0;
    };
    OggVorbis_File vf;
    std::vector<int16_t> out;
    // On failure rate and channels stay untouched and the empty result is caught by the caller's
    // size check.
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) return out;
    rate = int(ov_info(&vf, -1)->rate);
    channels = ov_info(&vf, -1)->channels;
    char buf[4096];
    int section = 0;
    long n;
    // Asks for little-endian, 2-byte, signed samples; ov_read returns bytes, 0 at the end and a
    // negative value on error, and either ends the loop. Each read adds n/2 samples.
    while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        size_t old = out.size();
        out.resize(old + size_t(n) / 2);
        memcpy(out.data() + old, buf, size_t(n));
    }
    ov_clear(&vf);
    return out;
}

TEST(SoundBuild, NoteNames) {
    struct Case {
        const char* word;
        double hz;
    } cases[] = {
        {"A4", 440.0}, {"A3", 220.0}, {"C4", 261.626}, {"F#3", 184.997}, {"Bb5", 932.328},
        {"C8", 4186.01}, {"H4", 0}, {"A", 0}, {"A44", 0}, {"a4", 0}, {"C#", 0},
    };
    // Only exact names count: a wrong letter, a missing octave, a two-digit octave, lower case or
    // a sharp with no octave all give 0.
    for (const Case& c : cases) EXPECT_NEAR(soundNoteHz(c.word), c.hz, 0.01) << c.word;
}

TEST(SoundBuild, AnEffectReachesItsPeakAndStartsAndEndsInSilence) {
    auto fx = effects(
        "effect zap\npeak 0.4\n"
        "voice pulse len=0.1 pitch=A5>A4 duty=0.3 lowpass=3000 release=0.03\n"
        "voice noise at=0.05 len=0.05 lowpass=2000 seed=9 gain=0.5\n");
    ASSERT_EQ(fx.size(), 1u);
    std::vector<int16_t> pcm = soundRenderEffect(fx[0]);
    // Held 0.1 s and faded over 0.03 s; the noise ends at the same time.
    EXPECT_NEAR(double(pcm.size()) / kSoundRate, 0.13, 0.002);
    // The mix is scaled so its loudest sample is exactly lround(0.4 * 32767) = 13107.
    EXPECT_EQ(peakOf(pcm), std::lround(0.4 * 32767));
    EXPECT_LT(std::abs(pcm.front()), 200);
    EXPECT_LT(std::abs(pcm.back()), 50);
}

// A triangle starts at its top: asked to start and stop at once, it still
// gets edges of 2 ms, so the steps stay those of the wave itself.
TEST(SoundBuild, EveryVoiceFadesInAndOut) {
    auto fx = effects("effect t\npeak 0.5\nvoice triangle len=0.05 pitch=A4 attack=0 release=0\n");
    std::vector<int16_t> pcm = soundRenderEffect(fx[0]);
    const int peak = peakOf(pcm);
    // Within 5% of the peak at both ends, although the triangle starts at its top.
    EXPECT_LT(std::abs(pcm.front()), peak / 20);
    EXPECT_LT(std::abs(pcm.back()), peak / 20);
    // At 440 Hz a triangle climbs its full swing in about 25 samples, which is a step of about 8%
    // of its peak. A jump above 15% would be an edge that was not faded.
    EXPECT_LT(largestStep(pcm), peak * 15 / 100);
}

TEST(SoundBuild, TheSameSourceGivesTheSameBytes) {
    const std::string fxText = "effect a\nvoice noise len=0.1 pitch=900>100 seed=4\nvoice saw len=0.05 pitch=C4\n";
    const std::string song =
        "tempo 120\nsteps 2\necho 0.2 0.3\n"
        "instrument lead saw lowpass=1200 decay=0.3\ninstrument hat noise decay=0.02\n"
        "pattern A\nlead: C4 - E4 . G4+C5 - - .\nhat: C8 C8 C8 C8\norder A A\n";
    // Two separate passes of parse, render and encode, compared byte for byte. The noise voice is
    // what could make them differ.
    std::string a = soundWavEncode(soundRenderEffect(effects(fxText)[0]), kSoundRate);
    std::string b = soundWavEncode(soundRenderEffect(effects(fxText)[0]), kSoundRate);
    EXPECT_EQ(a, b);
    std::string oggA = soundOggEncode(soundRenderScore(score(song)), kSoundRate, 0.0f);
    std::string oggB = soundOggEncode(soundRenderScore(score(song)), kSoundRate, 0.0f);
    ASSERT_FALSE(oggA.empty());
    EXPECT_EQ(oggA, oggB);
    // And a different seed is a different noise.
    std::string c = soundWavEncode(
        soundRenderEffect(effects("effect a\nvoice noise len=0.1 pitch=900>100 seed=5\nvoice saw len=0.05 pitch=C4\n")[0]),
        kSoundRate);
    // Only the seed differs from the first text.
    EXPECT_NE(a, c);
}

TEST(SoundBuild, AWavFileHasTheHeaderThePlayersRead) {
    std::string wav = soundWavEncode({1, -2, 3}, kSoundRate);
    // A 44-byte header plus 3 samples of 2 bytes.
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    uint32_t rate = 0, data = 0;
    // The rate sits at byte 24 and the data size at byte 40, as in the canonical WAV header.
    memcpy(&rate, wav.data() + 24, 4);
    memcpy(&data, wav.data() + 40, 4);
    EXPECT_EQ(rate, uint32_t(kSoundRate));
    EXPECT_EQ(data, 6u);
    // The second sample starts at byte 46; -2 is fe ff, low byte first.
    EXPECT_EQ(uint8_t(wav[46]), 0xfe);  // -2, little-endian
}

TEST(SoundBuild, AScoreIsOneLoopWhoseTailsWrapToItsStart) {
    // Four steps of 0.25 s; the note on the last step rings on past the end.
    Score s = score(
        "tempo 120\nsteps 2\npeak 0.5\n"
        "instrument lead sine attack=0.01 release=0.2 gain=1\n"
        "pattern A\nlead: . . . A4\norder A\n");
    // At tempo 120 with 2 steps a beat there are 4 steps a second, so 0.25 s or 5512.5 samples per
    // step.
    ASSERT_EQ(s.totalSteps, 4);
    ASSERT_EQ(s.instruments[0].notes.size(), 1u);
    std::vector<int16_t> pcm = soundRenderScore(s);
    // A step is rounded to 5513 samples, so the loop is 22052 samples long.
    ASSERT_EQ(pcm.size(), size_t(4 * 5513));  // whole samples to a step: 5512.5 rounded
    const size_t step = pcm.size() / 4;
    // The A4 on the last step has a 0.2 s release. With wrap, that tail lands in the first half
    // step.
    EXPECT_GT(peakOf(pcm, 0, step / 2), 2000);           // the tail, at the start
    // Steps 1 and 2 must be exactly zero, so no tail spills further than the release.
    EXPECT_EQ(peakOf(pcm, step, 3 * step), 0);           // silence in between
    EXPECT_GT(peakOf(pcm, 3 * step), 15000);             // the note itself
    // Played round, the end runs into the start like any two neighbours.
    EXPECT_LE(std::abs(pcm.front() - pcm.back()), largestStep(pcm));
}

TEST(SoundBuild, HoldsChordsAndPatternsMakeNotes) {
    Score s = score(
        "tempo 60\nsteps 1\n"
        "instrument a triangle\ninstrument b sine\n"
        "pattern P\na: C4+E4 - . G4\nb: C3\n"
        "pattern Q\na: - A4 | - -\n"
        "order P Q\n");
    // P and Q are 4 steps each. The "|" in Q takes no step, so "- A4 | - -" fills steps 4 to 7.
    ASSERT_EQ(s.totalSteps, 8);
    const auto& a = s.instruments[0].notes;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].step, 0);
    EXPECT_EQ(a[0].steps, 2);
    // Both notes of the C4+E4 chord start at step 0 and share the "-" hold.
    EXPECT_EQ(a[1].steps, 2);  // E4 held with C4
    EXPECT_EQ(a[2].step, 3);   // G4, held into Q
    EXPECT_EQ(a[2].steps, 2);
    // A4 starts at step 5 and is held through steps 6 and 7.
    EXPECT_EQ(a[3].step, 5);   // A4 over the bar line
    EXPECT_EQ(a[3].steps, 3);
    ASSERT_EQ(s.instruments[1].notes.size(), 1u);  // b rests where its line is short and in Q
}

TEST(SoundBuild, MistakesNameTheLine) {
    struct Case {
        bool score;
        const char* text;
        const char* message;
    } cases[] = {
        {false, "voice sine\n", "fx.txt:1: expected effect NAME first"},
        {false, "effect a\nvoice hum len=1\n", "fx.txt:2: expected voice sine|triangle|pulse|saw|noise"},
        {false, "effect a\nvoice sine lenght=1\n", "fx.txt:2: unknown key lenght"},
        {false, "effect a\nvoice sine len=-1\n", "fx.txt:2: cannot read len=-1"},
        {false, "effect a\nvoice sine pitch=Q4\n", "fx.txt:2: cannot read pitch=Q4"},
        {false, "effect a\npeak 1.5\n", "fx.txt:2: expected peak"},
        {false, "effect a\n\neffect b\nvoice sine\n", "fx.txt:1: effect a has no voice"},
        {false, "effect a\nvoice sine\neffect a\n", "fx.txt:3: effect a is already defined"},
        {true, "tempo 900\n", "song.txt:1: expected tempo"},
        {true, "instrument x sine\npattern A\ny: C4\n", "song.txt:3: no instrument y above"},
        {true, "instrument x sine\npattern A\nx: C4 H4\norder A\n", "song.txt:3: not a note: H4"},
        {true, "instrument x sine\npattern A\nx: C4\n", "song.txt:3: no order line"},
        {true, "instrument x sine\norder B\n", "song.txt:2: no pattern B above"},
        {true, "tempo 20\nsteps 1\ninstrument x sine\npattern A\nx: C4 - - - - - - - - - - - - - - - - - - - - - - - - - "
               "- - - - - - - - - - - - - - -\norder A A\n",
         "the piece is longer than two minutes"},
    };
    // Messages are matched as substrings, so the last case checks only the text and not a line
    // prefix.
    for (const Case& c : cases) {
        std::string err;
        bool ok;
        if (c.score) {
            Score s;
            ok = soundScoreParse(c.text, "song.txt", s, err);
        } else {
            std::vector<SynthEffect> fx;
            ok = soundEffectsParse(c.text, "fx.txt", fx, err);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << "\n  gave: " << err;
    }
}

// The shipped sounds are soft and their music loops without a click, also
// after the Vorbis round trip.
TEST(SoundBuild, ShippedSoundsAreSoftAndLoopsAreSeamless) {
    std::vector<SoundFile> files;
    std::string err;
    // soundBuild reads VH_SOURCE_DIR/sound and renders every effect and score in memory; nothing
    // is written.
    ASSERT_TRUE(soundBuild(VH_SOURCE_DIR, files, err)) << err;
    int music = 0;
    for (const SoundFile& f : files) {
        SCOPED_TRACE(f.path);
        EXPECT_LT(f.bytes.size(), 160u * 1024u);  // the repository stays light
        if (f.path.ends_with(".wav")) {
            // Assumes the 44-byte header that soundWavEncode writes and copies the samples raw.
            std::vector<int16_t> pcm((f.bytes.size() - 44) / 2);
            memcpy(pcm.data(), f.bytes.data() + 44, pcm.size() * 2);
            // One extra count allows for rounding to whole samples.
            EXPECT_LE(peakOf(pcm), 0.5 * 32767 + 1);
            EXPECT_LT(std::abs(pcm.back()), 300);
            continue;
        }
        ++music;
        int rate = 0, channels = 0;
        std::vector<int16_t> pcm = decodeOgg(f.bytes, rate, channels);
        // At least a second of decoded audio; an empty result also means the decode failed.
        ASSERT_GT(pcm.size(), size_t(rate));
        EXPECT_EQ(rate, kSoundRate);
        EXPECT_EQ(channels, 1);
        EXPECT_LT(peakOf(pcm), 0.6 * 32767);
        // The seam is a step like the others of the piece.
        int seam = std::abs(pcm.front() - pcm.back());
        // Vorbis coding alters the samples slightly, so the seam may be the larger of 400 counts
        // or half the largest step in the piece.
        EXPECT_LE(seam, std::max(400, largestStep(pcm) / 2)) << "seam " << seam;
    }
    // At least four music files must have been built.
    EXPECT_GE(music, 4);
}

}  // namespace
}  // namespace vh
