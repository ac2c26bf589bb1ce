/*
 * Tests the text parsers used by data loaders: integers, floats, booleans, ';'-separated enums,
 * comma lists with a converter, one-two-or-four directional values, and the space-separated
 * integer arrays read by _str2IntArr and _str2IntArrPlace. Each case runs under a fresh LogCapture
 * and checks both the returned value and the exact warnings and errors logged, in order. A null
 * value usually means "not given" and returns the default silently. Bad text returns the default
 * with a warning. Overflowing numbers clamp without any warning.
 */
#include "data/parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

using test::LogCapture;

// Log messages as "E:text", "W:text", "I:text", "D:text", in order.
std::vector<std::string> logLines(const LogCapture& log) {
    std::vector<std::string> out;
    // e.level indexes "EWID", so levels are taken as error, warn, info, debug in that order.
    for (const auto& e : log.entries()) out.push_back(std::string(1, "EWID"[e.level]) + ":" + e.text);
    return out;
}

using Lines = std::vector<std::string>;

// A registry lookup as loaders pass it: "a" and "b" exist.
int findLetter(const char* name) {
    // Stands in for a registry lookup: it returns the index for a known name and otherwise warns
    // and returns -1, so list tests can see a failed lookup keep its slot.
    if (strcmp(name, "a") == 0) return 0;
    if (strcmp(name, "b") == 0) return 1;
    logWarn("Cannot find letter %s", name);
    return -1;
}

// Leading blanks are accepted but trailing ones are not, so "5 " warns. An empty string parses to
// 0 with no warning, while a lone space warns. Values past the int range clamp to INT_MAX or
// INT_MIN without a warning.
TEST(ParseTest, Int) {
    struct Case {
        const char* value;
        int want;
        bool warns;
    };
    const int def = 7;
    const Case cases[] = {
        {nullptr, def, false},
        {"12", 12, false},
        {"-3", -3, false},
        {"+4", 4, false},
        {" \t5", 5, false},
        {"", 0, false},
        {"12px", def, true},
        {"5 ", def, true},
        {" ", def, true},
        {"-", def, true},
        {"1.5", def, true},
        {"0x10", def, true},
        {"2147483647", INT_MAX, false},
        {"2147483648", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        {"-2147483649", INT_MIN, false},
        {"99999999999999999999999", INT_MAX, false},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        LogCapture log;
        EXPECT_EQ(parseInt(c.value, def), c.want) << shown;
        Lines want;
        if (c.warns) want.push_back(std::string("W:invalid integer '") + c.value + "'");
        EXPECT_EQ(logLines(log), want) << shown;
    }
}

// Decimal and exponent forms parse. "nan", "inf" and hex floats are rejected with a warning, and
// magnitudes beyond float range clamp to plus or minus FLT_MAX.
TEST(ParseTest, Float) {
    struct Case {
        const char* value;
        float want;
        bool warns;
    };
    const float def = 0.5f;
    const Case cases[] = {
        {nullptr, def, false},
        {"1.25", 1.25f, false},
        {"-0.75", -0.75f, false},
        {"3", 3.0f, false},
        {".5", 0.5f, false},
        {"5.", 5.0f, false},
        {"1e3", 1000.0f, false},
        {"2.5E-1", 0.25f, false},
        {"", 0.0f, false},
        {"1.5f", def, true},
        {".", def, true},
        {"1e", def, true},
        {"nan", def, true},
        {"inf", def, true},
        {"0x1p3", def, true},
        {"1e99", FLT_MAX, false},
        {"-1e99", -FLT_MAX, false},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        LogCapture log;
        EXPECT_EQ(parseFloat(c.value, def), c.want) << shown;
        Lines want;
        if (c.warns) want.push_back(std::string("W:invalid float '") + c.value + "'");
        EXPECT_EQ(logLines(log), want) << shown;
    }
}

// Only exact lowercase "yes" or "true" give true. Null and "" give the default, and any other
// text, including "Yes" or "yes ", gives false.
TEST(ParseTest, BoolNeverWarns) {
    struct Case {
        const char* value;
        bool def;
        bool want;
    };
    const Case cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"", true, true},     {"yes", false, true},
        {"true", false, true}, {"Yes", false, false},   {"TRUE", true, false}, {"1", true, false},
        {"no", true, false},   {"yes ", true, false},
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(parseBool(c.value, c.def), c.want) << (c.value ? c.value : "(none)") << " default " << c.def;
    }
    EXPECT_EQ(logLines(log), Lines{});
}

