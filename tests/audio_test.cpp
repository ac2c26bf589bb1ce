#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "data/ini.h"
#include "data/keys.h"
#include "main/app.h"
#include "main/config.h"
#include "support/headless_game.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
}

// A PCM WAV file of `frames` frames of a square wave.
std::string wav(int frames, int rate = kAudioRate, int channels = 1, int bits = 16, uint32_t declaredData = 0) {
    int bytesPerFrame = channels * bits / 8;
    std::string data;
    for (int i = 0; i < frames * channels; ++i) {
        int v = (i / channels / 20) % 2 ? 8000 : -8000;
        data += bits == 16 ? le(uint32_t(int16_t(v)), 2) : std::string(1, char(v > 0 ? 160 : 96));
    }
    uint32_t size = declaredData ? declaredData : uint32_t(data.size());
    return "RIFF" + le(36 + uint32_t(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(uint32_t(channels), 2) +
           le(uint32_t(rate), 4) + le(uint32_t(rate * bytesPerFrame), 4) + le(uint32_t(bytesPerFrame), 2) +
           le(uint32_t(bits), 2) + "data" + le(size, 4) + data;
}

std::string shipped(const std::string& relative) {
    std::ifstream in(std::string(VH_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        music.count = sounds.count = 0;
        savedConfig = config;
        config = Config{};
        config.musicVolume = config.soundVolume = 100;
    }
    void TearDown() override {
        audioClose();
        music.count = sounds.count = 0;
        config = savedConfig;
    }
    void load() {
        InDirectory in(dir.path());
        loadMusic();
        loadSounds();
    }
    TempDir dir;
    Config savedConfig;
};

TEST_F(AudioTest, SectionsRegisterByNameAndEveryFileIsDecodedAtLoad) {
    dir.write("assets/sounds.ini",
              "[click3]\nsource = click3.wav\n"
              "[quiet]\n"
              "[hit1]\nsource = hit1.wav\n");
    dir.write("assets/sounds/click3.wav", wav(441));
    // 8-bit stereo at half the rate: the same length at the game's rate, in mono.
    dir.write("assets/sounds/hit1.wav", wav(1000, kAudioRate / 2, 2, 8));
    dir.write("assets/music.ini", "[title]\nsource = title.ogg\n[jingle]\nsource = jingle.wav\n");
    dir.write("assets/music/title.ogg", shipped("assets/music/title.ogg"));
    dir.write("assets/music/jingle.wav", wav(100));
    LogCapture log;
    load();
    ASSERT_EQ(sounds.count, 3);
    ASSERT_EQ(music.count, 2);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Missing source for quiet"}));
    EXPECT_EQ(sounds.entries[0].samples, 441);
    EXPECT_EQ(sounds.entries[1].samples, 0);  // registered, plays nothing
    EXPECT_EQ(sounds.entries[2].samples, 2000);
    // Eight bars at 90 beats a minute, two steps a beat: 64 steps of whole samples.
    EXPECT_EQ(music.entries[0].samples, 64 * 7350);
    EXPECT_EQ(music.entries[1].samples, 100);

    log.clear();
    EXPECT_EQ(_soundFind("hit1"), 2);
    EXPECT_EQ(_soundFind("quiet"), 1);
    playSound("quiet");
    playMusic("title");
    EXPECT_TRUE(log.problems().empty());
}

TEST_F(AudioTest, PlayingAnUnknownNameWarnsEveryTime) {
    dir.write("assets/sounds.ini", "[click3]\nsource = click3.wav\n");
    dir.write("assets/sounds/click3.wav", wav(10));
    load();  // no music.ini: that registry stays empty
    LogCapture log;
    playSound("Click3");
    playSound("Click3");
    playMusic("title");
    EXPECT_EQ(_soundFind(nullptr), -1);
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"Cannot find sound Click3", "Cannot find sound Click3",
                                        "Cannot find music title"}));
}

