#include "soundbuild.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vh {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Every Ogg stream the builder writes carries this serial number ("VhSn"),
// so that a rebuild gives the same bytes.
constexpr int kOggSerial = 0x5668536e;
// The shortest attack and release: a level that jumps is a click.
constexpr double kMinEdge = 0.002;
// What no source needs and no file should be: a bound on what one line can ask.
constexpr double kMaxSeconds = 120;

// Strips a trailing CR and everything from ';' on, but keeps empty lines, so index + 1 stays the
// source line number.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t c = line.find(';');
        if (c != std::string::npos) line.erase(c);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// The whole word must parse: "1.5x" and "" fail. "inf" and "nan" parse in strtod but are rejected
// by the isfinite test.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A pitch: a note name or Hz.
bool pitchValue(const std::string& text, double& out) {
    // A note name is tried first ("A4" gives 440). Otherwise a plain number from 0 up to, but not
    // including, kSoundRate is taken as Hz, so "220" gives 220.
    out = soundNoteHz(text);
    return out > 0 || (number(text, out) && out >= 0 && out < kSoundRate);
}

// "a>b" into two values read by `read`; "a" gives b = 0.
template <typename Read>
bool slideValue(const std::string& text, double& a, double& b, Read read) {
    // b is cleared first, so a word without '>' leaves no end value. With '>' the end must be
    // above zero: "C4>C5" glides from about 261.6 to 523.3 Hz.
    size_t gt = text.find('>');
    b = 0;
    if (gt == std::string::npos) return read(text, a);
    return read(text.substr(0, gt), a) && read(text.substr(gt + 1), b) && b > 0;
}

// The position in this list is stored as the wave, and the renderer compares it with the
// SynthWave_ cases.
bool waveValue(const std::string& word, int& wave) {
    static const char* const names[] = {"sine", "triangle", "pulse", "saw", "noise"};
    for (int i = 0; i < 5; ++i) {
        if (word == names[i]) {
            wave = i;
            return true;
        }
    }
    return false;
}

// The key=value words of a voice, from words[first] on.
bool voiceKeys(const std::vector<std::string>& words, size_t first, SynthVoice& v, std::string& err) {
    // A key given twice keeps its last value; the first unreadable word stops parsing with a
    // message in err.
    for (size_t i = first; i < words.size(); ++i) {
        const std::string& w = words[i];
        size_t eq = w.find('=');
        if (eq == std::string::npos) {
            err = "expected key=value, not " + w;
            return false;
        }
        std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        double x = 0;
        auto seconds = [&](double& out) {
            if (!number(value, x) || x < 0 || x > kMaxSeconds) return false;
            out = x;
            return true;
        };
        bool ok = true;
        // Times are seconds from 0 to kMaxSeconds. A seed must lie in 0..2^32-1, and a fraction is
        // truncated (7.9 becomes 7). bend and vibrato depth count semitones, since the renderer
        // divides them by 12 as a power of two.
        if (key == "at") ok = seconds(v.at);
        else if (key == "len") ok = seconds(v.len);
        else if (key == "attack") ok = seconds(v.attack);
        else if (key == "decay") ok = seconds(v.decay);
        else if (key == "release") ok = seconds(v.release);
        else if (key == "slide") ok = seconds(v.slide);
        else if (key == "pitch") ok = slideValue(value, v.pitch, v.pitchEnd, pitchValue);
        else if (key == "lowpass") ok = slideValue(value, v.lowpass, v.lowpassEnd, pitchValue);
        else if (key == "gain") ok = number(value, v.gain) && v.gain >= 0 && v.gain <= 16;
        else if (key == "duty") ok = number(value, v.duty) && v.duty > 0 && v.duty < 1;
        else if (key == "bend") ok = number(value, v.bend) && std::fabs(v.bend) <= 48;
        else if (key == "seed") ok = number(value, x) && x >= 0 && x < 4294967296.0 && (v.seed = uint32_t(x), true);
        else if (key == "vibrato") {
            // Written "rate,depth", for example "5,0.3": a rate below 100 per second and a depth
            // of at most 12 semitones either way.
            size_t comma = value.find(',');
            ok = comma != std::string::npos && number(value.substr(0, comma), v.vibratoRate) &&
                 number(value.substr(comma + 1), v.vibratoDepth) && v.vibratoRate >= 0 && v.vibratoRate < 100 &&
                 std::fabs(v.vibratoDepth) <= 12;
        } else {
            err = "unknown key " + key;
            return false;
        }
        if (!ok) {
            err = "cannot read " + w;
            return false;
        }
    }
    return true;
}

