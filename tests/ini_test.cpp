/*
 * Checks the ini reader through its public calls: iniLoad parses a file into the shared iniStore,
 * iniGet and iniFindSection look names up in it, and iniClear empties it. Each test writes text
 * into a temporary directory through the fixture, loads it, then compares lookups, the raw section
 * and property arrays, and captured log or stdout output with what it expects. Loads append to the
 * one global store, so the fixture clears it around every test and case-table tests clear it again
 * before each case. The cases cover line parsing, table limits, the @echo, @extend and @include
 * directives, and how include paths are resolved.
 */
#include "data/ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::StdoutCapture;
using test::TempDir;

// Log messages as "E:text", "W:text", "I:text", "D:text", in order.
std::vector<std::string> logLines(const LogCapture& log) {
    std::vector<std::string> out;
    // The level indexes the string "EWID", so each letter depends on the levels being numbered 0
    // to 3 in the order error, warning, info, debug.
    for (const auto& e : log.entries()) out.push_back(std::string(1, "EWID"[e.level]) + ":" + e.text);
    return out;
}

// Every test starts and ends with an empty store.
class IniTest : public ::testing::Test {
protected:
    // The store is global, so anything a test left behind would be seen by the next one's lookups
    // and counts.
    void SetUp() override { iniClear(); }
    void TearDown() override { iniClear(); }
    // Writes the text as a file in the temporary directory and loads it.
    bool load(const std::string& text, const std::string& name = "test.ini") {
        // write gives back the full path of the file it wrote, and that path is what iniLoad
        // reads.
        return iniLoad(dir_.write(name, text).c_str());
    }
    TempDir dir_;
};

TEST_F(IniTest, LinesGiveSectionsKeysAndValues) {
    const std::string key40(40, 'k');
    const std::string name40(40, 'n');
    struct Case {
        std::string text;
        std::string section;
        std::string key;
        const char* want;  // nullptr: the lookup finds nothing
    };
    // Values end at ';' and lose their outer blanks but keep inner ones, and only the first '='
    // splits. A header without ']' is no header, so its key falls into the unnamed section "". A
    // line without '=' stores nothing. Names past 31 characters are cut to 31.
    const Case cases[] = {
        {"[s]\nkey = a ; b\n", "s", "key", "a"},
        {"[s]\nkey =   \t \n", "s", "key", ""},  // present but empty
        {"[s]\nkey=;comment\n", "s", "key", ""},
        {"[s]\nkey=a=b\n", "s", "key", "a=b"},
        {"[s]\n  \t key \t=\t value with  inner  blanks \t\n", "s", "key", "value with  inner  blanks"},
        {"[s]\nspeed = 1\nspeed = 2\n", "s", "speed", "2"},
        {"[s]\nspeed = 1\n", "s", "Speed", nullptr},  // lookups are case-sensitive
        {"[ s ]\nkey=1\n", " s ", "key", "1"},
        {"[ s ]\nkey=1\n", "s", "key", nullptr},
        {"[s] anything after the bracket\nkey=1\n", "s", "key", "1"},
        {"  \t[s]\nkey=1\n", "s", "key", "1"},
        {"[s\nkey=1\n", "", "key", "1"},  // no "]": not a header
        {"[s\nkey=1\n", "s", "key", nullptr},
        {"[s]\n; key=1\n", "s", "key", nullptr},
        {"[s]\n   ; key=1\n", "s", "key", nullptr},
        {"[s]\nno equals sign here\n", "s", "no equals sign here", nullptr},
        {"[s]\n= v\n", "s", "", "v"},
        {"[s]\r\nkey = v\r\n", "s", "key", "v"},
        {"[s]\nkey = v", "s", "key", "v"},  // no line end at the end of the file
        {"[s]\n" + key40 + "=1\n", "s", key40.substr(0, 31), "1"},
        {"[" + name40 + "]\nkey=1\n", name40.substr(0, 31), "key", "1"},
        {"[a]\nx=1\n[a]\nx=2\n", "a", "x", "1"},  // the first section of a name wins
        {"[s]\nkey = 1\n[t]\nkey = 2\n", "s", "key", "1"},
    };
    for (const auto& c : cases) {
        // Without this, each case's sections would append to the last case's, and a repeated name
        // would find the older section.
        iniClear();
        ASSERT_TRUE(load(c.text)) << c.text;
        const char* got = iniGet(c.section.c_str(), c.key.c_str());
        if (c.want) {
            ASSERT_NE(got, nullptr) << c.text;
            EXPECT_STREQ(got, c.want) << c.text;
        } else {
            EXPECT_EQ(got, nullptr) << c.text << " gave " << got;
        }
    }
}

