#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpg/notice.h"

namespace vh {
namespace {

std::vector<std::string> shown() {
    std::vector<std::string> lines;
    for (int i = 0; i < notices.count; ++i) lines.push_back(notices.lines[i].text);
    return lines;
}

TEST(NoticeTest, GainsAddUpRepeatsRefreshAndTheOldestLeaves) {
    noticeReset();
    noticeGain("crowns", 1);
    noticeGain("crowns", 4);
    noticeGain("crowns", -15);  // a loss is a line of its own
    noticeGain("Herb", 2);
    EXPECT_EQ(shown(), (std::vector<std::string>{"+5 crowns", "-15 crowns", "+2 Herb"}));
    noticePush("Bag full");
    noticePush("Bag full");  // refreshed, not repeated
    EXPECT_EQ(shown(), (std::vector<std::string>{"+5 crowns", "-15 crowns", "+2 Herb", "Bag full"}));
    noticeGain("Herb", 1);  // the newest line is no longer the herbs
    EXPECT_EQ(shown(), (std::vector<std::string>{"-15 crowns", "+2 Herb", "Bag full", "+1 Herb"}));
    noticePush("%s", std::string(200, 'x').c_str());  // cut to the line's size
    EXPECT_EQ(shown().back(), std::string(kNoticeSize - 1, 'x'));
    noticeReset();
}

TEST(NoticeTest, LinesLeaveWhenTheirTimeIsUp) {
    noticeReset();
    noticePush("Sold out");
    for (int i = 0; i < kNoticeFrames / 2; ++i) noticeStep();
    noticePush("Bag full");
    for (int i = 0; i < kNoticeFrames / 2 + 1; ++i) noticeStep();
    EXPECT_EQ(shown(), std::vector<std::string>{"Bag full"});
    noticePush("Bag full");  // a repeat gives the line its whole time again
    for (int i = 0; i < kNoticeFrames - 1; ++i) noticeStep();
    EXPECT_EQ(shown(), std::vector<std::string>{"Bag full"});
    noticeStep();
    EXPECT_EQ(shown(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
