#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { music.count = sounds.count = 0; }
    void TearDown() override { music.count = sounds.count = 0; }
    void load() {
        InDirectory in(dir.path());
        loadMusic();
        loadSounds();
    }
    TempDir dir;
};

TEST_F(AudioTest, SectionsRegisterByNameAndMissingSourcesAreReportedOnce) {
    dir.write("assets/sounds.ini",
              "[click3]\nsource = click3.wav\n"
              "[quiet]\nvolume = 3\n"
              "[hit1]\nsource = hit1.wav\n");
    dir.write("assets/music.ini", "[title]\nsource = title.ogg\n");
    LogCapture log;
    load();
    ASSERT_EQ(sounds.count, 3);
    ASSERT_EQ(music.count, 1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Missing source for quiet"}));

    log.clear();
    EXPECT_EQ(_soundFind("hit1"), 2);
    EXPECT_EQ(_soundFind("quiet"), 1);  // registered despite the missing file name
    EXPECT_EQ(_musicFind("title"), 0);
    playSound("quiet");
    playMusic("title");
    EXPECT_TRUE(log.problems().empty());
}

TEST_F(AudioTest, PlayingAnUnknownNameWarnsEveryTime) {
    dir.write("assets/sounds.ini", "[click3]\nsource = click3.wav\n");
    load();  // no music.ini: that registry stays empty
    LogCapture log;
    playSound("Click3");
    playSound("Click3");
    playMusic("title");
    EXPECT_EQ(_soundFind(nullptr), -1);
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"Cannot find sound Click3", "Cannot find sound Click3", "Cannot find music title"}));
}

TEST_F(AudioTest, AFullRegistryIgnoresTheRestOfItsFile) {
    std::string ini;
    for (int i = 0; i < kMaxSounds + 2; ++i) ini += "[s" + std::to_string(i) + "]\nsource = s.wav\n";
    dir.write("assets/sounds.ini", ini);
    dir.write("assets/music.ini", ini);
    LogCapture log;
    load();
    EXPECT_EQ(sounds.count, kMaxSounds);
    EXPECT_EQ(music.count, kMaxMusic);
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"Max music exceeded", "Max sounds exceeded"}));
}

TEST_F(AudioTest, NoticeOnlyWhenAudioIsDisabled) {
    LogCapture log;
    audioNotice(false);
    EXPECT_TRUE(log.entries().empty());
    audioNotice(true);
    EXPECT_EQ(log.at(LogLevel_info), (std::vector<std::string>{"Audio is disabled"}));
}

// The names the program plays are all in the shipped data, which loads
// without a complaint.
TEST_F(AudioTest, ShippedDataHasEverySoundTheGamePlays) {
    LogCapture log;
    loadMusic();
    loadSounds();
    for (const char* name : {"click3", "titleok", "hit1", "crit"}) playSound(name);
    EXPECT_TRUE(log.problems().empty()) << log.problems().front();
    EXPECT_GT(music.count, 0);
}

}  // namespace
}  // namespace vh
