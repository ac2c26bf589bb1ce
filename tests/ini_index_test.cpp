// Sections and keys are found through an index rather than by walking the
// store: every lookup must still give what a walk of the store's lists
// gives (the first section of a name, the most recent property of a key in
// it), however the names collide, repeat, are extended or cut.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/ini.h"
#include "support/support.h"

namespace vh {
namespace {

using test::LogCapture;
using test::StdoutCapture;
using test::TempDir;

// What a walk of the store finds: the first section of the name in creation
// order, then its most recent property of the key.
const char* walkedGet(const std::string& section, const std::string& key) {
    for (int s = 0; s < iniStore.sectionCount; ++s) {
        if (section != iniStore.sections[s].name) continue;
        for (int p = iniStore.sections[s].first; p >= 0; p = iniStore.properties[p].next) {
            if (key == iniStore.properties[p].key) return iniStore.properties[p].value;
        }
        return nullptr;
    }
    return nullptr;
}

class IniIndex : public ::testing::Test {
protected:
    void SetUp() override { iniClear(); }
    void TearDown() override { iniClear(); }
    bool load(const std::string& text, const std::string& name = "index.ini") {
        return iniLoad(dir_.write(name, text).c_str());
    }
    TempDir dir_;
};

// Random files over a small alphabet of names, so that sections repeat,
// keys repeat within and across sections, and @extend copies between them;
// some names are longer than a name may be and are cut. Every name asked for
// (and some never written) finds what the walk finds.
TEST_F(IniIndex, LookupsAgreeWithAWalkOfTheStore) {
    std::mt19937 rng(20261216);
    const std::vector<std::string> names = {"a",    "b",   "hero", "slime", "Slime", "x y", "",
                                            std::string(31, 'n'), std::string(31, 'n') + "extra",
                                            std::string(30, 'n') + "m"};
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        iniClear();
        std::string text;
        int lines = 50 + static_cast<int>(rng() % 400);
        for (int i = 0; i < lines; ++i) {
            switch (rng() % 6) {
                case 0: text += "[" + pick(names) + "]\n"; break;
                case 1: text += "@extend " + pick(names) + "\n"; break;
                default: text += pick(names) + " = " + std::to_string(i) + "\n"; break;
            }
        }
        StdoutCapture quiet;  // the store may fill
        LogCapture log;       // and bases may be missing
        load(text);
        std::vector<std::string> asked = names;
        asked.push_back("never");
        asked.push_back(std::string(40, 'n'));
        for (const std::string& s : asked) {
            int walked = -1;
            for (int i = 0; i < iniStore.sectionCount && walked < 0; ++i) {
                if (s == iniStore.sections[i].name) walked = i;
            }
            EXPECT_EQ(iniFindSection(s.c_str()), walked) << "[" << s << "]";
            for (const std::string& k : asked) {
                const char* want = walkedGet(s, k);
                const char* got = iniGet(s.c_str(), k.c_str());
                EXPECT_EQ(got, want) << "[" << s << "] " << k;
            }
        }
    }
}

// A full store: every one of its 256 sections and 1024 properties is found,
// then a clear forgets them all and the next load is found alone.
TEST_F(IniIndex, FullStoreIsFoundAndAClearForgetsIt) {
    std::string text;
    for (int s = 0; s < kIniMaxSections; ++s) {
        text += "[s" + std::to_string(s) + "]\n";
        for (int p = s; p < kIniMaxProperties; p += kIniMaxSections) {
            text += "k" + std::to_string(p) + " = " + std::to_string(p) + "\n";
        }
    }
    ASSERT_TRUE(load(text));
    ASSERT_EQ(iniStore.sectionCount, kIniMaxSections);
    ASSERT_EQ(iniStore.propertyCount, kIniMaxProperties);
    for (int p = 0; p < kIniMaxProperties; ++p) {
        std::string section = "s" + std::to_string(p % kIniMaxSections);
        const char* got = iniGet(section.c_str(), ("k" + std::to_string(p)).c_str());
        ASSERT_NE(got, nullptr) << p;
        EXPECT_EQ(got, std::to_string(p));
        // The key belongs to its own section only.
        std::string other = "s" + std::to_string((p + 1) % kIniMaxSections);
        EXPECT_EQ(iniGet(other.c_str(), ("k" + std::to_string(p)).c_str()), nullptr) << p;
    }

    for (int round = 0; round < 3; ++round) {
        iniClear();
        EXPECT_EQ(iniFindSection("s0"), -1);
        EXPECT_EQ(iniGet("s0", "k0"), nullptr);
        ASSERT_TRUE(load("[s1]\nk0 = again\n", "small.ini"));
        EXPECT_EQ(iniFindSection("s1"), 0);
        EXPECT_STREQ(iniGet("s1", "k0"), "again");
        EXPECT_EQ(iniGet("s1", "k1"), nullptr);
        EXPECT_EQ(iniFindSection("s0"), -1);
    }
}

// Lookups with nothing to find: no name at all, and names one character
// longer than any stored one can be, which must not stand for their cut form.
TEST_F(IniIndex, NamesThatCannotBeStoredFindNothing) {
    std::string longName(kIniNameSize, 'q');
    ASSERT_TRUE(load("[" + longName + "]\n" + longName + " = 1\n"));
    std::string cut = longName.substr(0, kIniNameSize - 1);
    EXPECT_STREQ(iniGet(cut.c_str(), cut.c_str()), "1");
    EXPECT_EQ(iniFindSection(longName.c_str()), -1);
    EXPECT_EQ(iniGet(cut.c_str(), longName.c_str()), nullptr);
    EXPECT_EQ(iniGet(longName.c_str(), cut.c_str()), nullptr);
    EXPECT_EQ(iniFindSection(nullptr), -1);
    EXPECT_EQ(iniGet(nullptr, "k"), nullptr);
    EXPECT_EQ(iniGet(cut.c_str(), nullptr), nullptr);
}

}  // namespace
}  // namespace vh