// A small generator of its own, so that noise is the same on every build.
struct Noise {
    // A zero state would stay zero forever, which is why the renderer replaces seed 0 by 1.
    uint32_t s;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state onto [-1, 1).
        return double(s) / 2147483648.0 - 1.0;
    }
};

// Softens the corners of a pulse or saw wave, which would otherwise fold
// back as hiss at this sample rate.
double polyBlep(double t, double dt) {
    // t is the phase in [0, 1) and dt the phase step per sample. The correction is nonzero only
    // within one step of the wrap: it starts at -1 just after phase 0 and rises towards +1 just
    // before 1, smoothing the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Least significant byte first, as WAV headers require.
void appendU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void appendU16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

std::vector<int16_t> toPcm(const std::vector<double>& mix, double peak) {
    double most = 0;
    for (double x : mix) most = std::max(most, std::fabs(x));
    // The loudest sample is mapped to peak of full scale. For example, a largest magnitude of 2.0
    // with peak 0.5 gives a scale of 8191.75, and a silent mix stays all zeros.
    double scale = most > 0 ? peak * 32767.0 / most : 0;
    std::vector<int16_t> pcm(mix.size());
    // Clamped symmetrically to ±32767, so -32768 is never produced.
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return pcm;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace

// Accepts a letter A–G, an optional '#' or 'b', and one octave digit 0–8; anything else returns 0.
// "C4" gives MIDI 60 and 440·2^(-9/12) ≈ 261.63 Hz. "Cb4" gives 59, the same as B3.
double soundNoteHz(const std::string& word) {
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return 0;
    int n = semis[word[0] - 'A'];
    size_t i = 1;
    if (word[i] == '#') n += 1, ++i;
    else if (word[i] == 'b') n -= 1, ++i;
    if (i + 1 != word.size() || word[i] < '0' || word[i] > '8') return 0;
    int octave = word[i] - '0';
    int midi = 12 * (octave + 1) + n;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Renders seconds plus the release time from sample start. Without wrap the buffer grows to fit.
// With wrap the buffer must already be sized, and samples past its end fold back to the start of
// the loop.
void soundRenderVoice(const SynthVoice& v, double seconds, double hz, long start, std::vector<double>& out,
                      bool wrap) {
    const double attack = std::max(v.attack, kMinEdge);
    const double release = std::max(v.release, kMinEdge);
    const double total = seconds + release;
    const long count = long(std::ceil(total * kSoundRate));
    if (count <= 0 || (wrap && out.empty())) return;
    if (!wrap && long(out.size()) < start + count) out.resize(size_t(start + count), 0.0);
    // The glide lasts for the explicit slide time, or 0.05 s when only bend is set, or otherwise
    // the whole held length. The 1e-6 floor prevents division by zero.
    const double slideTime = v.slide > 0 ? v.slide : (v.bend != 0 ? 0.05 : std::max(seconds, 1e-6));
    Noise noise{v.seed ? v.seed : 1};
    double phase = 0, held = noise.next(), filtered = 0;
    const double dt = 1.0 / kSoundRate;
    for (long i = 0; i < count; ++i) {
        double t = i * dt;
        double u = std::min(1.0, t / slideTime);
        double f = hz;
        // The glide is exponential: halfway (u = 0.5) from 220 to 440 Hz gives about 311 Hz.
        if (v.pitchEnd > 0 && hz > 0) f = hz * std::pow(v.pitchEnd / hz, u);
        // The note starts bend semitones away and reaches hz at the end of the glide; bend=12
        // starts an octave up.
        if (v.bend != 0) f *= std::pow(2.0, v.bend / 12.0 * (1 - u));
        if (v.vibratoDepth != 0) f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(2 * kPi * v.vibratoRate * t));
        // At most half a cycle per sample, which keeps the oscillator below the Nyquist frequency.
        double step = std::min(f * dt, 0.5);
        double x = 0;
        switch (v.wave) {
            case SynthWave_sine: x = std::sin(2 * kPi * phase); break;
            case SynthWave_triangle: x = 4 * std::fabs(phase - 0.5) - 1; break;
            case SynthWave_saw: x = 2 * phase - 1 - polyBlep(phase, step); break;
            case SynthWave_pulse:
                // Two corrections are needed for a pulse: one at the rising edge at phase 0 and
                // one at the falling edge at duty.
                x = phase < v.duty ? 1 : -1;
                x += polyBlep(phase, step);
                x -= polyBlep(std::fmod(phase + 1 - v.duty, 1.0), step);
                break;
            case SynthWave_noise:
                // Sample-and-hold noise: a new value is drawn each time the phase wraps, so the
                // pitch sets how often the noise changes. A zero frequency draws a new value every
                // sample.
                if (f <= 0 || phase + step >= 1) held = noise.next();
                x = held;
                break;
        }
        phase += step;
        if (phase >= 1) phase -= 1;
        if (v.lowpass > 0) {
            // The cutoff glides over the whole length including the release, unlike the pitch. It
            // is capped at 0.45 of the rate before the one-pole coefficient is taken.
            double fc = v.lowpassEnd > 0 ? v.lowpass * std::pow(v.lowpassEnd / v.lowpass, std::min(1.0, t / total))
                                         : v.lowpass;
            double a = 1 - std::exp(-2 * kPi * std::min(fc, 0.45 * kSoundRate) * dt);
            filtered += a * (x - filtered);
            x = filtered;
        }
        // Linear attack, then an optional exponential decay, then a quadratic fade after the held
        // time. With a release of 0.1 s, 0.05 s into it g is 0.5 and the level is scaled by 0.25.
        double level = t < attack ? t / attack : 1;
        if (v.decay > 0 && t > attack) level *= std::exp(-(t - attack) / v.decay);
        if (t > seconds) {
            double g = 1 - (t - seconds) / release;
            level *= g > 0 ? g * g : 0;
        }
        long at = start + i;
        if (wrap) at %= long(out.size());
        out[size_t(at)] += x * level * v.gain;
    }
}

std::vector<int16_t> soundRenderEffect(const SynthEffect& fx) {
    std::vector<double> mix;
    // Each voice starts at its own at offset, so the mix grows to the end of the latest voice's
    // release.
    for (const SynthVoice& v : fx.voices) soundRenderVoice(v, v.len, v.pitch, std::lround(v.at * kSoundRate), mix, false);
    return toPcm(mix, fx.peak);
}

std::vector<int16_t> soundRenderScore(const Score& score) {
    // Tempo 120 with 4 steps per beat gives 0.125 s per step, rounded to whole samples with at
    // least one.
    const long stepSamples = std::max(1L, std::lround(kSoundRate * 60.0 / (score.tempo * score.stepsPerBeat)));
    std::vector<double> mix(size_t(std::max(0L, score.totalSteps * stepSamples)), 0.0);
    if (mix.empty()) return {};
    for (const ScoreInstrument& ins : score.instruments) {
        for (const ScoreNote& n : ins.notes) {
            // Wrapping lets the release tails of the last notes sound at the start of the loop.
            soundRenderVoice(ins.voice, double(n.steps * stepSamples) / kSoundRate, n.hz, n.step * stepSamples, mix,
                             true);
        }
    }
    // The echo runs round the loop: a few turns settle it to what it is
    // after the piece has played a while, so the start continues the end.
    const long delay = std::lround(score.echoDelay * kSoundRate);
    // The wet buffer is updated in place and read circularly. The double modulo turns a negative
    // index into one counted from the end, so i = 0 reads sample n - delay. Six passes bring the
    // echo close to a steady state.
    if (delay > 0 && score.echoFeedback > 0) {
        const long n = long(mix.size());
        std::vector<double> wet(mix);
        for (int turn = 0; turn < 6; ++turn) {
            for (long i = 0; i < n; ++i) wet[size_t(i)] = mix[size_t(i)] + score.echoFeedback * wet[size_t(((i - delay) % n + n) % n)];
        }
        mix.swap(wet);
    }
    return toPcm(mix, score.peak);
}

// Lines before the first effect are an error; peak and voice lines belong to the most recent
// effect. Effect names must be unique. The empty-voice check runs after all lines and reports at
// the effect's own line.
bool soundEffectsParse(const std::string& text, const std::string& file, std::vector<SynthEffect>& out,
                       std::string& err) {
    std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty()) continue;
        if (w[0] == "effect") {
            if (w.size() != 2 || w[1].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
                err = where(file, lineNo) + "expected effect NAME (lower case, digits, _)";
                return false;
            }
            for (const SynthEffect& e : out) {
                if (e.name == w[1]) {
                    err = where(file, lineNo) + "effect " + w[1] + " is already defined";
                    return false;
                }
            }
            out.push_back(SynthEffect{});
            out.back().name = w[1];
            out.back().line = lineNo;
        } else if (out.empty()) {
            err = where(file, lineNo) + "expected effect NAME first";
            return false;
        } else if (w[0] == "peak") {
            // The peak must lie in (0, 0.9].
            if (w.size() != 2 || !number(w[1], out.back().peak) || out.back().peak <= 0 || out.back().peak > 0.9) {
                err = where(file, lineNo) + "expected peak and a share of full scale up to 0.9";
                return false;
            }
        } else if (w[0] == "voice") {
            SynthVoice v;
            if (w.size() < 2 || !waveValue(w[1], v.wave)) {
                err = where(file, lineNo) + "expected voice sine|triangle|pulse|saw|noise key=value ...";
                return false;
            }
            std::string why;
            if (!voiceKeys(w, 2, v, why)) {
                err = where(file, lineNo) + why;
                return false;
            }
            out.back().voices.push_back(v);
        } else {
            err = where(file, lineNo) + "unknown line " + w[0];
            return false;
        }
    }
    for (const SynthEffect& e : out) {
        if (e.voices.empty()) {
            err = where(file, e.line) + "effect " + e.name + " has no voice";
            return false;
        }
    }
    return true;
}

