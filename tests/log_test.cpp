/*
 * Checks the log's level threshold, its 511-character cut and its ten-entry ring through the
 * global logRing and logThreshold. The fixture saves both before each test and restores them
 * after, so no test sees another's entries or threshold.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

// Each test starts from an empty ring.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ring is saved before it is cleared, so TearDown can put back whatever was logged
        // before this test.
        savedRing_ = logRing;
        logRing = LogRing{};
        savedThreshold_ = logThreshold;
    }
    void TearDown() override {
        logRing = savedRing_;
        logThreshold = savedThreshold_;
    }
    LogRing savedRing_;
    int savedThreshold_;
};

TEST_F(LogTest, ThresholdFiltersPrintingAndRecording) {
    struct Case {
        int threshold;
        const char* printed;  // which of e, w, i, d reach stderr and the ring
    };
    const Case cases[] = {
        {LogLevel_error, "e"}, {LogLevel_warn, "ew"}, {LogLevel_info, "ewi"}, {LogLevel_debug, "ewid"}};
    for (const auto& c : cases) {
        // Cleared per case, so the recorded string holds only this case's four calls.
        logRing = LogRing{};
        logThreshold = c.threshold;
        testing::internal::CaptureStderr();
        logError("e");
        logWarn("w");
        logInfo("i");
        logDebug("d");
        std::string err = testing::internal::GetCapturedStderr();
        std::string expected;
        std::string recorded;
        for (const char* p = c.printed; *p; ++p) {
            switch (*p) {
                case 'e': expected += "\033[31merror: e\033[0m\n"; break;
                case 'w': expected += "\033[33mwarn: w\033[0m\n"; break;
                // Info lines open with no colour but still end with the reset code.
                case 'i': expected += "info: i\033[0m\n"; break;
                case 'd': expected += "\033[32mdebug: d\033[0m\n"; break;
            }
        }
        // logRingLine counts from the oldest entry, so joining them gives log order, such as
        // "ewi".
        for (int i = 0; i < logRing.count; ++i) recorded += logRingLine(i);
        EXPECT_EQ(err, expected) << "threshold " << c.threshold;
        EXPECT_EQ(recorded, c.printed) << "threshold " << c.threshold;
    }
}

TEST_F(LogTest, LongMessagesAreCutTo511Characters) {
    logThreshold = LogLevel_info;
    std::string text(600, 'x');
    testing::internal::CaptureStderr();
    logInfo("%s", text.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    // The 600 characters are cut to 511 both on stderr and in the ring.
    EXPECT_EQ(err, "info: " + std::string(511, 'x') + "\033[0m\n");
    ASSERT_EQ(logRing.count, 1);
    EXPECT_EQ(std::string(logRingLine(0)), std::string(511, 'x'));
}

TEST_F(LogTest, RingKeepsTheTenLatestOldestFirst) {
    logThreshold = LogLevel_info;
    testing::internal::CaptureStderr();
    for (int i = 1; i <= 12; ++i) logInfo("message %d", i);
    logInfo("two\nlines");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logRing.count, 10);
    // Thirteen messages in ten slots drop messages 1 to 3 and leave head at 3.
    EXPECT_EQ(logRing.head, 3);
    EXPECT_STREQ(logRingLine(0), "message 4");
    EXPECT_STREQ(logRingLine(8), "message 12");
    // A message with a line break stays one entry.
    EXPECT_STREQ(logRingLine(9), "two\nlines");
    // An index at or past count gives an empty string.
    EXPECT_STREQ(logRingLine(10), "");
}

}  // namespace
}  // namespace vh
