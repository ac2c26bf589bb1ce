/*
 * Converts recordings between their in-memory form and the line-based text format, and keeps the
 * table that maps action bits to the words used in that text. recordingAppend builds the change
 * list frame by frame, and recordingWrite prints the header comments, one line per change, then
 * the end line. recordingRead parses that text back with strict checks, building into a local
 * Recording and handing it over only when every line passed. recordingHeldAt answers per-frame
 * queries by binary search, which needs frames strictly increasing. textLoad reads a whole file
 * and passes it to a parser, prefixing any error with the path.
 */
#include "recording.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "main/input.h"

namespace vh::replay {

namespace {

// In the game's order of actions.
constexpr const char* kActionNames[Action_count] = {
    "confirm", "back",    "interact", "roll",    "inventory", "attack", "pause", "spare",
    "attack1", "attack2", "attack3",  "console", "left",      "right",  "up",    "down",
};

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF endings read like LF
// ones; an all-blank line gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A whole non-negative decimal number that fits an int.
bool readCount(const std::string& word, int& out) {
    // Nine digits at most keeps v below 10^9, under the int limit, so the loop cannot overflow. A
    // sign fails at its first character, so "-1" is rejected; leading zeros pass, and "007" reads
    // as 7.
    if (word.empty() || word.size() > 9) return false;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool readHash(const std::string& word, uint64_t& out) {
    // Sixteen hex digits fill 64 bits exactly, each one shifted in 4 bits at a time. Example: "1f"
    // gives 1, then 1 << 4 | 15 = 31. Upper-case digits give -1 and fail, so "ABC" is rejected.
    if (word.empty() || word.size() > 16) return false;
    uint64_t v = 0;
    for (char c : word) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

// "key=value" with the key asked for.
bool readField(const std::string& word, const char* key, std::string& value) {
    // Example: key "outcome" with "outcome=play" gives "play"; a bare "outcome=" fails because the
    // value is empty.
    std::string prefix = std::string(key) + "=";
    if (word.compare(0, prefix.size(), prefix) != 0) return false;
    value = word.substr(prefix.size());
    return !value.empty();
}

// Always returns false, so a parser can write `return fail(...)` in one step.
bool fail(std::string& error, int line, const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace

const char* actionName(int action) {
    return action >= 0 && action < Action_count ? kActionNames[action] : nullptr;
}

int actionFind(const std::string& name) {
    for (int a = 0; a < Action_count; ++a) {
        if (name == kActionNames[a]) return a;
    }
    return -1;
}

std::string maskText(ActionMask mask) {
    std::string out;
    for (int a = 0; a < Action_count; ++a) {
        // Walks bits in action order, so the output order follows the table and not the order
        // actions were pressed.
        if (!(mask & (1u << a))) continue;
        if (!out.empty()) out += ' ';
        out += kActionNames[a];
    }
    return out.empty() ? "-" : out;
}

ActionMask recordingHeldAt(const Recording& r, int frame) {
    // Finds the first change after `frame`; the one before it is in force. Example: changes at 0,
    // 2, 4 and 5, frame 3: `after` is the change at 4, so the result is the set from 2. An empty
    // list, or a frame before the first change, gives 0.
    auto after = std::upper_bound(r.changes.begin(), r.changes.end(), frame,
                                  [](int f, const InputChange& c) { return f < c.frame; });
    return after == r.changes.begin() ? 0 : std::prev(after)->held;
}

void recordingAppend(Recording& r, int frame, ActionMask held) {
    ActionMask last = r.changes.empty() ? 0 : r.changes.back().held;
    // The first frame is always written, so every recording opens with its
    // starting set, even an empty one.
    if (r.changes.empty() || held != last) r.changes.push_back({frame, held});
    // After appending frames 0 to 6, frames is 7, which is what the end line needs.
    if (frame + 1 > r.frames) r.frames = frame + 1;
}

std::string recordingWrite(const Recording& r) {
    std::ostringstream out;
    // An empty comment is written as a bare "#"; reading trims it back to "".
    for (const std::string& c : r.comments) out << "#" << (c.empty() ? "" : " ") << c << "\n";
    for (const InputChange& c : r.changes) out << c.frame << " " << maskText(c.held) << "\n";
    // 16 hex digits plus the terminator; zero-padded lower case, matching what readHash accepts.
    char hash[17];
    snprintf(hash, sizeof hash, "%016" PRIx64, r.hash);
    out << "end " << r.frames << " outcome=" << r.outcome << " hash=" << hash << "\n";
    return out.str();
}

bool recordingRead(const std::string& text, Recording& out, std::string& error) {
    // Parsing into a local leaves `out` untouched when any line fails.
    Recording r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool ended = false;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so error numbers match the file.
        lineNo += 1;
        std::string line = trim(raw);
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Only the comments above the first frame are the header.
            if (r.changes.empty()) r.comments.push_back(trim(line.substr(1)));
            continue;
        }
        // After the end line, only blank and comment lines may follow.
        if (ended) return fail(error, lineNo, "text after the end line");
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w[0] == "end") {
            if (w.size() != 4 || !readCount(w[1], r.frames) || !readField(w[2], "outcome", r.outcome)) {
                return fail(error, lineNo, "expected \"end <frames> outcome=<state> hash=<16 hex digits>\"");
            }
            std::string hash;
            if (!readField(w[3], "hash", hash) || !readHash(hash, r.hash)) {
                return fail(error, lineNo, "a hash is 1 to 16 hex digits, lower case");
            }
            // The last change must fall on a frame that was run: "4 left" with "end 4" fails,
            // since frames 0 to 3 ran.
            if (!r.changes.empty() && r.changes.back().frame >= r.frames) {
                return fail(error, lineNo, "the last change lies beyond the frames run");
            }
            ended = true;
            continue;
        }
        InputChange change{0, 0};
        if (!readCount(w[0], change.frame))
            return fail(error, lineNo, "expected a frame number, got \"" + w[0] + "\"");
        // Strictly increasing frames, which recordingHeldAt's search depends on; a repeated frame
        // is rejected too.
        if (!r.changes.empty() && change.frame <= r.changes.back().frame) {
            return fail(error, lineNo, "frame " + w[0] + " does not come after the line before");
        }
        // "-" counts only when alone; in "5 - left" it reaches the loop below and fails as an
        // unknown action.
        if (w.size() == 2 && w[1] == "-") {
            r.changes.push_back(change);
            continue;
        }
        if (w.size() == 1) return fail(error, lineNo, "no actions: write \"-\" for none");
        for (size_t i = 1; i < w.size(); ++i) {
            int a = actionFind(w[i]);
            if (a < 0) return fail(error, lineNo, "unknown action \"" + w[i] + "\"");
            // A repeated name sets the same bit again, so it changes nothing.
            change.held |= 1u << a;
        }
        r.changes.push_back(change);
    }
    if (!ended) return fail(error, lineNo, "no end line");
    out = std::move(r);
    return true;
}

bool textLoad(const std::string& path, const std::function<bool(const std::string&, std::string&)>& read,
              std::string& error) {
    // Binary mode passes the bytes unchanged; trim in the parser deals with carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // A parse error gets the path in front of it; an open failure already names it.
    if (!read(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool recordingLoad(const std::string& path, Recording& out, std::string& error) {
    return textLoad(
        path, [&](const std::string& text, std::string& why) { return recordingRead(text, out, why); }, error);
}

bool recordingSave(const std::string& path, const Recording& r, std::string& error) {
    // Truncation replaces any earlier file; close flushes, so a failed write shows in the stream
    // state checked next.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << recordingWrite(r);
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace vh::replay
