/*
 * Runs loadConfig against config.ini files written into scratch directories. It checks the
 * defaults when the file is missing, how each value parses or falls back when its text is
 * malformed, and the cut to the asset directory's length. It also checks that loading sets the log
 * threshold and leaves the INI store empty. Most tests go through loadFrom, which switches into
 * the directory, mutes stderr, loads, and copies the global config out before restoring the
 * threshold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/ini.h"
#include "main/config.h"
#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

// Loads config.ini with the given text (nullptr: no file) from a scratch
// directory and returns the result.
Config loadFrom(const char* text, test::LogCapture* log = nullptr) {
    test::TempDir dir;
    if (text) dir.write("config.ini", text);
    test::InDirectory in(dir.path());
    // loadConfig sets logThreshold from the file, so the value is saved here and put back
    // afterwards. Without a capture, the threshold is raised to error so the expected fallbacks
    // print nothing.
    int saved = logThreshold;
    if (!log) logThreshold = LogLevel_error;
    testing::internal::CaptureStderr();
    loadConfig();
    testing::internal::GetCapturedStderr();
    // The result is copied out of the global config, because the next load overwrites it.
    Config c = config;
    logThreshold = saved;
    return c;
}

TEST(ConfigTest, MissingFileGivesEveryDefault) {
    test::LogCapture log;
    Config c = loadFrom(nullptr, &log);
    // With no file, the open failure is the only error logged, and every field keeps its default.
    EXPECT_EQ(log.at(LogLevel_error), std::vector<std::string>{"Failed to open file \"config.ini\"!"});
    EXPECT_STREQ(c.assetDirectory, "");
    EXPECT_EQ(c.displayMode, 1);
    EXPECT_FALSE(c.muteMusic);
    EXPECT_FALSE(c.muteSounds);
    EXPECT_FALSE(c.disableAudio);
    EXPECT_TRUE(c.showPerf);
    EXPECT_FALSE(c.showCollision);
    EXPECT_FALSE(c.showNavGrid);
    EXPECT_FLOAT_EQ(c.deadzoneX, 0.05f);
    EXPECT_FLOAT_EQ(c.deadzoneY, 0.05f);
    EXPECT_EQ(c.logLevel, LogLevel_info);
}

TEST(ConfigTest, ValuesAndTheirFallbacks) {
    struct Case {
        const char* text;
        int displayMode;
        bool showPerf;
        int logLevel;
        float deadzoneX;
    };
    // The cases show the parsing rules. A number takes its leading digits ("2abc" gives 2), text
    // with no digits gives 0, and an empty value keeps the default. A flag is true only for
    // lower-case "yes" or "true", so "True" reads as false, and a trailing "; comment" is dropped.
    // Log level names match case-sensitively. A key under the wrong section is ignored. A float
    // reads its numeric prefix ("0.3stick" gives 0.3) and gives 0 for "wide".
    const Case cases[] = {
        {"[Display]\ndisplayMode = 3", 3, true, LogLevel_info, 0.05f},
        {"[Display]\ndisplayMode = 7", 7, true, LogLevel_info, 0.05f},  // the window treats 7 as 1
        {"[Display]\ndisplayMode = 2abc", 2, true, LogLevel_info, 0.05f},
        {"[Display]\ndisplayMode = abc", 0, true, LogLevel_info, 0.05f},
        {"[Display]\ndisplayMode = -1", -1, true, LogLevel_info, 0.05f},
        {"[Display]\ndisplayMode =", 1, true, LogLevel_info, 0.05f},
        {"[Debug]\nshowPerf =", 1, true, LogLevel_info, 0.05f},
        {"[Debug]\nshowPerf = no", 1, false, LogLevel_info, 0.05f},
        {"[Debug]\nshowPerf = True", 1, false, LogLevel_info, 0.05f},
        {"[Debug]\nshowPerf = yes ; comment", 1, true, LogLevel_info, 0.05f},
        {"[Debug]\nlogLevel = warn", 1, true, LogLevel_warn, 0.05f},
        {"[Debug]\nlogLevel = debug", 1, true, LogLevel_debug, 0.05f},
        {"[Debug]\nlogLevel = Warn", 1, true, LogLevel_info, 0.05f},
        {"[Display]\nlogLevel = error", 1, true, LogLevel_info, 0.05f},  // wrong section
        {"[Input]\ndeadzoneX = 0.25", 1, true, LogLevel_info, 0.25f},
        {"[Input]\ndeadzoneX = 0.3stick", 1, true, LogLevel_info, 0.3f},
        {"[Input]\ndeadzoneX = wide", 1, true, LogLevel_info, 0.0f},
        {"[Input]\ndeadzoneX =", 1, true, LogLevel_info, 0.05f},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        Config got = loadFrom(c.text, &log);
        EXPECT_EQ(got.displayMode, c.displayMode) << c.text;
        EXPECT_EQ(got.showPerf, c.showPerf) << c.text;
        EXPECT_EQ(got.logLevel, c.logLevel) << c.text;
        EXPECT_FLOAT_EQ(got.deadzoneX, c.deadzoneX) << c.text;
        // The configuration falls back quietly.
        EXPECT_TRUE(log.problems().empty()) << c.text;
    }
}

TEST(ConfigTest, EveryKeyInItsSection) {
    // The 300-character asset directory checks the cut: only the first 255 characters are kept.
    const std::string text(
        "[Assets]\nassetDirectory = " + std::string(300, 'd') +
        "\n[Display]\ndisplayMode = 0\n"
        "[Audio]\nmuteMusic = yes\nmuteSounds = true\ndisableAudio = yes\n"
        "[Debug]\nshowPerf = no\nshowCollision = yes\nshowNavGrid = true\nlogLevel = error\n"
        "[Input]\ndeadzoneX = 0.1\ndeadzoneY = 0.2\n");
    // No capture is passed, so the threshold is held at error during the load.
    Config c = loadFrom(text.c_str());
    EXPECT_EQ(std::string(c.assetDirectory), std::string(255, 'd'));
    EXPECT_EQ(c.displayMode, 0);
    EXPECT_TRUE(c.muteMusic);
    EXPECT_TRUE(c.muteSounds);
    EXPECT_TRUE(c.disableAudio);
    EXPECT_FALSE(c.showPerf);
    EXPECT_TRUE(c.showCollision);
    EXPECT_TRUE(c.showNavGrid);
    EXPECT_EQ(c.logLevel, LogLevel_error);
    EXPECT_FLOAT_EQ(c.deadzoneX, 0.1f);
    EXPECT_FLOAT_EQ(c.deadzoneY, 0.2f);
}

// This test calls loadConfig directly rather than through loadFrom, so the threshold the file sets
// is still in place to be checked. It is restored at the end because the global outlives the test.
TEST(ConfigTest, SetsTheLogThresholdAndLeavesTheStoreEmpty) {
    int saved = logThreshold;
    test::TempDir dir;
    dir.write("config.ini", "[Debug]\nlogLevel = debug\n");
    {
        test::InDirectory in(dir.path());
        loadConfig();
    }
    EXPECT_EQ(logThreshold, LogLevel_debug);
    // Both counts are zero after the load, so the parsed INI data does not stay in the global
    // store.
    EXPECT_EQ(iniStore.sectionCount, 0);
    EXPECT_EQ(iniStore.propertyCount, 0);
    logThreshold = saved;
}

}  // namespace
}  // namespace vh