TEST_F(AudioTest, AFullRegistryIgnoresTheRestOfItsFile) {
    std::string ini;
    for (int i = 0; i < kMaxSounds + 2; ++i) ini += "[s" + std::to_string(i) + "]\nsource = s.wav\n";
    dir.write("assets/sounds.ini", ini);
    dir.write("assets/music.ini", ini);
    dir.write("assets/sounds/s.wav", wav(10));
    dir.write("assets/music/s.wav", wav(10));
    LogCapture log;
    load();
    EXPECT_EQ(sounds.count, kMaxSounds);
    EXPECT_EQ(music.count, kMaxMusic);
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"Max music exceeded", "Max sounds exceeded"}));
}

// Every way a sound file can fail: one warning naming the file and the
// entry, which stays and plays nothing, quietly.
TEST_F(AudioTest, AFileThatCannotBePlayedIsOneWarningAndItsEntryStays) {
    std::string huge = wav(10);
    std::string ogg = shipped("assets/music/title.ogg");
    struct Case {
        const char* what;
        std::string content;  // empty with `directory` or `absent`
        const char* why;
        bool absent = false;
        bool directory = false;
    } cases[] = {
        {"missing", "", "is missing", true},
        {"empty", "", "is empty"},
        {"not audio", "[click3]\nsource = click3.wav\n", "is neither a WAV nor an Ogg Vorbis file"},
        {"a huge header", wav(10, kAudioRate, 1, 16, 0xfffffff0u), "says it holds more than it does"},
        {"a kind of WAV not read", wav(10, kAudioRate, 1, 24), "is a kind of WAV the game cannot play (it plays 8- or 16-bit PCM)"},
        {"a header and nothing else", huge.substr(0, 36), "has no sound in it"},
        {"a damaged Ogg", ogg.substr(0, 200), "is not an Ogg Vorbis file the game can read"},
        {"a directory", "", "is not a regular file", false, true},
        {"too large", std::string(size_t(kAudioMaxFileBytes) + 1, 'x'), "is larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tree;
        tree.write("assets/sounds.ini", "[ok]\nsource = ok.wav\n[broken]\nsource = broken.wav\n");
        tree.write("assets/sounds/ok.wav", wav(10));
        if (c.directory) {
            std::filesystem::create_directories(tree.path() + "/assets/sounds/broken.wav");
        } else if (!c.absent) {
            tree.write("assets/sounds/broken.wav", c.content);
        }
        sounds.count = 0;
        LogCapture log;
        {
            InDirectory in(tree.path());
            loadSounds();
        }
        EXPECT_EQ(log.problems(),
                  std::vector<std::string>{std::string("Sound broken plays nothing: assets/sounds/broken.wav ") + c.why});
        ASSERT_EQ(sounds.count, 2);
        EXPECT_EQ(sounds.entries[0].samples, 10);
        EXPECT_EQ(sounds.entries[1].samples, 0);
        log.clear();
        playSound("broken");
        EXPECT_TRUE(log.problems().empty());
    }
}

TEST_F(AudioTest, DisabledAudioOpensNothingAndSaysSo) {
    config.disableAudio = true;
    LogCapture log;
    audioNotice(config.disableAudio);
    audioOpen();
    EXPECT_FALSE(audioIsOpen());
    EXPECT_EQ(log.at(LogLevel_info), (std::vector<std::string>{"Audio is disabled"}));
    log.clear();
    audioNotice(false);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AudioTest, WithoutAnAudioDeviceTheGameRunsSilent) {
    const char* saved = getenv("SDL_AUDIODRIVER");
    std::string keep = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    audioOpen();
    if (saved) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audioIsOpen());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel_info);
    EXPECT_EQ(log.entries()[0].text.rfind("No audio, the game runs silent: ", 0), 0u) << log.entries()[0].text;

    // Everything still plays as lookups.
    dir.write("assets/sounds.ini", "[click3]\nsource = click3.wav\n");
    dir.write("assets/sounds/click3.wav", wav(10));
    dir.write("assets/music.ini", "[title]\nsource = title.wav\n");
    dir.write("assets/music/title.wav", wav(10));
    load();
    log.clear();
    playSound("click3");
    playMusic("title");
    EXPECT_EQ(audioMusicPlaying(), 0);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

