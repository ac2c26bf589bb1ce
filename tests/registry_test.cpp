/*
 * Tests the generic registry on a four-slot table of things. loadThings empties the shared global
 * table and has registryLoad turn each named section of assets/things.ini into one entry, in file
 * order, with the callback filling speed for that section's name. findThing returns the index of a
 * name among the loaded entries and logs a warning when it is absent. Each test writes its file
 * into a temporary directory, switches into it and captures the log before loading, since the
 * loader reads the path relative to the current directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/parse.h"
#include "data/registry.h"
#include "support/support.h"

namespace vh {
namespace {

// A registry of the common shape, small enough to fill in a test.
struct Thing {
    // textCopy keeps 31 characters of a longer name in this buffer, as the last test checks.
    char name[kNameSize];
    int speed;
};
// Four slots, so that the six sections of the overflow test cannot all fit.
Registry<Thing, 4> things;

void loadThings() {
    // Zeroed before every load, so each test starts from an empty table whatever the earlier one
    // left in this global.
    things.count = 0;
    // Called once per entry with its section name: parseInt falls back to 7 when the section has
    // no speed, which is what [plain] gets.
    registryLoad("things.ini", things, "Max things exceeded",
                 [](Thing& t, const char* name) { t.speed = parseInt(iniGet(name, "speed"), 7); });
}

int findThing(const char* name) { return registryFind(things.entries, things.count, name, "thing"); }

TEST(RegistryTest, SectionsBecomeEntriesInFileOrder) {
    test::TempDir dir;
    // The four headers give four entries, slow (1), fast (9), slow again and plain (no speed),
    // because the line before the first header is dropped.
    dir.write("assets/things.ini",
              "speed = 99\n"  // before any header: an unnamed section, skipped
              "[slow]\nspeed = 1\n[fast]\nspeed = 9\n[slow]\nspeed = 5\n[plain]\n");
    test::InDirectory in(dir.path());
    test::LogCapture log;
    loadThings();
    // The repeated [slow] is still its own entry: duplicates are counted, not merged.
    ASSERT_EQ(things.count, 4);
    EXPECT_STREQ(things.entries[0].name, "slow");
    EXPECT_EQ(things.entries[0].speed, 1);
    EXPECT_EQ(things.entries[1].speed, 9);
    // Fields are read by name, so a repeated name gets the first one's fields.
    EXPECT_STREQ(things.entries[2].name, "slow");
    EXPECT_EQ(things.entries[2].speed, 1);
    EXPECT_EQ(things.entries[3].speed, 7);  // unset: the default
    EXPECT_TRUE(log.problems().empty());
    EXPECT_EQ(iniStore.sectionCount, 0);  // the store is left empty

    struct Case {
        const char* name;
        int want;
        bool warns;
    };
    // "slow" answers 0, the first of its two entries. The match is case-sensitive, so "Fast"
    // misses, and a null name gives -1 with no warning.
    const Case cases[] = {{"fast", 1, false}, {"slow", 0, false}, {"Fast", -1, true}, {"", -1, true},
                          {nullptr, -1, false}};
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(findThing(c.name), c.want) << (c.name ? c.name : "(none)");
        std::vector<std::string> warns;
        // The warning is "Cannot find " plus the kind handed to registryFind and the name.
        if (c.warns) warns.push_back(std::string("Cannot find thing ") + c.name);
        EXPECT_EQ(log.problems(), warns);
    }
}

TEST(RegistryTest, FullRegistryReportsOnceAndKeepsWhatItRead) {
    test::TempDir dir;
    std::string text;
    // Six sections t0 to t5, each with its index as speed: two more than the table holds.
    for (int i = 0; i < 6; ++i) text += "[t" + std::to_string(i) + "]\nspeed = " + std::to_string(i) + "\n";
    dir.write("assets/things.ini", text);
    test::InDirectory in(dir.path());
    test::LogCapture log;
    loadThings();
    EXPECT_EQ(things.count, 4);
    // Reading stops at the capacity, so t0 to t3 are kept and the last one kept has speed 3.
    EXPECT_EQ(things.entries[3].speed, 3);
    // The overflow message given to registryLoad is logged once, not once for each section that
    // did not fit.
    EXPECT_EQ(log.at(LogLevel_error), std::vector<std::string>{"Max things exceeded"});
    EXPECT_EQ(iniStore.sectionCount, 0);
}

TEST(RegistryTest, MissingFileLeavesTheRegistryEmpty) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    loadThings();
    EXPECT_EQ(things.count, 0);
    EXPECT_EQ(log.at(LogLevel_error), std::vector<std::string>{"Failed to open file \"assets/things.ini\"!"});
    log.clear();
    // An empty registry still answers -1 and warns as usual.
    EXPECT_EQ(findThing("slow"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find thing slow"});
}

TEST(RegistryTest, LongNamesAreCutTo31Characters) {
    char name[kNameSize];
    textCopy(name, std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(name), std::string(31, 'n'));
    // A null source gives an empty name instead of leaving the old text.
    textCopy(name, nullptr);
    EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace vh
