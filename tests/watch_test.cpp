// The kernel's word on saved files, which spares the data watch from walking
// the folder four times a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/watch.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the fixture's address go into the folder name, so runs with
        // different seeds or fixtures get separate folders.
        dir_ = fs::temp_directory_path() / ("vh-watch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir_ / "images");
        write(dir_ / "items.ini", "[Sword]\n");
    }
    void TearDown() override {
        // TearDown also runs after a skip, so the watch is stopped before the folder goes, whether
        // or not it started.
        platformWatchStop();
        fs::remove_all(dir_);
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    fs::path dir_;
};

TEST_F(WatchTest, TellsOfEverySaveBelowTheFolderAndNothingElse) {
    if (!platformWatchStart(dir_.c_str())) GTEST_SKIP() << "this machine cannot watch folders";
    // Only the root is passed to platformWatchStart; the images subfolder is added here so the
    // write into it below is reported.
    platformWatchFolder((dir_ / "images").c_str());
    EXPECT_FALSE(platformWatchChanged()) << "nothing happened yet";

    struct Case {
        const char* what;
        void (*act)(const fs::path& dir);
        bool told;
    };
    const Case cases[] = {
        {"a file read", [](const fs::path& d) { std::string s; std::ifstream(d / "items.ini") >> s; }, false},
        {"a file written in place", [](const fs::path& d) { write(d / "items.ini", "[Axe]\n"); }, true},
        {"a file written beside and moved over",
         [](const fs::path& d) {
             // Writing a temporary file and renaming it over the original is expected to be
             // reported as a change to the watched folder.
             write(d / "items.ini.tmp", "[Maul]\n");
             fs::rename(d / "items.ini.tmp", d / "items.ini");
         },
         true},
        {"a file written in a folder below", [](const fs::path& d) { write(d / "images" / "hero.bmp", "BM"); }, true},
        {"a file removed", [](const fs::path& d) { fs::remove(d / "images" / "hero.bmp"); }, true},
        {"a folder listed", [](const fs::path& d) { for (auto& e : fs::directory_iterator(d)) (void)e; }, false},
    };
    // Every action is followed by two reads: the first must match the case, and the second must be
    // false, so one read uses up a change.
    for (const Case& c : cases) {
        c.act(dir_);
        EXPECT_EQ(platformWatchChanged(), c.told) << c.what;
        EXPECT_FALSE(platformWatchChanged()) << "told twice: " << c.what;
    }
}

TEST_F(WatchTest, AFolderMadeLaterIsWatchedOnceAdded) {
    if (!platformWatchStart(dir_.c_str())) GTEST_SKIP() << "this machine cannot watch folders";
    fs::create_directories(dir_ / "sounds");
    // Making a subfolder counts as a change in the watched root even before the new folder is
    // itself watched.
    EXPECT_TRUE(platformWatchChanged()) << "a folder made";
    // The new folder is added before writing into it, because the write below is expected to be
    // reported.
    platformWatchFolder((dir_ / "sounds").c_str());
    write(dir_ / "sounds" / "clink.wav", "RIFF");
    EXPECT_TRUE(platformWatchChanged());
}

TEST_F(WatchTest, AFolderThatCannotBeWatchedLeavesTheLookingToTheCaller) {
    // The folder was never created, so starting on it fails.
    EXPECT_FALSE(platformWatchStart((dir_ / "missing").c_str()));
    EXPECT_FALSE(platformWatching());
    EXPECT_TRUE(platformWatchChanged()) << "with no watch, the caller must always look";
}

}  // namespace
}  // namespace vh
