/*
 * Keeps at most four notice lines, the oldest first. When the list is full, append drops the
 * oldest line. noticePush refreshes the newest line when it carries the same text, and noticeGain
 * adds its count into the newest line when that line counts the same name in the same direction.
 * noticeStep ages every line once per frame.
 */
#include "rpg/notice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vh {

Notices notices;

namespace {

Notice* newest() { return notices.count > 0 ? &notices.lines[notices.count - 1] : nullptr; }

Notice& append() {
    if (notices.count == kNotices) {
        memmove(&notices.lines[0], &notices.lines[1], sizeof(Notice) * (kNotices - 1));
        notices.count -= 1;
    }
    Notice& line = notices.lines[notices.count++];
    // The cleared gain is 0, which marks the line as plain text for noticePush and noticeGain.
    line = Notice{};
    line.frames = kNoticeFrames;
    return line;
}

}  // namespace

void noticePush(const char* fmt, ...) {
    char text[kNoticeSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (Notice* last = newest(); last && last->gain == 0 && strcmp(last->text, text) == 0) {
        last->frames = kNoticeFrames;
        return;
    }
    memcpy(append().text, text, sizeof text);
}

void noticeGain(const char* name, int n) {
    if (n == 0 || !name) return;
    Notice* last = newest();
    bool same = last && last->gain != 0 && (last->gain > 0) == (n > 0) && strcmp(last->gainName, name) == 0;
    if (!same) {
        last = &append();
        snprintf(last->gainName, sizeof last->gainName, "%s", name);
    }
    // The sum is taken in long long so it cannot overflow. It is then held to ±999999; for
    // example, 999998 + 5 shows "+999999".
    long long sum = static_cast<long long>(last->gain) + n;
    last->gain = sum > 999999 ? 999999 : sum < -999999 ? -999999 : static_cast<int>(sum);
    last->frames = kNoticeFrames;
    snprintf(last->text, sizeof last->text, "%+d %s", last->gain, last->gainName);
}

void noticeStep() {
    int kept = 0;
    for (int i = 0; i < notices.count; ++i) {
        Notice& line = notices.lines[i];
        line.frames -= 1;
        // Copies surviving lines down in place, keeping their order.
        if (line.frames > 0) notices.lines[kept++] = line;
    }
    notices.count = kept;
}

void noticeReset() { notices = Notices{}; }

}  // namespace vh
