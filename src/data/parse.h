// Converters from INI values (the text iniGet returns, nullptr when the key is
// missing) to typed fields. A missing key gives the default silently; a value
// that does not parse warns, quoting it, and gives the default.
#pragma once

namespace vh {

// Text-to-int converters passed to parseList and parseDirectional: registry
// lookups (warning, -1 when not found) or the leading-integer reader.
using ParseConvert = int (*)(const char* text);

int parseInt(const char* value, int def);
float parseFloat(const char* value, float def);
bool parseBool(const char* value, bool def);
// Whether parseInt and parseFloat read the value as written, without a
// warning (blanks, a sign, digits and, for parseFloat, a fraction and an
// exponent; an empty value reads as 0), told quietly.
bool valueIsInt(const char* value);
bool valueIsFloat(const char* value);
// Index of value in the ";"-separated option list, or def (with a warning
// when the value is present but matches none).
int parseEnum(const char* value, const char* options, int def);
// Comma-separated pieces, each converted; returns the number stored.
int parseList(const char* value, int* out, int capacity, ParseConvert convert);
// Four values in the order left, right, up, down from 1, 2 or 4 pieces.
void parseDirectional(const char* value, int out[4], ParseConvert convert);
// The leading decimal integer of text, 0 when there is none; never warns.
int parseLeadingInt(const char* text);

// value * factor, held at the int range instead of overflowing: data may
// write any number where a distance in pixels becomes subpixels.
int scaleSaturated(int value, int factor);

// value held to lo..hi, warning "<key> of <section>: <value> is out of
// <lo>..<hi>, using <held>" when it was outside: numbers that the game adds
// and multiplies stay where no sum of them can overflow.
int holdInRange(int value, int lo, int hi, const char* section, const char* key);

// Bitmap-font lists: code points (numbers and quoted characters) ...
int _str2IntArr(const char* value, int* out, int capacity);
// ... and per-glyph integers stored at out[places[i]] (outSize bounds out).
int _str2IntArrPlace(int* out, int outSize, const char* value, const int* places, int count);

}  // namespace vh
