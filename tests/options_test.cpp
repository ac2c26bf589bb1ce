/*
 * Tests drive the options screen one scripted frame at a time: each frame sets the held keys, runs
 * inputUpdate and then optionsUpdate, so a tap is one frame held and one released. The fixture
 * points configPath at a scratch config.ini holding a player's own lines, saves the config, key
 * table, input state and log threshold, and restores them afterwards. The tests check that rows
 * change settings at once, that keys rebind and swap, that the file is written only when writing
 * is on and the screen is left after a change, and that loadConfig reads key names back and warns
 * on bad ones.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>

#include "main/config.h"
#include "main/input.h"
#include "main/log.h"
#include "main/options.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

// Reads the file as raw bytes so comparisons see its exact contents, comments and line ends
// included.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Key rows follow the fixed rows in action order, so attack's row is the first key row plus its
// action index.
constexpr int kAttackRow = int(OptionsRow_firstKey) + Action_attack;

// The screen on its own, with scripted keys, a config.ini of a player's in a
// scratch folder (never the repository's), the shipped settings and keys.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real path is kept so TearDown can put it back; snprintf bounds the copy to the
        // buffer.
        snprintf(savedPath_, sizeof savedPath_, "%s", configPath);
        // A leading comment, a trailing comment and a section of the player's own let tests check
        // that writing keeps lines the game does not own.
        path_ = dir_.write("config.ini", "; mine\n[Display]\ndisplayMode = 1 ; small\n[Mine]\nkeep = me\n");
        snprintf(configPath, sizeof configPath, "%s", path_.c_str());
        // Writing is on here as in the real program; the test about headless runs turns it off
        // again.
        configWritable = true;
        // Copied before the fields below are changed, so TearDown restores the whole config.
        savedConfig_ = config;
        config.displayMode = 1;
        config.musicVolume = 45;
        config.soundVolume = 70;
        config.showPerf = false;
        // The shipped table, in which attack is X and interact is Z, as the asserts below rely on.
        memcpy(actionKeys, kDefaultActionKeys, sizeof actionKeys);
        memset(&inputState, 0, sizeof inputState);
        savedThreshold_ = logThreshold;
        logThreshold = LogLevel_error;  // the missing click sound
        // Opened last, after settings and keys are in place, so the screen starts from these
        // values.
        optionsOpen();
    }
    void TearDown() override {
        // The screen state goes back to its default, so the next SetUp opens it fresh.
        options = Options{};
        memcpy(actionKeys, kDefaultActionKeys, sizeof actionKeys);
        config = savedConfig_;
        snprintf(configPath, sizeof configPath, "%s", savedPath_);
        configWritable = false;
        memset(&inputState, 0, sizeof inputState);
        logThreshold = savedThreshold_;
    }
    // One frame with these keys held.
    void frame(std::initializer_list<int> keys = {}) {
        // inputUpdate sees exactly these keys as held; an empty list means nothing is held.
        test::scripted.keys = keys;
        inputUpdate();
        optionsUpdate();
    }
    void tap(int key) {
        // The release frame makes the next tap a fresh press.
        frame({key});
        frame();
    }
    void toRow(int row) {
        while (options.row != row) tap(SDL_SCANCODE_DOWN);
    }
    // Chooses the row's action and presses the key.
    void rebind(int row, int key) {
        // Each Down tap moves one row until the wanted row is selected.
        toRow(row);
        tap(SDL_SCANCODE_RETURN);
        // Return on a key row must start waiting for a key; otherwise the press below would act on
        // the screen instead.
        ASSERT_TRUE(options.capturing);
        tap(key);
        frame();
    }

    test::ScriptedPlatform platform_;
    test::TempDir dir_;
    std::string path_;
    // A longer path would be cut to fit rather than overrun.
    char savedPath_[512];
    Config savedConfig_;
    int savedThreshold_;
};

TEST_F(OptionsTest, EachRowChangesItsSettingAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> before;
        int row, key;
        std::function<bool()> expected;
    };
    const Case cases[] = {
        {"Right: the next display mode", [] {}, OptionsRow_display, SDL_SCANCODE_RIGHT,
         [] { return config.displayMode == 2; }},
        {"Left from the first mode wraps to full screen", [] { config.displayMode = 0; }, OptionsRow_display,
         SDL_SCANCODE_LEFT, [] { return config.displayMode == 5; }},
        {"Return also steps the mode", [] {}, OptionsRow_display, SDL_SCANCODE_RETURN,
         [] { return config.displayMode == 2; }},
        {"music up by five", [] {}, OptionsRow_music, SDL_SCANCODE_RIGHT, [] { return config.musicVolume == 50; }},
        {"music stays at 100", [] { config.musicVolume = 100; }, OptionsRow_music, SDL_SCANCODE_RIGHT,
         [] { return config.musicVolume == 100; }},
        {"sound down by five", [] {}, OptionsRow_sound, SDL_SCANCODE_LEFT, [] { return config.soundVolume == 65; }},
        {"sound stays at 0", [] { config.soundVolume = 0; }, OptionsRow_sound, SDL_SCANCODE_LEFT,
         [] { return config.soundVolume == 0; }},
        {"the overlay on", [] {}, OptionsRow_overlay, SDL_SCANCODE_LEFT, [] { return config.showPerf; }},
        {"Left on a key row changes nothing", [] {}, kAttackRow, SDL_SCANCODE_LEFT,
         [] { return actionKeys[Action_attack] == SDL_SCANCODE_X && !options.capturing; }},
    };
    // The fixture starts each case from display mode 1, music 45, sound 70 and the overlay off;
    // for example, music 45 plus one Right is 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown then SetUp rebuild the file, settings and screen between cases.
        TearDown();
        SetUp();
        c.before();
        toRow(c.row);
        tap(c.key);
        EXPECT_TRUE(c.expected());
        // No setting change leaves the screen.
        EXPECT_TRUE(options.open);
    }
    // Up from the first row comes round to Back, which leaves.
    tap(SDL_SCANCODE_DOWN);
    while (options.row != 0) tap(SDL_SCANCODE_UP);
    // From row 0, Up wraps round to the Back row.
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(options.row, OptionsRow_back);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(options.open);
}

// Headless games, the soak and the fuzzers press keys on this screen too:
// only the real program, whose start switches writing on, touches the file.
TEST_F(OptionsTest, OnlyTheRealProgramWritesTheFile) {
    // With writing off, changing music and leaving through Back must leave the file unchanged byte
    // for byte.
    configWritable = false;
    std::string before = readAll(path_);
    toRow(OptionsRow_music);
    tap(SDL_SCANCODE_RIGHT);
    toRow(OptionsRow_back);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(options.open);
    // The change still reaches config even though nothing is written.
    EXPECT_EQ(config.musicVolume, 50);
    EXPECT_EQ(readAll(path_), before);
}

TEST_F(OptionsTest, ANewKeyIsUsedAndWrittenAndAKeyInUseIsSwapped) {
    rebind(kAttackRow, SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_attack], SDL_SCANCODE_K);
    EXPECT_FALSE(options.capturing);
    // Attack's old key, taken by interact: interact gets K, attack Z.
    rebind(int(OptionsRow_firstKey) + Action_interact, SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_interact], SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_attack], SDL_SCANCODE_Z);

    // The game's input follows the table.
    test::scripted.keys = {SDL_SCANCODE_Z};
    // inputUpdate reads the rebound table, so Z now means attack and no longer interact.
    inputUpdate();
    EXPECT_TRUE(actionDown(Action_attack));
    EXPECT_FALSE(actionDown(Action_interact));
    test::scripted.keys = {};
    inputUpdate();

    // Nothing is written until the screen is left with Escape.
    EXPECT_EQ(readAll(path_), "; mine\n[Display]\ndisplayMode = 1 ; small\n[Mine]\nkeep = me\n");
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(options.open);
    std::string written = readAll(path_);
    // rfind at position 0 checks that the player's lines stay at the start of the file.
    EXPECT_EQ(written.rfind("; mine\n[Display]\ndisplayMode = 1 ; small\n[Mine]\nkeep = me\n", 0), 0u) << written;
    // The keys are appended as a section of key names in action order, starting with confirm, back
    // and interact.
    EXPECT_NE(written.find("\n[Keys]\nconfirm = Return\nback = Escape\ninteract = K\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nattack = Z\n"), std::string::npos);
    EXPECT_NE(written.find("\nconsole = `\n"), std::string::npos);

    // Read back at the next start.
    memcpy(actionKeys, kDefaultActionKeys, sizeof actionKeys);
    // loadConfig turns the written names back into scancodes.
    loadConfig();
    EXPECT_EQ(actionKeys[Action_interact], SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_attack], SDL_SCANCODE_Z);
    EXPECT_EQ(actionKeys[Action_console], SDL_SCANCODE_GRAVE);
}

TEST_F(OptionsTest, EscapeKeepsTheOldKeyAndNoKeyHeldOrLetGoActsTwice) {
    // Chosen with Z: the Z still held is no answer, Escape gives up, and its
    // release does not leave the screen.
    toRow(kAttackRow);
    frame({SDL_SCANCODE_Z});
    ASSERT_TRUE(options.capturing);
    // Z held from the press that chose the row is not taken as the new key; only a fresh press
    // counts.
    frame({SDL_SCANCODE_Z});
    EXPECT_TRUE(options.capturing);
    frame();
    // Escape gives up the capture and leaves both old keys in place.
    frame({SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(options.capturing);
    // Escape's release over two frames must not also leave the screen.
    frame();
    frame();
    EXPECT_TRUE(options.open);
    EXPECT_EQ(actionKeys[Action_attack], SDL_SCANCODE_X);
    EXPECT_EQ(actionKeys[Action_interact], SDL_SCANCODE_Z);

    // Confirm moved to K: letting K go after the capture does not choose
    // the row again.
    rebind(int(OptionsRow_firstKey) + Action_confirm, SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_confirm], SDL_SCANCODE_K);
    EXPECT_FALSE(options.capturing);
    // Confirm is now K, so a new press of K chooses the row and starts capturing again.
    tap(SDL_SCANCODE_K);  // a fresh press does
    EXPECT_TRUE(options.capturing);
    tap(SDL_SCANCODE_ESCAPE);
    frame();

    // Leaving without a change writes nothing.
    TearDown();
    // A fresh fixture, so leaving at once is a leave without any change.
    SetUp();
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(options.open);
    EXPECT_EQ(readAll(path_), "; mine\n[Display]\ndisplayMode = 1 ; small\n[Mine]\nkeep = me\n");
}

TEST_F(OptionsTest, ResetGivesBackEveryDefaultKey) {
    rebind(kAttackRow, SDL_SCANCODE_K);
    rebind(int(OptionsRow_firstKey) + Action_up, SDL_SCANCODE_W);
    rebind(int(OptionsRow_firstKey) + Action_pause, SDL_SCANCODE_P);
    toRow(OptionsRow_reset);
    tap(SDL_SCANCODE_RETURN);
    // memcmp over the whole table checks every action, not only the three rebound ones.
    EXPECT_EQ(memcmp(actionKeys, kDefaultActionKeys, sizeof actionKeys), 0);
}

TEST(ConfigKeys, NamesThatAreNoKeyWarnAndKeepTheDefault) {
    test::TempDir dir;
    std::string path =
        dir.write("config.ini", "[Keys]\nattack = K\nroll = Semicolon\nup = Banana\ndown =\nleft = left\n");
    char saved[512];
    snprintf(saved, sizeof saved, "%s", configPath);
    snprintf(configPath, sizeof configPath, "%s", path.c_str());
    Config savedConfig = config;
    test::LogCapture log;
    loadConfig();
    EXPECT_EQ(actionKeys[Action_attack], SDL_SCANCODE_K);
    EXPECT_EQ(actionKeys[Action_roll], SDL_SCANCODE_SEMICOLON);
    EXPECT_EQ(actionKeys[Action_left], SDL_SCANCODE_LEFT);  // names compare without case
    EXPECT_EQ(actionKeys[Action_up], SDL_SCANCODE_UP);
    EXPECT_EQ(actionKeys[Action_down], SDL_SCANCODE_DOWN);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"config.ini: [Keys] up = Banana is no key; it stays Up",
                                                        "config.ini: [Keys] down =  is no key; it stays Down"}));
    // keyName gives the same spelling that the file uses.
    EXPECT_STREQ(keyName(SDL_SCANCODE_SEMICOLON), "Semicolon");
    memcpy(actionKeys, kDefaultActionKeys, sizeof actionKeys);
    config = savedConfig;
    // The threshold is set back from the restored config's log level.
    logThreshold = config.logLevel;
    snprintf(configPath, sizeof configPath, "%s", saved);
}

}  // namespace
}  // namespace vh