TEST_F(IniTest, StoreKeepsCreationOrderAndUnnamedSection) {
    // Trace: "k = 0" comes before any header, so it makes unnamed section 0. [b] gets no property,
    // so its first stays -1. The second [a] is a new section 3, not a return to section 1.
    // Properties are 0 k, 1 x, 2 y, 3 x, and each section links them newest first.
    ASSERT_TRUE(load("k = 0\n\n[a]\nx = 1\n[b]\n[a]\ny = 2\nx = 3\n"));
    ASSERT_EQ(iniStore.sectionCount, 4);
    EXPECT_STREQ(iniStore.sections[0].name, "");
    EXPECT_STREQ(iniStore.sections[1].name, "a");
    EXPECT_STREQ(iniStore.sections[2].name, "b");
    EXPECT_STREQ(iniStore.sections[3].name, "a");
    EXPECT_EQ(iniStore.sections[2].first, -1);
    EXPECT_EQ(iniStore.propertyCount, 4);
    // The second [a] lists its most recent property first.
    const IniSection& second = iniStore.sections[3];
    ASSERT_EQ(second.first, 3);
    EXPECT_STREQ(iniStore.properties[3].key, "x");
    EXPECT_EQ(iniStore.properties[3].next, 2);
    EXPECT_EQ(iniStore.properties[2].next, -1);
    // The first section of the name wins, so this is 1, not 3.
    EXPECT_EQ(iniFindSection("a"), 1);
    EXPECT_EQ(iniFindSection("c"), -1);
    EXPECT_STREQ(iniGet("", "k"), "0");
    EXPECT_EQ(iniGet("c", "x"), nullptr);

    iniClear();
    EXPECT_EQ(iniStore.sectionCount, 0);
    EXPECT_EQ(iniStore.propertyCount, 0);
    EXPECT_EQ(iniGet("a", "x"), nullptr);
}

TEST_F(IniTest, LoadsAppendUntilCleared) {
    ASSERT_TRUE(load("[a]\nx=1\n", "one.ini"));
    // @extend here finds a section made by the previous load, because loads append until a clear.
    ASSERT_TRUE(load("[b]\n@extend a\n", "two.ini"));
    EXPECT_STREQ(iniGet("b", "x"), "1");
}

TEST_F(IniTest, MissingFileFailsAndLeavesStore) {
    ASSERT_TRUE(load("[a]\nx=1\n"));
    LogCapture log;
    std::string missing = dir_.path() + "/missing.ini";
    // A file that cannot be opened logs one error and changes nothing already stored.
    EXPECT_FALSE(iniLoad(missing.c_str()));
    EXPECT_EQ(logLines(log), std::vector<std::string>{"E:Failed to open file \"" + missing + "\"!"});
    EXPECT_EQ(iniStore.sectionCount, 1);
    EXPECT_EQ(iniStore.propertyCount, 1);
}

TEST_F(IniTest, LongLinesContinueAsTheNextLine) {
    // 3000 characters: the first 2047 are one line, the rest the next.
    std::string first = "k=" + std::string(2045, 'a');
    // first is exactly 2047 characters, so the reader breaks there, and "j=..." is parsed as a
    // line of its own.
    std::string rest = "j=" + std::string(951, 'b');
    ASSERT_EQ((first + rest).size(), 3000u);
    // A CR LF whose CR is the 2047th character still ends its line.
    std::string crlf = "c=" + std::string(2044, 'c') + "\r\nd=1\r\n";
    ASSERT_TRUE(load("[s]\n" + first + rest + "\n" + crlf));
    EXPECT_EQ(iniGet("s", "k"), std::string(2045, 'a'));
    EXPECT_EQ(iniGet("s", "j"), std::string(951, 'b'));
    EXPECT_EQ(iniGet("s", "c"), std::string(2044, 'c'));
    EXPECT_STREQ(iniGet("s", "d"), "1");
    // Four properties: k, j, c and d. The split lines and the CR LF add nothing else.
    EXPECT_EQ(iniStore.propertyCount, 4);
}

