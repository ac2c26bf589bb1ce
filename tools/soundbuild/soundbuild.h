// soundbuild: renders the sound sources under sound/ into the files the game
// plays (assets/sounds/*.wav, assets/music/*.ogg).
//
// Sources:
//   sound/effects.txt      one block per effect: "effect NAME", then one
//                          "voice WAVE key=value ..." line per layer; the
//                          layers are mixed and the effect becomes
//                          assets/sounds/NAME.wav (16-bit mono PCM)
//   sound/music/NAME.txt   a score: tempo, instruments, patterns of notes
//                          per instrument and the order they play in;
//                          becomes assets/music/NAME.ogg (Vorbis, mono),
//                          a loop whose end runs into its start
// Everything is rendered in memory first, so the same run can either write
// the files or compare them with what is committed. The same sources give
// the same bytes: noise comes from a seeded generator of its own, and the
// Ogg stream has a fixed serial number and no time in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh {

constexpr int kSoundRate = 22050;  // samples per second of every file

enum SynthWave : int { SynthWave_sine, SynthWave_triangle, SynthWave_pulse, SynthWave_saw, SynthWave_noise };

// One layer of an effect, or the sound of an instrument of a score.
struct SynthVoice {
    int wave = SynthWave_sine;
    double at = 0;         // effects: seconds from the start of the effect
    double len = 0.1;      // effects: seconds it is held; notes: their steps
    double pitch = 440;    // Hz at the start (noise: how often its value changes; 0 every sample)
    double pitchEnd = 0;   // Hz at the end of the slide; 0 keeps the pitch
    double slide = 0;      // seconds the slide takes; 0 for the whole length
    double bend = 0;       // instruments: semitones above the note a note starts at
    double attack = 0.005;  // seconds to full level
    double decay = 0;      // seconds for the level to fall to a third after the attack; 0 holds it
    double release = 0.02;  // seconds of the fade after the end
    double gain = 1;
    double duty = 0.5;     // pulse: share of the period spent high
    double lowpass = 0;    // Hz of a gentle filter at the start; 0 for none
    double lowpassEnd = 0; // Hz at the end (slides with the pitch); 0 keeps it
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    uint32_t seed = 1;     // noise
};

struct SynthEffect {
    std::string name;
    double peak = 0.5;  // the loudest sample of the mix, as a share of full scale
    std::vector<SynthVoice> voices;
    int line = 0;
};

// A note of a score: when it starts and how long it sounds, in steps.
struct ScoreNote {
    int step = 0;
    int steps = 1;
    double hz = 0;
};

struct ScoreInstrument {
    std::string name;
    SynthVoice voice;
    std::vector<ScoreNote> notes;  // over the whole piece, in order
};

struct Score {
    double tempo = 120;    // beats per minute
    int stepsPerBeat = 4;
    double peak = 0.4;
    double echoDelay = 0, echoFeedback = 0;  // seconds, share fed back
    int totalSteps = 0;
    std::vector<ScoreInstrument> instruments;
};

struct SoundFile {
    std::string path;  // relative to the output root, e.g. "assets/sounds/hit1.wav"
    std::string bytes;
};

// Every function below reports a problem by returning false with a message
// of the form "sound/x.txt:12: what is wrong" in err.
bool soundEffectsParse(const std::string& text, const std::string& file, std::vector<SynthEffect>& out,
                       std::string& err);
bool soundScoreParse(const std::string& text, const std::string& file, Score& out, std::string& err);

// A note name (C4, F#3, Bb5; A4 is 440 Hz) or a number of Hz; 0 when neither.
double soundNoteHz(const std::string& word);

// Adds one voice of `seconds` held length into out (grown as needed) from
// sample `start`; with `wrap`, what passes the end of out continues at its
// start (out's size is then fixed).
void soundRenderVoice(const SynthVoice& v, double seconds, double hz, long start, std::vector<double>& out,
                      bool wrap);

// The mix, scaled so its loudest sample is `peak` of full scale.
std::vector<int16_t> soundRenderEffect(const SynthEffect& fx);
// One pass of the loop: its end leads straight into its start.
std::vector<int16_t> soundRenderScore(const Score& score);

// A 16-bit mono PCM WAV file.
std::string soundWavEncode(const std::vector<int16_t>& samples, int rate);
// An Ogg Vorbis file, mono, quality -0.1 .. 1; bytes depend on nothing but
// the samples (fixed serial, no time).
std::string soundOggEncode(const std::vector<int16_t>& samples, int rate, float quality);

// Reads every source under root/sound and produces every generated file.
bool soundBuild(const std::string& root, std::vector<SoundFile>& files, std::string& err);

// The generated files that are missing under outRoot or differ from it, as
// "<path> is missing" or "<path> differs from what its sources build".
std::vector<std::string> soundDiffer(const std::vector<SoundFile>& files, const std::string& outRoot);

}  // namespace vh