bool soundScoreParse(const std::string& text, const std::string& file, Score& out, std::string& err) {
    // out is reset, so nothing from an earlier parse survives a failure. Header lines may appear
    // anywhere, but instruments must come before the pattern lines that use them, and patterns
    // before the order lines that name them.
    out = Score{};
    // Pattern name -> instrument -> its words, with their line numbers.
    std::map<std::string, std::map<std::string, std::vector<std::pair<std::string, int>>>> patterns;
    std::vector<std::string> patternOrder;
    std::vector<std::string> order;
    std::string current;
    std::vector<std::string> lines = splitLines(text);
    auto fail = [&](int lineNo, const std::string& why) {
        err = where(file, lineNo) + why;
        return false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty()) continue;
        double x = 0;
        if (w[0] == "tempo") {
            if (w.size() != 2 || !number(w[1], out.tempo) || out.tempo < 20 || out.tempo > 400)
                return fail(lineNo, "expected tempo and beats per minute (20 to 400)");
        } else if (w[0] == "steps") {
            if (w.size() != 2 || !number(w[1], x) || x < 1 || x > 16 || x != std::floor(x))
                return fail(lineNo, "expected steps and steps per beat (1 to 16)");
            out.stepsPerBeat = int(x);
        } else if (w[0] == "peak") {
            if (w.size() != 2 || !number(w[1], out.peak) || out.peak <= 0 || out.peak > 0.9)
                return fail(lineNo, "expected peak and a share of full scale up to 0.9");
        } else if (w[0] == "echo") {
            if (w.size() != 3 || !number(w[1], out.echoDelay) || !number(w[2], out.echoFeedback) ||
                out.echoDelay < 0 || out.echoDelay > 2 || out.echoFeedback < 0 || out.echoFeedback > 0.7)
                return fail(lineNo, "expected echo, seconds (up to 2) and feedback (up to 0.7)");
        } else if (w[0] == "instrument") {
            ScoreInstrument ins;
            if (w.size() < 3 || !waveValue(w[2], ins.voice.wave))
                return fail(lineNo, "expected instrument NAME sine|triangle|pulse|saw|noise key=value ...");
            ins.name = w[1];
            std::string why;
            if (!voiceKeys(w, 3, ins.voice, why)) return fail(lineNo, why);
            for (const ScoreInstrument& other : out.instruments)
                if (other.name == ins.name) return fail(lineNo, "instrument " + ins.name + " is already defined");
            out.instruments.push_back(ins);
        } else if (w[0] == "pattern") {
            if (w.size() != 2) return fail(lineNo, "expected pattern NAME");
            if (patterns.count(w[1])) return fail(lineNo, "pattern " + w[1] + " is already defined");
            current = w[1];
            // Creates the entry, so a pattern with no lines still exists and lasts zero steps.
            patterns[current];
            patternOrder.push_back(current);
        } else if (w[0] == "order") {
            // Every order line appends, and a pattern may be named more than once.
            for (size_t k = 1; k < w.size(); ++k) {
                if (!patterns.count(w[k])) return fail(lineNo, "no pattern " + w[k] + " above");
                order.push_back(w[k]);
            }
        } else if (w[0].back() == ':') {
            if (current.empty()) return fail(lineNo, "expected pattern NAME before its lines");
            std::string name = w[0].substr(0, w[0].size() - 1);
            bool known = false;
            for (const ScoreInstrument& ins : out.instruments) known = known || ins.name == name;
            if (!known) return fail(lineNo, "no instrument " + name + " above");
            auto& words = patterns[current][name];
            for (size_t k = 1; k < w.size(); ++k) {
                // '|' words only mark bars and take no step.
                if (w[k] != "|") words.push_back({w[k], lineNo});
            }
        } else {
            return fail(lineNo, "unknown line " + w[0]);
        }
    }
    // Errors found after reading are reported at the last line of the file.
    if (order.empty()) return fail(int(lines.size()), "no order line: the piece plays nothing");

    // Each pattern lasts as long as its longest line; shorter lines rest.
    std::map<std::string, int> lengths;
    for (auto& [name, lines2] : patterns) {
        int n = 0;
        // If lead has 8 words and bass 4, the pattern lasts 8 steps and bass rests for the last 4.
        for (auto& [ins, words] : lines2) n = std::max(n, int(words.size()));
        lengths[name] = n;
    }
    for (const std::string& p : order) out.totalSteps += lengths[p];
    // Length is checked before rendering, in seconds from steps, tempo and steps per beat.
    if (double(out.totalSteps) * 60.0 / (out.tempo * out.stepsPerBeat) > kMaxSeconds)
        return fail(int(lines.size()), "the piece is longer than two minutes");

    for (ScoreInstrument& ins : out.instruments) {
        int step = 0;
        // The list survives pattern boundaries, so a '-' at the start of a pattern extends the
        // chord that ended the previous one. After a rest or at the very start, a '-' extends
        // nothing.
        std::vector<size_t> sounding;  // notes of ins that a "-" holds on
        for (const std::string& p : order) {
            const auto& byIns = patterns[p];
            auto it = byIns.find(ins.name);
            for (int k = 0; k < lengths[p]; ++k, ++step) {
                std::string word = ".";
                int lineNo = 0;
                if (it != byIns.end() && k < int(it->second.size())) {
                    word = it->second[size_t(k)].first;
                    lineNo = it->second[size_t(k)].second;
                }
                if (word == "-") {
                    for (size_t n : sounding) ins.notes[n].steps += 1;
                    continue;
                }
                sounding.clear();
                if (word == ".") continue;
                size_t start = 0;
                // "C4+E4+G4" adds three notes at the same step. A stray '+' leaves an empty note
                // name, which fails.
                while (start <= word.size()) {
                    size_t plus = word.find('+', start);
                    std::string note = word.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                    double hz = soundNoteHz(note);
                    if (hz <= 0) return fail(lineNo, "not a note: " + note + " (C4, F#3, Bb5, - holds, . rests)");
                    sounding.push_back(ins.notes.size());
                    ins.notes.push_back(ScoreNote{step, 1, hz});
                    if (plus == std::string::npos) break;
                    start = plus + 1;
                }
            }
        }
    }
    return true;
}