// The result is the position among non-empty pieces, so in ";a;;b;" "b" is 1. Matching is
// case-sensitive, and "" warns where null does not.
TEST(ParseTest, Enum) {
    struct Case {
        const char* value;
        const char* options;
        int want;
        bool warns;
    };
    const char* kinds = "none;x;y;xy";
    const Case cases[] = {
        {"xy", kinds, 3, false}, {"none", kinds, 0, false}, {"XY", kinds, -1, true},
        {"", kinds, -1, true},   {nullptr, kinds, -1, false}, {"x;y", kinds, -1, true},
        {"b", ";a;;b;", 1, false},  // empty pieces do not count
        {"a", "", -1, true},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        LogCapture log;
        EXPECT_EQ(parseEnum(c.value, c.options, -1), c.want) << shown << " in " << c.options;
        Lines want;
        if (c.warns) want.push_back(std::string("W:unknown enum value ") + c.value + ", expected " + c.options);
        EXPECT_EQ(logLines(log), want) << shown << " in " << c.options;
    }
}

TEST(ParseTest, EnumOptionsAreCutTo511Characters) {
    // The 505 'p' plus ";early" fill exactly 511 characters, so "early" is piece 1 and survives.
    // ";late" falls past the cut and is never matched.
    std::string options = std::string(505, 'p') + ";early;late";
    LogCapture log;
    EXPECT_EQ(parseEnum("early", options.c_str(), -1), 1);
    EXPECT_EQ(parseEnum("late", options.c_str(), -1), -1);
}

// Items are split on commas and trimmed before conversion, and empty items such as those in
// "1,,2," are dropped. An item holding only blanks is kept and passed on as "", which is why "a,
// ,b" asks findLetter for an empty name. Reaching capacity stops reading silently.
TEST(ParseTest, List) {
    struct Case {
        const char* value;
        int capacity;
        ParseConvert convert;
        std::vector<int> want;
        Lines log;
    };
    const Case cases[] = {
        {"1,2,3", 8, parseLeadingInt, {1, 2, 3}, {}},
        {" 4 ,\t5\t, 6px ", 8, parseLeadingInt, {4, 5, 6}, {}},
        {"1,,2,", 8, parseLeadingInt, {1, 2}, {}},
        {"1,2,3", 2, parseLeadingInt, {1, 2}, {}},
        {"", 8, parseLeadingInt, {}, {}},
        {nullptr, 8, parseLeadingInt, {}, {}},
        {"1,2", 0, parseLeadingInt, {}, {}},
        // A misspelt name keeps its place as -1.
        {"a, zz ,b", 8, findLetter, {0, -1, 1}, {"W:Cannot find letter zz"}},
        {"a, ,b", 8, findLetter, {0, -1, 1}, {"W:Cannot find letter "}},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        int out[8];
        // The 99 fill shows whether parseList wrote past the count it returned.
        for (int& o : out) o = 99;
        LogCapture log;
        int n = parseList(c.value, out, c.capacity, c.convert);
        EXPECT_EQ(std::vector<int>(out, out + n), c.want) << shown;
        EXPECT_EQ(out[c.want.size()], 99) << shown << ": written past the items";
        EXPECT_EQ(logLines(log), c.log) << shown;
    }
}

TEST(ParseTest, ListReadsOnlyTheFirst511Characters) {
    std::string value;
    // 300 copies of "1," make 600 characters. Characters 0 to 510 hold a '1' at every even index,
    // 256 in all, so the 257th item is never read.
    for (int i = 0; i < 300; ++i) value += "1,";
    std::vector<int> out(400, 99);
    // Characters 0..510 hold 256 ones.
    EXPECT_EQ(parseList(value.c_str(), out.data(), static_cast<int>(out.size()), parseLeadingInt), 256);
    EXPECT_EQ(out[255], 1);
    EXPECT_EQ(out[256], 99);
}

// One piece fills all four slots; two give left and right from the first and up and down from the
// second; four map one to one. Three or zero pieces warn and fill -1, and null fills -1 silently.
TEST(ParseTest, Directional) {
    struct Case {
        const char* value;
        std::vector<int> want;  // left, right, up, down
        bool warns;
    };
    const Case cases[] = {
        {"7", {7, 7, 7, 7}, false},
        {"a,b", {0, 0, 1, 1}, false},
        {"1,2,3,4", {1, 2, 3, 4}, false},
        {"1,2,3,4,5", {1, 2, 3, 4}, false},  // further pieces are ignored
        {"1,2,3", {-1, -1, -1, -1}, true},
        {"", {-1, -1, -1, -1}, true},
        {nullptr, {-1, -1, -1, -1}, false},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        int out[4] = {99, 99, 99, 99};
        LogCapture log;
        // Text starting at 'a' or above is looked up as a letter name, anything else is read as a
        // leading integer.
        parseDirectional(c.value, out, [](const char* t) { return t[0] >= 'a' ? findLetter(t) : parseLeadingInt(t); });
        EXPECT_EQ(std::vector<int>(out, out + 4), c.want) << shown;
        Lines want;
        if (c.warns) want.push_back(std::string("W:Expected 1, 2, or 4 elements in '") + c.value + "'");
        EXPECT_EQ(logLines(log), want) << shown;
    }
}

