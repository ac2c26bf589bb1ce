// The data checker: loads every data file and the map the way the game does,
// headless, and says where each problem stands, as
//
//   file:line: section: key: message
//
// (parts that do not apply are left out). Besides every warning and error
// the game itself gives while loading, it reports what the game passes over
// in silence or only notices later: keys it does not know (with the nearest
// one it does), values it reads as something else than written, values out
// of their range, lines it ignores, pictures that would end the game, names
// the game's code asks for that the data lacks, and map objects that place
// nothing (no type, an unknown one, past the entity store's slots, or cells
// the enemies' navigation grid does not hold).
//
// What a key may hold comes from the game's own description of its data
// (src/data/keys.h), which the loaders read through.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vh {

struct Problem {
    std::string file;  // as the game opens it, "assets/items.ini"
    int line = 0;      // 1-based; 0 when no line says it
    std::string section;
    std::string key;
    std::string message;
};

// "file:line: section: key: message", without the parts that are empty.
std::string problemText(const Problem& p);

// Checks the data below `root` (the directory holding assets/ and
// config.ini). The working directory is changed for the run and changed
// back. SDL's video must be usable (the dummy driver is enough).
//
// Every file is read the way the game reads it, with its limits: only
// regular files, none larger than the game takes, an INI load no longer
// than the game reads; a pipe or a device where a file belongs is
// reported, never waited on.
std::vector<Problem> checkData(const std::string& root);
// The same, handing each problem to `found` as soon as it is certain, in
// the order of the list above. False, with the reason in `why`, when there
// is nothing to check below `root` (no such directory).
bool checkData(const std::string& root, const std::function<void(const Problem&)>& found, std::string* why);

// The reference of every data file (docs/data.md), written from the same
// description the checker and the loaders use.
std::string dataReference();

// --- pieces, shared with the tests --------------------------------------------

// One line of an INI file as the game's reader sees it.
enum IniLineKind : int { IniLine_section, IniLine_property, IniLine_directive, IniLine_ignored };

struct IniLine {
    std::string file;
    int line = 0;
    IniLineKind kind = IniLine_ignored;
    int section = -1;     // the store's section it belongs to (properties, directives), -1 for none
    std::string key;      // property key, directive word, or section name
    std::string value;    // property value or directive argument
    std::string include;  // an include's path as the reader forms it
};

struct IniSectionAt {
    std::string name;  // as written, not cut
    std::string file;
    int line = 0;
};

// An include that leads back to a file that is still being read: the
// include's line and the files from the one it leads back to, round to it
// again ("a.ini", "b.ini", "a.ini").
struct IniCycle {
    std::string file;
    int line = 0;
    std::vector<std::string> chain;
};

// A file with its includes, line by line, in the order the reader reads
// them, within the reader's limits: a file that is no regular file, or is
// larger than kIniMaxFileBytes, is not read; one load reads at most
// kIniMaxLoadFiles files and kIniMaxLoadBytes bytes. An include cycle is
// followed once round, not down to the depth limit.
struct IniText {
    std::vector<IniSectionAt> sections;  // in the store's order
    std::vector<IniLine> lines;
    std::vector<std::string> unreadable;  // files (the top one or included) that could not be read
    std::vector<IniCycle> cycles;
};
IniText iniTextRead(const std::string& path);

// Where the value of `key` in the first section named `section` is written:
// the most recent line of that key in it, or in a section it extends. Null
// when it is nowhere.
const IniLine* iniTextFind(const IniText& text, const std::string& section, const std::string& key);

// The name among `names` nearest to `word`, for "did you mean"; empty when
// none is near enough to be a likely slip.
std::string nearestName(const std::string& word, const std::vector<std::string>& names);

}  // namespace vh