std::string soundWavEncode(const std::vector<int16_t>& samples, int rate) {
    std::string s;
    // For 1000 samples the data is 2000 bytes and the RIFF size is 2036: the 44-byte header minus
    // the 8 bytes before the size field.
    uint32_t data = uint32_t(samples.size() * 2);
    s += "RIFF";
    appendU32(s, 36 + data);
    s += "WAVEfmt ";
    appendU32(s, 16);
    appendU16(s, 1);  // PCM
    appendU16(s, 1);  // mono
    appendU32(s, uint32_t(rate));
    // Byte rate is two bytes per mono 16-bit sample, and the block align that follows is 2.
    appendU32(s, uint32_t(rate * 2));
    appendU16(s, 2);
    appendU16(s, 16);
    s += "data";
    appendU32(s, data);
    for (int16_t v : samples) appendU16(s, uint16_t(v));
    return s;
}

std::string soundOggEncode(const std::vector<int16_t>& samples, int rate, float quality) {
    std::string bytes;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure an empty string is returned, which soundBuild treats as an error.
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return bytes;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kOggSerial);
    ogg_page og;
    ogg_packet op;
    auto writePage = [&] {
        bytes.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        bytes.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    // The three header packets are flushed onto their own pages before any audio.
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    // Pulls every finished block through analysis and bitrate management, then emits each full
    // page.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage();
            }
        }
    };
    constexpr size_t kBlock = 1024;
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        size_t n = std::min(kBlock, samples.size() - at);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        // Samples are scaled to [-1, 1) for the encoder, 1024 at a time.
        for (size_t i = 0; i < n; ++i) buf[0][i] = float(samples[at + i]) / 32768.0f;
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Writing zero samples marks the end of the stream; the final drain and flush emit the last
    // pages.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bytes;
}

