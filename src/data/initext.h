// A small editor over the text of an INI file, for the settings the game
// writes back: one key of one section changes while every comment, blank
// line, unknown key and the order of everything else stay as they were.
#pragma once

#include <string>

namespace vh {

// Sets `key` of `section` to `value` in the INI text. The first line of the
// section that defines the key gets the new value in place, keeping its
// indentation and any comment after the value; a missing key is added after
// the section's last key (before the blank lines and comments that end it),
// and a missing section is added at the end of the text with the key.
// Section and key names compare without regard to case, as the reader does.
void iniTextSet(std::string& text, const char* section, const char* key, const char* value);

// Writes the text to `path` through a temporary file beside it that is
// flushed to the disk and then renamed over the old file, so that a failed
// write leaves the old file as it was. False (with errno set) on failure.
bool writeFileAtomic(const std::string& path, const std::string& text);

}  // namespace vh