// On the dummy driver the mixer runs for real: what plays is on its channels.
TEST_F(AudioTest, SoundsPlayOnTheMixerUnlessMutedOrSilent) {
    dir.write("assets/sounds.ini", "[a]\nsource = a.wav\n[b]\nsource = b.wav\n");
    dir.write("assets/sounds/a.wav", wav(kAudioRate));
    dir.write("assets/sounds/b.wav", wav(kAudioRate));
    load();
    audioOpen();
    ASSERT_TRUE(audioIsOpen());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    EXPECT_EQ(freq, kAudioRate);
    EXPECT_EQ(channels, 1);

    playSound("a");
    EXPECT_EQ(Mix_Playing(-1), 1);
    playSound("a");  // the same sound at the same moment is heard once
    EXPECT_EQ(Mix_Playing(-1), 1);
    playSound("b");
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);  // the music's channels stay free
    Mix_HaltChannel(-1);

    config.muteSounds = true;
    SDL_Delay(40);
    playSound("b");
    EXPECT_EQ(Mix_Playing(-1), 0);
    config.muteSounds = false;

    // Volume 0 is silence too.
    audioClose();
    config.soundVolume = 0;
    audioOpen();
    playSound("a");
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MusicLoopsAndAChangeFadesOneOutAndTheOtherIn) {
    dir.write("assets/music.ini", "[village]\nsource = v.wav\n[cave]\nsource = c.wav\n");
    dir.write("assets/music/v.wav", wav(kAudioRate));
    dir.write("assets/music/c.wav", wav(kAudioRate));
    load();
    audioOpen();
    ASSERT_TRUE(audioIsOpen());
    playMusic("village");
    ASSERT_EQ(Mix_Playing(0) + Mix_Playing(1), 1);
    const int first = Mix_Playing(0) ? 0 : 1, second = 1 - first;
    EXPECT_EQ(Mix_FadingChannel(first), MIX_FADING_IN);
    playMusic("village");  // already playing: nothing changes
    EXPECT_EQ(Mix_Playing(second), 0);
    SDL_Delay(100);  // under way
    playMusic("cave");
    EXPECT_EQ(Mix_FadingChannel(first), MIX_FADING_OUT);
    EXPECT_EQ(Mix_FadingChannel(second), MIX_FADING_IN);
    EXPECT_EQ(audioMusicPlaying(), 1);
    // The fades end: the village piece stops, the cave's goes on.
    SDL_Delay(kMusicFadeMs + 400);
    EXPECT_EQ(Mix_Playing(first), 0);
    EXPECT_EQ(Mix_Playing(second), 1);
    EXPECT_EQ(Mix_FadingChannel(second), MIX_NO_FADING);

    _musicPlay(-1);  // silence, fading
    EXPECT_EQ(Mix_FadingChannel(second), MIX_FADING_OUT);
    EXPECT_EQ(audioMusicPlaying(), -1);
    // A change right at the start of a piece stops it at once.
    playMusic("village");
    playMusic("cave");
    EXPECT_EQ(Mix_Playing(first) + Mix_Playing(second), 1);

    config.muteMusic = true;
    Mix_HaltChannel(-1);
    playMusic("village");
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, TheRegionSaysWhichPiecePlaysWhere) {
    dir.write("assets/music.ini", "[village]\nsource = v.wav\n[cave]\nsource = v.wav\n[boss]\nsource = v.wav\n");
    dir.write("assets/music/v.wav", wav(10));
    dir.write("assets/regions/region02.ini",
              "mode = 3\n[Music]\ntrack = village\nzones = 10, 20, 5, 4, 0, 0, 2, 2\nzoneTracks = cave, boss\n");
    load();
    {
        InDirectory in(dir.path());
        iniLoad("assets/regions/region02.ini");
        regionMusicRead();
        iniClear();
    }
    auto at = [](int tx, int ty) { return regionMusicAt(tx * 256 + 128, ty * 256 + 128); };
    EXPECT_EQ(at(30, 30), 0);
    EXPECT_EQ(at(10, 20), 1);  // a rectangle's first tile
    EXPECT_EQ(at(14, 23), 1);  // and its last
    EXPECT_EQ(at(15, 23), 0);
    EXPECT_EQ(at(10, 24), 0);
    EXPECT_EQ(at(1, 1), 2);
    EXPECT_EQ(regionMusicAt(-5, -5), 0);

    // The place decides when the hero crosses; a piece played by name
    // meanwhile holds until then.
    regionMusicUpdate(30 * 256, 30 * 256);
    EXPECT_EQ(audioMusicPlaying(), 0);
    regionMusicUpdate(12 * 256, 21 * 256);
    EXPECT_EQ(audioMusicPlaying(), 1);
    playMusic("boss");
    regionMusicUpdate(12 * 256, 22 * 256);
    EXPECT_EQ(audioMusicPlaying(), 2);
    regionMusicFollow();
    regionMusicUpdate(12 * 256, 22 * 256);
    EXPECT_EQ(audioMusicPlaying(), 1);
}

