#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/ini.h"
#include "data/initext.h"
#include "support/support.h"

namespace vh {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A configuration as a player keeps it: comments above and beside values,
// a key the game does not know, blank lines between sections, and no line
// break after the last line.
const char* const kPlayerFile =
    "; my settings\n"
    "[Display]\n"
    "; 1 is the small window\n"
    "displayMode = 1   ; was 2\n"
    "myOwnKey = kept\n"
    "\n"
    "[audio]\n"
    "musicVolume=45\n"
    "\n"
    "; debugging below\n"
    "[Debug]\n"
    "logLevel = info";

TEST(IniText, OneSettingChangesAndEverythingElseStays) {
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"a value beside a comment", "Display", "displayMode", "4",
         "; my settings\n[Display]\n; 1 is the small window\ndisplayMode = 4   ; was 2\nmyOwnKey = kept\n\n"
         "[audio]\nmusicVolume=45\n\n; debugging below\n[Debug]\nlogLevel = info"},
        {"names compare without case, the spacing stays", "Audio", "MUSICVOLUME", "100",
         "; my settings\n[Display]\n; 1 is the small window\ndisplayMode = 1   ; was 2\nmyOwnKey = kept\n\n"
         "[audio]\nmusicVolume=100\n\n; debugging below\n[Debug]\nlogLevel = info"},
        {"a missing key follows the section's last key", "Audio", "soundVolume", "30",
         "; my settings\n[Display]\n; 1 is the small window\ndisplayMode = 1   ; was 2\nmyOwnKey = kept\n\n"
         "[audio]\nmusicVolume=45\nsoundVolume = 30\n\n; debugging below\n[Debug]\nlogLevel = info"},
        {"a missing key in the last section", "Debug", "showPerf", "true",
         "; my settings\n[Display]\n; 1 is the small window\ndisplayMode = 1   ; was 2\nmyOwnKey = kept\n\n"
         "[audio]\nmusicVolume=45\n\n; debugging below\n[Debug]\nlogLevel = info\nshowPerf = true"},
        {"a missing section goes at the end", "Keys", "attack", "K",
         "; my settings\n[Display]\n; 1 is the small window\ndisplayMode = 1   ; was 2\nmyOwnKey = kept\n\n"
         "[audio]\nmusicVolume=45\n\n; debugging below\n[Debug]\nlogLevel = info\n\n[Keys]\nattack = K\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kPlayerFile;
        iniTextSet(text, c.section, c.key, c.value);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(IniText, EdgesOfTheTextAndWhatTheReaderThenSees) {
    // An empty file, a key without a value before a comment, a commented-out
    // key that is no key, and the same section twice (the first one wins).
    std::string empty;
    iniTextSet(empty, "Keys", "up", "W");
    EXPECT_EQ(empty, "[Keys]\nup = W\n");

    std::string text = "[Keys]\n;up = I\nup =; none yet\n[Keys]\nup = J\n";
    iniTextSet(text, "Keys", "up", "W");
    EXPECT_EQ(text, "[Keys]\n;up = I\nup = W ; none yet\n[Keys]\nup = J\n");

    std::string emptyValue = "[Keys]\nup =\ndown = S\n";
    iniTextSet(emptyValue, "Keys", "up", "Up");
    EXPECT_EQ(emptyValue, "[Keys]\nup = Up\ndown = S\n");

    // Whatever was written reads back through the game's own reader.
    test::TempDir dir;
    std::string file = kPlayerFile;
    iniTextSet(file, "Display", "displayMode", "5");
    iniTextSet(file, "Keys", "attack", "K");
    iniTextSet(file, "Audio", "soundVolume", "0");
    std::string path = dir.write("config.ini", file);
    iniClear();
    ASSERT_TRUE(iniLoad(path.c_str()));
    EXPECT_STREQ(iniGet("Display", "displayMode"), "5");
    EXPECT_STREQ(iniGet("Display", "myOwnKey"), "kept");
    EXPECT_STREQ(iniGet("Keys", "attack"), "K");
    EXPECT_STREQ(iniGet("audio", "soundVolume"), "0");
    EXPECT_STREQ(iniGet("audio", "musicVolume"), "45");
    iniClear();
}

TEST(IniText, AnAtomicWriteReplacesTheFileOrLeavesTheOldOne) {
    test::TempDir dir;
    std::string path = dir.write("config.ini", "old\n");
    ASSERT_TRUE(writeFileAtomic(path, "new\n"));
    EXPECT_EQ(readAll(path), "new\n");

    // A temporary file that cannot be made (its name is taken by a folder)
    // fails the write and leaves the old file whole, with nothing else left.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(writeFileAtomic(path, "newer\n"));
    EXPECT_EQ(readAll(path), "new\n");
    rmdir((path + ".tmp").c_str());

    // A file in a folder that is not there.
    EXPECT_FALSE(writeFileAtomic(dir.path() + "/missing/config.ini", "x"));
}

}  // namespace
}  // namespace vh