TEST_F(IniTest, TooManySectionsStopsTheFile) {
    // The unnamed section plus 255 named ones fill all 256 places. [late] then fails, and the file
    // stops there: one error line, no "lost", and no second error for [later].
    std::string text = "x = 1\n";  // the unnamed section counts too
    for (int i = 1; i < kIniMaxSections; ++i) text += "[s" + std::to_string(i) + "]\n";
    text += "[late]\nlost = 1\n[later]\n";
    StdoutCapture out;
    bool ok = load(text);
    EXPECT_EQ(out.text(), "Error: too many sections\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(iniStore.sectionCount, kIniMaxSections);
    EXPECT_EQ(iniFindSection("late"), -1);
    EXPECT_EQ(iniStore.propertyCount, 1);

    // A property with no section while the table is full is dropped, and the
    // file goes on.
    StdoutCapture again;
    // A new file starts with no current section. Each property tries to make an unnamed section,
    // fails while the table is full, and is dropped with its own error line. The load still
    // returns true.
    EXPECT_TRUE(load("a = 1\nb = 2\n", "more.ini"));
    EXPECT_EQ(again.text(), "Error: too many sections\nError: too many sections\n");
    EXPECT_EQ(iniStore.propertyCount, 1);
}

TEST_F(IniTest, TooManyPropertiesDropsAndGoesOn) {
    std::string text = "[s]\n";
    // This is 1026 properties. The last two are each dropped with one line, and the [after] header
    // behind them still gets a section.
    for (int i = 0; i < kIniMaxProperties + 2; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "[after]\n";
    StdoutCapture out;
    bool ok = load(text);
    EXPECT_EQ(out.text(), "Error: too many properties\nError: too many properties\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(iniStore.propertyCount, kIniMaxProperties);
    const std::string last = std::to_string(kIniMaxProperties - 1), first = std::to_string(kIniMaxProperties);
    EXPECT_STREQ(iniGet("s", ("k" + last).c_str()), last.c_str());
    EXPECT_EQ(iniGet("s", ("k" + first).c_str()), nullptr);
    EXPECT_GE(iniFindSection("after"), 0);
}

TEST_F(IniTest, ExtendCopiesThatDoNotFitAreDropped) {
    // base has 3 properties and s gets 1020 (k3 to k1022), so 1023 are used and one place is left.
    std::string text = "[base]\na=1\nb=2\nc=3\n[s]\n";
    for (int i = 3; i < kIniMaxProperties - 1; ++i) text += "k" + std::to_string(i) + "=0\n";
    text += "@extend base\n";
    StdoutCapture out;
    ASSERT_TRUE(load(text));
    EXPECT_EQ(out.text(), "Error: too many properties\nError: too many properties\n");
    EXPECT_EQ(iniStore.propertyCount, kIniMaxProperties);
    // The walk starts at the base's most recent property.
    EXPECT_STREQ(iniGet("s", "c"), "3");
    EXPECT_EQ(iniGet("s", "a"), nullptr);
}

TEST_F(IniTest, Directives) {
    struct Case {
        std::string line;
        std::vector<std::string> log;  // after "(from <path>) " is filled in for echo
    };
    // @echo trims its text and cuts it to 63 characters. Directive words match case-sensitively
    // and end only at a space, and unknown words are also cut to 63. None of these lines stores a
    // property.
    const Case cases[] = {
        {"@echo   hello   world \t", {"I:(from PATH) hello   world"}},
        {"  @echo", {"I:(from PATH) "}},
        {"@echo " + std::string(70, 'e'), {"I:(from PATH) " + std::string(63, 'e')}},
        {"@echo ; not a comment", {"I:(from PATH) ; not a comment"}},
        {"@frobnicate now", {"W:unknown ini directive frobnicate"}},
        {"@Echo x", {"W:unknown ini directive Echo"}},
        {"@echo\tx", {"W:unknown ini directive echo\tx"}},  // only a space ends the word
        {"@", {"W:unknown ini directive "}},
        {"@" + std::string(70, 'w'), {"W:unknown ini directive " + std::string(63, 'w')}},
        {"@extend nowhere", {"E:no such section 'nowhere'"}},
        {"@include", {"E:@include without a file name in PATH"}},
        {"@include  \t ", {"E:@include without a file name in PATH"}},
    };
    for (const auto& c : cases) {
        iniClear();
        std::string path = dir_.write("d.ini", "[s]\n" + c.line + "\n");
        std::vector<std::string> want;
        for (std::string w : c.log) {
            auto at = w.find("PATH");
            // Each "PATH" becomes the file's real path, which is known only after writing.
            if (at != std::string::npos) w.replace(at, 4, path);
            want.push_back(w);
        }
        LogCapture log;
        EXPECT_TRUE(iniLoad(path.c_str())) << c.line;
        EXPECT_EQ(logLines(log), want) << c.line;
        EXPECT_EQ(iniStore.propertyCount, 0) << c.line;
    }
}

TEST_F(IniTest, ExtendOrderSemantics) {
    // Trace: a lists x=2 then x=1. @extend in b walks that list and puts each copy first, so x=1
    // ends up most recent. derived gets k=before, then copies m and k from base, then m=after.
    // self copies its own v once. That gives 2+2+2+4+2 properties.
    ASSERT_TRUE(load(
        "[a]\nx = 1\nx = 2\n"
        "[b]\n@extend a\n"
        "[base]\nk = base\nm = base\n"
        "[derived]\nk = before\n@extend base\nm = after\n"
        "[self]\nv = 1\n@extend self\n"));
    EXPECT_STREQ(iniGet("a", "x"), "2");
    EXPECT_STREQ(iniGet("b", "x"), "1");  // the copy of the base's oldest x ends up most recent
    EXPECT_STREQ(iniGet("derived", "k"), "base");
    EXPECT_STREQ(iniGet("derived", "m"), "after");
    EXPECT_STREQ(iniGet("self", "v"), "1");
    EXPECT_EQ(iniStore.propertyCount, 2 + 2 + 2 + 4 + 2);
}

TEST_F(IniTest, ExtendWithoutCurrentSectionDoesNothing) {
    LogCapture log;
    // With no current section, @extend still reports a name it cannot find, but copies nothing
    // even when the name exists. It makes no unnamed section either.
    ASSERT_TRUE(load("@extend nowhere\n[a]\nx=1\n", "one.ini"));
    ASSERT_TRUE(load("@extend a\n", "two.ini"));
    EXPECT_EQ(logLines(log), std::vector<std::string>{"E:no such section 'nowhere'"});
    EXPECT_EQ(iniStore.sectionCount, 1);
    EXPECT_EQ(iniStore.propertyCount, 1);
}

TEST_F(IniTest, IncludeFollowsTheIncludersDirectory) {
    // common.ini is found beside its includer, not in the working directory. It starts with no
    // section, so "shared" makes a new unnamed section at index 1, after r.
    dir_.write("assets/regions/common.ini", "shared = 1\n[common]\nc = 1\n");
    dir_.write("assets/regions/region02.ini",
               "[r]\nbefore = 1\n@include common.ini\nafter = 1\n[child]\n@extend common\n");
    dir_.write("top.ini", "@include inner.ini\n");
    dir_.write("inner.ini", "[inner]\n");
    InDirectory in(dir_.path());
    LogCapture log;
    ASSERT_TRUE(iniLoad("assets/regions/region02.ini"));
    EXPECT_EQ(logLines(log), std::vector<std::string>{});
    EXPECT_STREQ(iniGet("r", "before"), "1");
    EXPECT_STREQ(iniGet("r", "after"), "1");  // the includer's current section goes on
    EXPECT_EQ(iniGet("r", "shared"), nullptr);
    EXPECT_STREQ(iniGet("", "shared"), "1");  // the included file started without a section
    EXPECT_STREQ(iniGet("child", "c"), "1");
    ASSERT_EQ(iniStore.sectionCount, 4);
    EXPECT_STREQ(iniStore.sections[1].name, "");
    EXPECT_STREQ(iniStore.sections[2].name, "common");

    iniClear();
    // A path without '/' gives no directory, so the include is resolved against the working
    // directory set by InDirectory.
    ASSERT_TRUE(iniLoad("top.ini"));  // no "/": the argument alone
    EXPECT_GE(iniFindSection("inner"), 0);
}

TEST_F(IniTest, IncludeFailuresNameTheIncluder) {
    std::string a = dir_.write("a.ini", "[a]\n@include b.ini\nafter = 1\n");
    // a and b make two sections, so full.ini's 255 overflow the table at its last header. Its
    // failed load logs only the includer line, and b goes on.
    std::string b = dir_.write("b.ini", "[b]\n@include missing.ini\n@include full.ini\n@include\nafter = 2\n");
    std::string full;
    for (int i = 0; i < kIniMaxSections - 1; ++i) full += "[f" + std::to_string(i) + "]\n";
    dir_.write("full.ini", full);
    LogCapture log;
    StdoutCapture out;
    EXPECT_TRUE(iniLoad(a.c_str()));
    EXPECT_EQ(out.text(), "Error: too many sections\n");
    std::vector<std::string> want = {
        "E:Failed to open file \"" + dir_.path() + "/missing.ini\"!",
        "E:(included from " + b + ")",
        "E:(included from " + b + ")",
        "E:@include without a file name in " + b,
    };
    EXPECT_EQ(logLines(log), want);
    EXPECT_STREQ(iniGet("a", "after"), "1");
    EXPECT_STREQ(iniGet("b", "after"), "2");
}

TEST_F(IniTest, IncludeCyclesStopAtTheDepthLimit) {
    // Each nested load of self.ini adds another [s], so the top load plus one per allowed depth
    // gives the section count.
    std::string self = dir_.write("self.ini", "[s]\nk = 1\n@include self.ini\n");
    std::string ping = dir_.write("ping.ini", "[ping]\n@include pong.ini\n");
    std::string pong = dir_.write("pong.ini", "[pong]\n@include ping.ini\n");
    {
        LogCapture log;
        EXPECT_TRUE(iniLoad(self.c_str()));
        std::vector<std::string> want = {"E:include depth exceeded at \"" + self + "\"", "E:(included from " + self + ")"};
        EXPECT_EQ(logLines(log), want);
        EXPECT_EQ(iniStore.sectionCount, kIniMaxIncludeDepth + 1);
    }
    iniClear();
    {
        LogCapture log;
        EXPECT_TRUE(iniLoad(ping.c_str()));
        // Ping loads at the even depths, so the one at the limit fails to include pong.
        std::vector<std::string> want = {"E:include depth exceeded at \"" + pong + "\"", "E:(included from " + ping + ")"};
        EXPECT_EQ(logLines(log), want);
        EXPECT_EQ(iniStore.sectionCount, kIniMaxIncludeDepth + 1);
    }
}

TEST_F(IniTest, IncludedPathsAreCutTo127Characters) {
    // A directory of exactly 100 characters, an argument that runs past 127.
    ASSERT_LT(dir_.path().size(), 90u);
    std::string dir = dir_.path() + "/";
    dir += std::string(100 - dir.size(), 'd');
    ASSERT_EQ(dir.size(), 100u);
    std::string argument = "inc" + std::string(50, 'x') + ".ini";
    // dir (100) + "/" + argument (57) is 158 characters. The reader cuts the joined path to 127,
    // so only a file under that cut name can be found.
    std::string cut = (dir + "/" + argument).substr(0, 127);
    dir_.write(cut.substr(dir_.path().size() + 1), "[cut]\n");
    dir_.write(dir.substr(dir_.path().size() + 1) + "/top.ini", "@include " + argument + "\n");
    LogCapture log;
    EXPECT_TRUE(iniLoad((dir + "/top.ini").c_str()));
    EXPECT_EQ(logLines(log), std::vector<std::string>{});
    EXPECT_GE(iniFindSection("cut"), 0);
}

TEST_F(IniTest, IncludeFromATooLongDirectoryFails) {
    ASSERT_LT(dir_.path().size(), 90u);
    std::string dir = dir_.path() + "/";
    // A directory of 128 characters is longer than an include directory may be, so the include is
    // refused and the includer goes on to "after".
    dir += std::string(128 - dir.size(), 'd');
    ASSERT_EQ(dir.size(), 128u);
    std::string top = dir + "/top.ini";
    dir_.write(dir.substr(dir_.path().size() + 1) + "/top.ini", "[t]\n@include x.ini\nafter = 1\n");
    dir_.write(dir.substr(dir_.path().size() + 1) + "/x.ini", "[x]\n");
    LogCapture log;
    EXPECT_TRUE(iniLoad(top.c_str()));
    std::vector<std::string> want = {"E:include directory too long in \"" + top + "\"", "E:(included from " + top + ")"};
    EXPECT_EQ(logLines(log), want);
    EXPECT_EQ(iniFindSection("x"), -1);
    EXPECT_STREQ(iniGet("t", "after"), "1");
}

}  // namespace
}  // namespace vh
