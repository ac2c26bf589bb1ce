// What one iniLoad may cost: only regular files of at most 4 MB are read,
// one load and its includes stop after 16 MB, and the reader's own messages
// stop after 64 with a count of the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/ini.h"
#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

using test::LogCapture;
using test::StdoutCapture;
using test::TempDir;

class IniLimits : public ::testing::Test {
protected:
    void SetUp() override { iniClear(); }
    void TearDown() override { iniClear(); }
    TempDir dir_;
};

TEST_F(IniLimits, OnlyRegularFilesOfASaneSizeAreRead) {
    namespace fs = std::filesystem;
    const std::string base = dir_.path() + "/data.ini";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string context;  // the line after "Failed to open file"
    };
    const Case cases[] = {
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "is a directory, not a data file)"},
        {"pipe", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "is a pipe, not a data file)"},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a data file)"},
        {"too large",
         [](const std::string& p) {
             int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0644);
             EXPECT_EQ(ftruncate(fd, kIniMaxFileBytes + 1), 0);
             close(fd);
         },
         "has 4194305 bytes, more than the 4194304 a data file may have)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base);
        c.make(base);
        LogCapture log;
        EXPECT_FALSE(iniLoad(base.c_str()));
        std::vector<std::string> want = {"Failed to open file \"" + base + "\"!", "(" + base + " " + c.context};
        EXPECT_EQ(log.at(LogLevel_error), want);
        EXPECT_EQ(iniStore.sectionCount, 0);
    }

    // Exactly at the limit it is read (here as one huge comment).
    fs::remove_all(base);
    std::string text = "[s]\nk = 1\n;" + std::string(kIniMaxFileBytes - 11, 'c');
    dir_.write("data.ini", text);
    ASSERT_EQ(fs::file_size(base), static_cast<uintmax_t>(kIniMaxFileBytes));
    LogCapture log;
    EXPECT_TRUE(iniLoad(base.c_str()));
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
    EXPECT_STREQ(iniGet("s", "k"), "1");
}

TEST_F(IniLimits, AFileThatCannotBeReadIsAnError) {
    // /proc/self/mem opens as a file of no size, and every read of it fails.
    const std::string path = dir_.path() + "/mem.ini";
    std::filesystem::create_symlink("/proc/self/mem", path);
    LogCapture log;
    EXPECT_FALSE(iniLoad(path.c_str()));
    EXPECT_EQ(log.at(LogLevel_error), std::vector<std::string>{"Error reading file \"" + path + "\""});
}

// A file that includes itself five thousand times (90 kB): depth alone
// allows five thousand to the eighth loads; the byte budget ends it after
// 16 MB, some 190 files in. (With a section in it, the section table would
// fill first and end every load at its first line.)
TEST_F(IniLimits, IncludesStopAfterSixteenMegabytes) {
    std::string text = "; nothing but includes of itself\n";
    for (int i = 0; i < 5000; ++i) text += "@include bomb.ini\n";
    const std::string bomb = dir_.write("bomb.ini", text);
    LogCapture log;
    StdoutCapture out;
    bool ok = iniLoad(bomb.c_str());
    out.text();
    EXPECT_FALSE(ok);
    std::vector<std::string> errors = log.at(LogLevel_error);
    bool stopped = false;
    for (const std::string& e : errors) {
        stopped = stopped || e.rfind("(reading stopped in " + bomb + ": with its includes it passed 16777216 bytes)", 0) == 0;
    }
    EXPECT_TRUE(stopped);
    // Of the reader's messages only 64 are told, then where reading
    // stopped and how many more messages there were.
    EXPECT_EQ(log.problems().size(), static_cast<size_t>(kIniMaxMessages + 2));
    EXPECT_EQ(log.problems().back().rfind("(", 0), 0u);
    EXPECT_NE(log.problems().back().find(" more messages while reading " + bomb + ")"), std::string::npos);
    EXPECT_EQ(iniStore.sectionCount, 0);
}

// A file that includes another one 300 times: the 256th file read, the
// includer counted, is the last.
TEST_F(IniLimits, OneLoadReadsAtMost256Files) {
    const std::string leaf = dir_.write("leaf.ini", "speed = 3\n");
    std::string text;
    for (int i = 0; i < 300; ++i) text += "@include leaf.ini\n";
    const std::string top = dir_.write("top.ini", text);
    LogCapture log;
    StdoutCapture out;
    // The includer itself was read: an include that fails is its message.
    bool ok = iniLoad(top.c_str());
    out.text();
    EXPECT_TRUE(ok);
    std::vector<std::string> errors = log.at(LogLevel_error);
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors[0], "not reading \"" + leaf + "\": one load reads at most 256 files");
    EXPECT_EQ(errors[1], "(included from " + top + ")");
    EXPECT_EQ(errors.back().rfind("(", 0), 0u);  // the count of messages not told
    EXPECT_EQ(iniStore.propertyCount, kIniMaxLoadFiles - 1);
}

// A few megabytes of properties: the table fills, and instead of a line for
// every property dropped, 64 lines and the count of the rest.
TEST_F(IniLimits, ALongTrailOfDroppedPropertiesIsCounted) {
    std::string text = "[base]\n";
    for (int i = 0; i < kIniMaxProperties + 500; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "[s]\n";
    for (int i = 0; i < 200; ++i) text += "@extend base\n";
    const std::string path = dir_.write("many.ini", text);
    LogCapture log;
    StdoutCapture out;
    EXPECT_TRUE(iniLoad(path.c_str()));
    std::string printed = out.text();
    std::string line = "Error: too many properties\n";
    size_t lines = 0;
    for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) lines += 1;
    EXPECT_EQ(lines, static_cast<size_t>(kIniMaxMessages));
    // 500 lines of the base, then every copy of its 1024 properties 200 times.
    const int dropped = 500 + 200 * kIniMaxProperties - kIniMaxMessages;
    EXPECT_EQ(log.at(LogLevel_error),
              std::vector<std::string>{"(" + std::to_string(dropped) + " more messages while reading " + path + ")"});
    EXPECT_EQ(iniStore.propertyCount, kIniMaxProperties);
}

}  // namespace
}  // namespace vh
