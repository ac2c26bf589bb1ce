// The saved game: one plain text file in the user's data folder, with the
// previous save kept beside it as a backup.
//
//   varnholde save 1
//   [inventory]
//   crowns 35
//   item WoodSword 1 weapon
//   [quests]
//   quest main_slimes 1 0 slay_slimes 3 7
//   end
//
// The first line names the format's version, every section is one piece of
// the game (the pieces' table says how each is written and read), a line is
// a key followed by words separated by one space, and the last line is
// "end", so that a file cut short is told from a whole one. Names are
// written as the data spells them, with a space, a percent sign and
// anything below a space written as %XX. Everything in the file is treated
// as untrusted: a reader checks every word before the game is touched.
#pragma once

#include <string>
#include <vector>

namespace vh {

constexpr int kSaveVersion = 1;
// Larger files are refused unread: a whole game takes a few kilobytes.
constexpr long long kSaveMaxBytes = 1 << 20;
constexpr int kSaveMessageSize = 160;

// Builds a save's text, one line at a time.
class SaveOut {
public:
    void section(const char* name);
    // Starts a line with its key; words follow.
    SaveOut& key(const char* key);
    SaveOut& name(const char* name);
    SaveOut& number(long long value);
    const std::string& text() const { return text_; }
    // Ends the file: the last line, "end".
    void finish();

private:
    std::string text_;
};

struct SaveLine {
    int number;  // in the file, from 1
    std::vector<std::string> words;  // the key first, names already decoded
};

struct SaveSection {
    std::string name;
    int line;  // of its header
    std::vector<SaveLine> lines;
};

// What went wrong reading a save: one line a player can read, or empty.
struct SaveProblem {
    char message[kSaveMessageSize] = "";
    bool any() const { return message[0] != '\0'; }
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Splits a save's text into its sections; false with the problem when the
// text is not a whole save of a version this game reads.
bool saveParse(const std::string& text, std::vector<SaveSection>* sections, SaveProblem* problem);

// Word i of the line as a whole number from lo to hi; false (and the
// problem says which line) otherwise.
bool saveNumber(const SaveLine& line, size_t i, long long lo, long long hi, long long* out, SaveProblem* problem);
// The line has exactly n words (the key included) or at least n when
// orMore; false with the problem otherwise.
bool saveWords(const SaveLine& line, size_t n, bool orMore, SaveProblem* problem);

// The folder saves go to, ending in '/': set at start from the environment
// (VARNHOLDE_SAVE_DIR), config.ini's saveDirectory, or SDL's folder for the
// user's data, in that order. Empty: the game does not save.
const std::string& saveDirectory();
// Settles the folder at start (the real game only: tests set theirs).
void saveInit();
void saveSetDirectory(const std::string& directory);
std::string savePath();        // save.txt
std::string saveBackupPath();  // save.bak: the save before the last

// Whether a save file (whole or broken) or a backup is there.
bool saveExists();
bool saveBackupExists();
// Whether a save file was there when the folder was set or last written,
// without asking the disk (for a frame's drawing).
bool saveOnDisk();

// Reads and checks a save file without touching the game; the problem says
// in one line what is wrong with a file that cannot be loaded.
bool saveCheckFile(const std::string& path, SaveProblem* problem);

// The game as it is now, as a save's text.
std::string saveText();
// Writes the game: to a temporary file, flushed to the disk, then renamed
// over the save, the save before it kept as the backup. A save that cannot
// be read is never replaced: it is moved aside (save.broken-N.txt) first.
// False, with a warning, when the disk refused.
bool saveWrite();
// A new game, then everything the file keeps; false with the problem and
// nothing started when the file cannot be loaded. Names the data no longer
// has are dropped with a warning.
bool saveLoadFile(const std::string& path, SaveProblem* problem);
// The same from a save's text.
bool saveLoadText(const std::string& text, SaveProblem* problem);

// The save the next entry to the game screen continues from; empty: the
// entry starts a new game. The entry empties it.
extern std::string saveToContinue;

// For tests: called between writing the temporary file and renaming it;
// returning true stops the save there, as if the program had been killed.
extern bool (*saveStopBeforeRename)();

// The game's own saving moments: asked for when a conversation ends, a
// window closes or a quest moves on, and done at the next frame of play at
// least a second after the last save, with no enemy on the hero's heels.
void saveRequest();
// Called once a frame of the game screen; saves when asked and safe.
void saveStep();
// Saves now, whatever the moment (quitting to the menu, closing the window).
void saveNow();

}  // namespace vh