bool soundBuild(const std::string& root, std::vector<SoundFile>& files, std::string& err) {
    files.clear();
    std::string text;
    const std::string effectsFile = "sound/effects.txt";
    if (!readFile(root + "/" + effectsFile, text)) {
        err = effectsFile + ": cannot read";
        return false;
    }
    std::vector<SynthEffect> effects;
    if (!soundEffectsParse(text, effectsFile, effects, err)) return false;
    for (const SynthEffect& fx : effects) {
        files.push_back({"assets/sounds/" + fx.name + ".wav", soundWavEncode(soundRenderEffect(fx), kSoundRate)});
    }

    namespace fs = std::filesystem;
    std::vector<std::string> scores;
    std::error_code ec;
    // With the error code, a missing sound/music directory yields no music and no error.
    for (const auto& entry : fs::directory_iterator(root + "/sound/music", ec)) {
        if (entry.path().extension() == ".txt") scores.push_back(entry.path().stem().string());
    }
    // Sorting makes the output order independent of the order in which the directory lists its
    // files.
    std::sort(scores.begin(), scores.end());
    for (const std::string& name : scores) {
        std::string file = "sound/music/" + name + ".txt";
        if (!readFile(root + "/" + file, text)) {
            err = file + ": cannot read";
            return false;
        }
        Score score;
        if (!soundScoreParse(text, file, score, err)) return false;
        // Quality 0.0 is passed to the Vorbis VBR setting.
        std::string ogg = soundOggEncode(soundRenderScore(score), kSoundRate, 0.0f);
        if (ogg.empty()) {
            err = file + ": the encoder refused it";
            return false;
        }
        files.push_back({"assets/music/" + name + ".ogg", ogg});
    }
    return true;
}

// Only the files in the list are examined, so extra files under outRoot are not reported.
std::vector<std::string> soundDiffer(const std::vector<SoundFile>& files, const std::string& outRoot) {
    std::vector<std::string> problems;
    for (const SoundFile& f : files) {
        std::string committed;
        if (!readFile(outRoot + "/" + f.path, committed)) {
            problems.push_back(f.path + " is missing");
        } else if (committed != f.bytes) {
            problems.push_back(f.path + " differs from what its sources build");
        }
    }
    return problems;
}

}  // namespace vh
