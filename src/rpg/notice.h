// Short lines on screen for what the player gains or loses: "+1 Plank",
// "Iron Sword forged", "Bag full", "Not enough crowns". The newest is last;
// each fades after a couple of seconds of game frames.
#pragma once

namespace vh {

constexpr int kNoticeSize = 48;    // bytes of one line, the terminator included
constexpr int kNotices = 4;        // lines on screen at once
constexpr int kNoticeFrames = 150; // frames a line stays

struct Notice {
    char text[kNoticeSize];
    int frames;  // frames left; the line is gone at 0
    // A line of noticeGain: what was gained and how many so far.
    char gainName[32];
    int gain;
};

struct Notices {
    Notice lines[kNotices];  // the oldest first
    int count;
};
extern Notices notices;

// A printf-style line. The same text as the newest line only refreshes it,
// so a held key does not fill the screen with copies.
void noticePush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "+n name" (or "-n name" for a loss); while the newest line counts the same
// name the same way, the counts add up: ten crowns picked up in a row read
// "+10 crowns", not ten lines.
void noticeGain(const char* name, int n);
// One frame older: lines whose time is up leave.
void noticeStep();
void noticeReset();

}  // namespace vh