// The names the program plays are all in the shipped data, which loads
// without a complaint.
TEST_F(AudioTest, ShippedDataHasEverySoundTheGamePlays) {
    LogCapture log;
    loadMusic();
    loadSounds();
    for (int i = 0; i < codeNameCount; ++i) {
        if (strcmp(codeNames[i].kind, "sound") == 0) playSound(codeNames[i].name);
        if (strcmp(codeNames[i].kind, "music") == 0) playMusic(codeNames[i].name);
    }
    EXPECT_TRUE(log.problems().empty()) << log.problems().front();
    for (int i = 0; i < sounds.count; ++i) EXPECT_GT(sounds.entries[i].samples, 0) << sounds.entries[i].name;
    for (int i = 0; i < music.count; ++i) EXPECT_GT(music.entries[i].samples, kAudioRate * 10) << music.entries[i].name;
}

// ---- what a reload reads again ----------------------------------------------

std::vector<int> lengths() {
    std::vector<int> out;
    for (int i = 0; i < music.count; ++i) out.push_back(music.entries[i].samples);
    for (int i = 0; i < sounds.count; ++i) out.push_back(sounds.entries[i].samples);
    return out;
}

std::vector<int16_t> samplesOf(int musicIndex) {
    int n = 0;
    const int16_t* p = audioMusicSamples(musicIndex, &n);
    return p ? std::vector<int16_t>(p, p + n) : std::vector<int16_t>{};
}