// Reads digits up to the first non-digit, gives 0 when there are none or the text is null, and
// clamps to the int range, all without logging.
TEST(ParseTest, LeadingIntNeverWarns) {
    struct Case {
        const char* text;
        int want;
    };
    const Case cases[] = {{"12px", 12}, {"px", 0}, {"-4x", -4}, {" 8", 8}, {"", 0}, {nullptr, 0}, {"99999999999", INT_MAX}};
    LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(parseLeadingInt(c.text), c.want) << (c.text ? c.text : "(none)");
    EXPECT_EQ(logLines(log), Lines{});
}

// Items are blank-separated decimal numbers or single quoted characters, so 'C' is 67 and '\xff'
// is 255. Other characters are skipped with a warning, which turns "-5" into 5. A broken quote
// logs an error and stops, keeping the items read so far. Reported columns count from 0. Reading
// goes past capacity only to count items, stores just the first capacity, and warns with the full
// count.
TEST(ParseTest, Str2IntArr) {
    struct Case {
        const char* value;
        int capacity;
        std::vector<int> want;  // the items returned
        Lines log;
    };
    const Case cases[] = {
        {"65 66 'C'", 8, {65, 66, 67}, {}},
        {"65,66", 8, {65, 66}, {"W:_str2IntArr ignoring invalid character ',' on column 2"}},
        {"'A", 8, {}, {"E:Expected ' on column 2."}},
        {"'", 8, {}, {"E:Unexpected EOL in src on column 1."}},
        {"65 'AB' 66", 8, {65}, {"E:Expected ' on column 5."}},
        {"' '" "'''" "'\xff'", 8, {32, 39, 255}, {}},
        {"-5\t\n7", 8, {5, 7}, {"W:_str2IntArr ignoring invalid character '-' on column 0"}},
        {"1 2 3", 2, {1, 2}, {"W:_str2IntArr source has 3 items, more than capacity of 2."}},
        // Items before a stop still count against the capacity.
        {"1 2 3 'x", 2, {1, 2}, {"E:Expected ' on column 8.", "W:_str2IntArr source has 3 items, more than capacity of 2."}},
        {"99999999999", 8, {INT_MAX}, {}},
        {"", 8, {}, {}},
        {nullptr, 8, {}, {}},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        // One slot more than the largest capacity, so a write past capacity 8 would show as a
        // changed -99.
        int out[9];
        for (int& o : out) o = -99;
        LogCapture log;
        int n = _str2IntArr(c.value, out, c.capacity);
        ASSERT_GE(n, 0) << shown;
        EXPECT_EQ(std::vector<int>(out, out + n), c.want) << shown;
        for (int i = n; i < 9; ++i) EXPECT_EQ(out[i], -99) << shown << ": written past the items at " << i;
        EXPECT_EQ(logLines(log), c.log) << shown;
    }
}

// The i-th integer read is stored at out[places[i]], and indices outside 0 to 127 are skipped. The
// return is the count of integers read. A count that differs from the number of places warns with
// "more than" even when it is fewer, as with "1" or null. Quotes and commas are skipped with a
// warning, so "'7'" reads 7.
TEST(ParseTest, Str2IntArrPlace) {
    struct Case {
        const char* value;
        std::vector<int> places;
        int want;                             // integers read
        std::vector<std::pair<int, int>> set;  // index, value stored
        Lines log;
    };
    const Case cases[] = {
        {"1 2", {65, 66}, 2, {{65, 1}, {66, 2}}, {}},
        {"1 2 3", {65, 66}, 3, {{65, 1}, {66, 2}}, {"W:_str2IntArrPlace source has 3 items, more than length of 2."}},
        {"1", {65, 66}, 1, {{65, 1}}, {"W:_str2IntArrPlace source has 1 items, more than length of 2."}},
        {"1,2", {3, 4}, 2, {{3, 1}, {4, 2}}, {"W:_str2IntArrPlace ignoring ',' on column 1"}},
        {"'7' 8", {3, 4}, 2, {{3, 7}, {4, 8}},
         {"W:_str2IntArrPlace ignoring ''' on column 0", "W:_str2IntArrPlace ignoring ''' on column 2"}},
        {nullptr, {3}, 0, {}, {"W:_str2IntArrPlace source has 0 items, more than length of 1."}},
        // Targets outside the array are skipped.
        {"1 2 3 4", {-1, 128, 100000, 127}, 4, {{127, 4}}, {}},
    };
    for (const auto& c : cases) {
        const char* shown = c.value ? c.value : "(none)";
        int out[128];
        for (int& o : out) o = -99;
        LogCapture log;
        EXPECT_EQ(_str2IntArrPlace(out, 128, c.value, c.places.data(), static_cast<int>(c.places.size())), c.want)
            << shown;
        std::vector<std::pair<int, int>> set;
        // Any slot no longer -99 is reported, so a store at an index not listed in the case also
        // fails.
        for (int i = 0; i < 128; ++i) {
            if (out[i] != -99) set.push_back({i, out[i]});
        }
        EXPECT_EQ(set, c.set) << shown;
        EXPECT_EQ(logLines(log), c.log) << shown;
    }
}

}  // namespace
}  // namespace vh
