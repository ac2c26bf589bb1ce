/*
 * Turns INI value text into ints, floats, yes/no flags, enum positions, lists and code point
 * arrays. readInt, readFloat and readDigits do all number reading. parseInt and parseFloat need
 * the whole value to be the number, or they warn and give the default. parseLeadingInt quietly
 * takes whatever number the text starts with. The list readers copy the value into a 512-byte
 * buffer, split it with strtok_r, trim blanks from each piece and hand it to a ParseConvert. For
 * most readers a null value means a missing key: they give the default or nothing, without a
 * warning.
 */
#include "data/parse.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "main/check.h"
#include "main/log.h"

namespace vh {

namespace {

// Longer text is cut without a word, so enum options or list items past the 511th character are
// never seen.
constexpr int kParseCopySize = 512;  // option lists and list values: 511 characters

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits from *p on, saturating at the 32-bit limits, and leaves *p
// after the last digit.
int readDigits(const char*& p, bool negative) {
    long long v = 0;
    for (; isDigit(*p); ++p) {
        if (v <= INT_MAX) v = v * 10 + (*p - '0');  // past the limit only the length matters
    }
    // Example: "2147483648" with a minus sign accumulates 2147483648, is negated to exactly
    // INT_MIN and passes the clamps unchanged.
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Optional blanks and sign, then digits. Returns where the number ends, or
// text itself when there are no digits.
const char* readInt(const char* text, int& out) {
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    out = 0;
    // Returning text rather than p treats leading blanks and a lone sign as unread, so a caller
    // checking for the end sees " -" as junk.
    if (!isDigit(*p)) return text;
    out = readDigits(p, negative);
    return p;
}

// Optional blanks and sign, digits with an optional fraction, an optional
// exponent. Only plain decimal numbers pass: no hexadecimal, infinity or NaN,
// and numbers beyond the float range stop at its largest finite value.
const char* readFloat(const char* text, float& out) {
    const char* p = text;
    while (isBlank(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    for (; isDigit(*p); ++p) ++digits;
    if (*p == '.') {
        ++p;
        for (; isDigit(*p); ++p) ++digits;
    }
    out = 0.0f;
    // Digits are counted across both parts, so ".5" and "5." pass but "." alone does not.
    if (digits == 0) return text;
    // An exponent is taken only when digits follow it, so in "1e" the 'e' is left over and the
    // caller sees junk.
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    // The text from start to p is plain decimal syntax, which strtof reads whole.
    float v = strtof(start, nullptr);
    // strtof gives an infinity on overflow; these two lines turn it into the largest finite float.
    if (v > FLT_MAX) v = FLT_MAX;
    if (v < -FLT_MAX) v = -FLT_MAX;
    out = v;
    return p;
}

// Copies value into a buffer of kParseCopySize, cut to fit.
void copyCut(char (&dst)[kParseCopySize], const char* src) {
    size_t n = strnlen(src, kParseCopySize - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

// An empty value has no digits, so readInt returns the text itself, whose first character is the
// terminator: "" yields 0 without a warning, not def.
int parseInt(const char* value, int def) {
    if (!value) return def;
    int v = 0;
    const char* end = readInt(value, v);
    // Anything after the digits, trailing blanks included, makes the value invalid.
    if (*end != '\0') {
        logWarn("invalid integer '%s'", value);
        return def;
    }
    return v;
}

float parseFloat(const char* value, float def) {
    if (!value) return def;
    float v = 0.0f;
    const char* end = readFloat(value, v);
    if (*end != '\0') {
        logWarn("invalid float '%s'", value);
        return def;
    }
    return v;
}

bool valueIsInt(const char* value) {
    int v = 0;
    // A null value counts as valid, since a missing key keeps its default.
    return !value || *readInt(value, v) == '\0';
}

bool valueIsFloat(const char* value) {
    float v = 0.0f;
    return !value || *readFloat(value, v) == '\0';
}

bool parseBool(const char* value, bool def) {
    if (!value || value[0] == '\0') return def;
    // Case matters, so "Yes" or "TRUE" read as false.
    return strcmp(value, "yes") == 0 || strcmp(value, "true") == 0;
}

int parseEnum(const char* value, const char* options, int def) {
    if (!value) return def;
    if (!options) options = "";
    char copy[kParseCopySize];
    copyCut(copy, options);
    int index = 0;
    char* save = nullptr;
    // strtok_r skips empty pieces, so in "a;;b" the option b is at index 1.
    for (char* piece = strtok_r(copy, ";", &save); piece; piece = strtok_r(nullptr, ";", &save)) {
        if (strcmp(piece, value) == 0) return index;
        index += 1;
    }
    logWarn("unknown enum value %s, expected %s", value, options);
    return def;
}

int parseList(const char* value, int* out, int capacity, ParseConvert convert) {
    if (!value || capacity <= 0) return 0;
    VH_CHECK(out && convert);
    char copy[kParseCopySize];
    copyCut(copy, value);
    int count = 0;
    char* save = nullptr;
    // Empty pieces are dropped too ("a,,b" gives two items), and items beyond capacity are ignored
    // without a warning.
    for (char* piece = strtok_r(copy, ",", &save); piece && count < capacity;
         piece = strtok_r(nullptr, ",", &save)) {
        while (isBlank(*piece)) ++piece;
        size_t n = strlen(piece);
        while (n > 0 && isBlank(piece[n - 1])) piece[--n] = '\0';
        // A piece of only blanks reaches convert as an empty string.
        out[count++] = convert(piece);
    }
    return count;
}

void parseDirectional(const char* value, int out[4], ParseConvert convert) {
    enum { left, right, up, down };
    int items[4] = {-1, -1, -1, -1};
    int n = parseList(value, items, 4, convert);
    // Example: "a, b" gives left = right = a and up = down = b. Three items fall to the default.
    // More than four stop at four in parseList and never warn.
    switch (n) {
        case 1:
            out[left] = out[right] = out[up] = out[down] = items[0];
            break;
        case 2:
            out[left] = out[right] = items[0];
            out[up] = out[down] = items[1];
            break;
        case 4:
            for (int i = 0; i < 4; ++i) out[i] = items[i];
            break;
        default:
            for (int i = 0; i < 4; ++i) out[i] = -1;
            if (value) logWarn("Expected 1, 2, or 4 elements in '%s'", value);
            break;
    }
}

int parseLeadingInt(const char* text) {
    if (!text) return 0;
    int v = 0;
    readInt(text, v);
    return v;
}

// Only unsigned digits and single quoted characters are items; count keeps rising past capacity so
// that the warning reports the full total.
int _str2IntArr(const char* value, int* out, int capacity) {
    if (!value) value = "";
    if (capacity < 0) capacity = 0;
    VH_CHECK(capacity == 0 || out);
    int count = 0;
    auto store = [&](int item) {
        if (count < capacity) out[count] = item;
        count += 1;
    };
    const char* p = value;
    while (*p) {
        int column = static_cast<int>(p - value);
        if (isDigit(*p)) {
            store(readDigits(p, false));
        } else if (*p == '\'') {
            // Both errors stop the scan, but the items stored so far are still counted and
            // returned.
            if (p[1] == '\0') {
                logError("Unexpected EOL in src on column %i.", column + 1);
                break;
            }
            if (p[2] != '\'') {
                logError("Expected ' on column %i.", column + 2);
                break;
            }
            store(static_cast<unsigned char>(p[1]));
            p += 3;
        } else {
            if (!isBlank(*p)) logWarn("_str2IntArr ignoring invalid character '%c' on column %i", *p, column);
            ++p;
        }
    }
    if (count > capacity) {
        logWarn("_str2IntArr source has %i items, more than capacity of %i.", count, capacity);
        return capacity;
    }
    return count;
}

// Item i goes to out[places[i]]. Targets outside out are dropped, and slots of out that get no
// item keep what they held.
int _str2IntArrPlace(int* out, int outSize, const char* value, const int* places, int count) {
    if (!value) value = "";
    VH_CHECK(count <= 0 || places);
    VH_CHECK(outSize <= 0 || out);
    int read = 0;
    const char* p = value;
    while (*p) {
        int column = static_cast<int>(p - value);
        if (isDigit(*p)) {
            int item = readDigits(p, false);
            if (read < count) {
                int target = places[read];
                if (target >= 0 && target < outSize) out[target] = item;
            }
            read += 1;
        } else {
            if (!isBlank(*p)) logWarn("_str2IntArrPlace ignoring '%c' on column %i", *p, column);
            ++p;
        }
    }
    if (read != count) {
        logWarn("_str2IntArrPlace source has %i items, more than length of %i.", read, count);
    }
    return read;
}

int scaleSaturated(int value, int factor) {
    long long product = static_cast<long long>(value) * factor;
    // Example: 200000000 pixels times 16 is 3200000000, which saturates to INT_MAX.
    if (product > INT_MAX) return INT_MAX;
    if (product < INT_MIN) return INT_MIN;
    return static_cast<int>(product);
}

// Example: 150 with 0..100 gives 100 and one warning; a null section or key prints as empty.
int holdInRange(int value, int lo, int hi, const char* section, const char* key) {
    if (value >= lo && value <= hi) return value;
    int held = value < lo ? lo : hi;
    logWarn("%s of %s: %d is out of %d..%d, using %d", key ? key : "", section ? section : "", value, lo, hi, held);
    return held;
}

}  // namespace vh