// A tree of a piece in Ogg Vorbis, one in WAV, a broken one, and a sound two
// entries share, loaded and decoded; then one change and a reload. Only the
// files that changed are read and decoded again; the rest keeps its very
// samples, and a broken file is told at every load.
TEST_F(AudioTest, AReloadDecodesOnlyTheFilesThatChanged) {
    const std::string ogg = shipped("assets/music/title.ogg");
    std::string jingleOther = wav(100);
    jingleOther[jingleOther.size() - 1] ^= 0x40;  // the same size, another last sample
    const std::string broken = "Music broken plays nothing: assets/music/broken.ogg is neither a WAV nor an Ogg Vorbis file";
    struct Case {
        const char* what;
        std::function<void(TempDir&)> change;
        int decoded;
        std::vector<int> lengths;  // title, jingle, broken; then the sounds a, b
        std::vector<std::string> problems;
        bool jingleChanged = false;
    } cases[] = {
        {"nothing changed", [](TempDir&) {}, 0, {64 * 7350, 100, 0, 441, 441}, {broken}},
        {"a shared sound rewritten longer", [](TempDir& t) { t.write("assets/sounds/a.wav", wav(600)); }, 1,
         {64 * 7350, 100, 0, 600, 600}, {broken}},
        {"a piece rewritten, same size", [&](TempDir& t) { t.write("assets/music/jingle.wav", jingleOther); }, 1,
         {64 * 7350, 100, 0, 441, 441}, {broken}, true},
        {"a piece in Ogg replaced by a WAV", [](TempDir& t) { t.write("assets/music/title.ogg", wav(300)); }, 1,
         {300, 100, 0, 441, 441}, {broken}},
        {"the broken file mended", [](TempDir& t) { t.write("assets/music/broken.ogg", wav(50)); }, 1,
         {64 * 7350, 100, 50, 441, 441}, {}},
        {"a piece removed", [](TempDir& t) { std::filesystem::remove(t.path() + "/assets/music/jingle.wav"); }, 0,
         {64 * 7350, 0, 0, 441, 441},
         {"Music jingle plays nothing: assets/music/jingle.wav is missing", broken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tree;
        tree.write("assets/music.ini", "[title]\nsource = title.ogg\n[jingle]\nsource = jingle.wav\n"
                                       "[broken]\nsource = broken.ogg\n");
        tree.write("assets/music/title.ogg", ogg);
        tree.write("assets/music/jingle.wav", wav(100));
        tree.write("assets/music/broken.ogg", "not music");
        tree.write("assets/sounds.ini", "[a]\nsource = a.wav\n[b]\nsource = a.wav\n");
        tree.write("assets/sounds/a.wav", wav(441));
        InDirectory in(tree.path());
        music.count = sounds.count = 0;
        loadMusic();
        loadSounds();
        audioWaitDecoded();
        const int16_t* titleBefore = audioMusicSamples(0, nullptr);
        ASSERT_NE(titleBefore, nullptr);
        std::vector<int16_t> jingleBefore = samplesOf(1);
        const int before = audioFilesDecoded();

        c.change(tree);
        LogCapture log;
        music.count = sounds.count = 0;
        loadMusic();
        loadSounds();
        audioWaitDecoded();
        EXPECT_EQ(audioFilesDecoded() - before, c.decoded);
        EXPECT_EQ(lengths(), c.lengths);
        EXPECT_EQ(log.problems(), c.problems);
        if (c.lengths[0] == 64 * 7350) {
            EXPECT_EQ(audioMusicSamples(0, nullptr), titleBefore);
        }
        if (c.lengths[1] > 0) {
            EXPECT_EQ(samplesOf(1) != jingleBefore, c.jingleChanged);
        }
    }
}

// ---- music decoded after the load ---------------------------------------------

void writeShippedMusic(TempDir& dir) {
    dir.write("assets/music.ini", shipped("assets/music.ini"));
    for (const char* piece : {"title", "village", "cave", "boss", "end"}) {
        dir.write(std::string("assets/music/") + piece + ".ogg", shipped(std::string("assets/music/") + piece + ".ogg"));
    }
}

// The load checks each piece's header and registers the length the stream
// declares; the samples come later. A piece asked for meanwhile is the one
// playing, silent until it is ready, then fading in; one left for another
// before it was ready never starts.
TEST_F(AudioTest, MusicAskedForBeforeItIsDecodedStartsWhenReady) {
    writeShippedMusic(dir);
    audioOpen();
    ASSERT_TRUE(audioIsOpen());
    audioDecodeHold(true);
    load();
    ASSERT_EQ(music.count, 5);
    EXPECT_EQ(music.entries[0].samples, 64 * 7350);
    EXPECT_EQ(audioMusicSamples(0, nullptr), nullptr);

    playMusic("village");
    playMusic("title");
    EXPECT_EQ(audioMusicPlaying(), 0);
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);
    audioDecodeHold(false);
    audioWaitDecoded();
    ASSERT_EQ(Mix_Playing(0) + Mix_Playing(1), 1);
    const int channel = Mix_Playing(0) ? 0 : 1;
    EXPECT_EQ(Mix_FadingChannel(channel), MIX_FADING_IN);
    int n = 0;
    EXPECT_NE(audioMusicSamples(0, &n), nullptr);
    EXPECT_EQ(n, 64 * 7350);

    // Asked for, then silence asked for, before the decoding: nothing starts.
    Mix_HaltChannel(-1);
    audioDecodeHold(true);
    music.count = 0;
    dir.write("assets/music/cave.ogg", shipped("assets/music/title.ogg"));  // changed: decoded again
    load();
    playMusic("cave");
    _musicPlay(-1);
    audioDecodeHold(false);
    audioWaitDecoded();
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);
    EXPECT_NE(audioMusicSamples(2, nullptr), nullptr);
    audioDecodeHold(false);
}

// Reloads one after another while the pieces decode, a piece asked for
// between them: the decoding stops and goes on where it was, no file is
// decoded twice, and what is decoded at the end is every piece whole.
TEST_F(AudioTest, ReloadsWhileMusicDecodesLeaveEveryPieceWhole) {
    writeShippedMusic(dir);
    load();
    audioWaitDecoded();
    std::vector<std::vector<int16_t>> whole;
    for (int i = 0; i < music.count; ++i) whole.push_back(samplesOf(i));
    audioForgetFiles();
    audioOpen();

    const int before = audioFilesDecoded();
    for (int round = 0; round < 12; ++round) {
        music.count = sounds.count = 0;
        load();
        playMusic(round % 2 ? "cave" : "end");
        usleep(useconds_t(round * 700));
    }
    audioWaitDecoded();
    EXPECT_EQ(audioFilesDecoded() - before, 5);
    for (int i = 0; i < music.count; ++i) {
        SCOPED_TRACE(music.entries[i].name);
        EXPECT_EQ(samplesOf(i), whole[size_t(i)]);
        EXPECT_EQ(int(whole[size_t(i)].size()), music.entries[i].samples);
    }
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1);  // the last piece asked for
}

// A child forked while the decoder thread works has no such thread: it
// decodes on its own what was left, the piece under way included.
TEST_F(AudioTest, AForkedChildDecodesWhatWasLeft) {
    // The address sanitizer of this compiler takes no lock of its allocator
    // around a fork: a child forked while the decoder thread allocates waits
    // for that lock forever. The game's own code is fork-safe with the C
    // library's allocator, which this test shows in the plain build.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not fork-safe";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator is not fork-safe";
#endif
#endif
    writeShippedMusic(dir);
    load();
    audioWaitDecoded();
    std::vector<std::vector<int16_t>> whole;
    for (int i = 0; i < music.count; ++i) whole.push_back(samplesOf(i));
    audioForgetFiles();
    music.count = 0;
    load();
    audioMusicSamples(0, nullptr);  // a look at the music starts the decoder
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        audioWaitDecoded();
        bool same = music.count == 5;
        for (int i = 0; same && i < music.count; ++i) same = samplesOf(i) == whole[size_t(i)];
        _exit(same ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    audioWaitDecoded();
    for (int i = 0; i < music.count; ++i) EXPECT_EQ(samplesOf(i), whole[size_t(i)]);
}

// Broken sound files do not stop a game: the small tree with the menu's
// cursor sound missing, the start sound empty and the title music not
// audio plays the scripted route with the three warnings, each once.
TEST(AudioGame, BrokenFilesLeaveTheGameRunning) {
    test::DataTree tree;
    std::filesystem::remove(tree.root() + "/assets/sounds/click3.wav");
    tree.write("sounds/titleok.wav", "");
    tree.write("music/title.ogg", "not music at all");
    Config saved = config;
    LogCapture log;
    int frames = 0;
    {
        InDirectory in(tree.root());
        test::HeadlessGame game;
        config.soundVolume = config.musicVolume = 70;
        frames = test::playRoute(game, 400, 10);
    }
    config = saved;
    EXPECT_EQ(frames, 400);
    std::vector<std::string> expected = {
        "Music title plays nothing: assets/music/title.ogg is neither a WAV nor an Ogg Vorbis file",
        "Sound click3 plays nothing: assets/sounds/click3.wav is missing",
        "Sound titleok plays nothing: assets/sounds/titleok.wav is empty",
    };
    std::vector<std::string> audioProblems;
    for (const std::string& p : log.problems()) {
        if (p.find("plays nothing") != std::string::npos) audioProblems.push_back(p);
    }
    EXPECT_EQ(audioProblems, expected);
    audioClose();
}

}  // namespace
}  // namespace vh
