/*
 * Loads a game data directory the way the game does and reports each problem with its file, line,
 * section and key. checkData enters the directory inside a Session, which swaps in a dummy video
 * driver, a software renderer, a log listener and a silenced standard error. A Checker then reads
 * the config and runs each loader step in the game's order. For each step it reads the files' INI
 * text, judges the lines itself, runs the loader with fatal errors turned into exceptions, and
 * places every logged or printed message at the line it concerns. If no loader ended the game, it
 * also checks names looked up later, keys that only matter for some kinds of section,
 * conversations that cannot be left, recipes that take nothing, and the region map. Problems are
 * de-duplicated by their full text and handed to `found` after each step.
 */
#include "check.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "audio/audio.h"
#include "main/dataload.h"
#include "data/fatal.h"
#include "data/ini.h"
#include "data/keys.h"
#include "data/parse.h"
#include "entity/components.h"
#include "entity/entity.h"
#include "entity/prefab.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "maptext.h"
#include "platform/files.h"
#include "rpg/dialog.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "world/region.h"

namespace vh {

// Builds "file:line: section: key: message", leaving out the line when it is 0 or less and the
// section or key when empty. For example {"items.ini", 12, "Sword", "atk", "x"} gives
// "items.ini:12: Sword: atk: x". Checker::add also uses this text as the key that keeps each
// problem to one report.
std::string problemText(const Problem& p) {
    std::string s = p.file;
    if (p.line > 0) s += ":" + std::to_string(p.line);
    s += ": ";
    if (!p.section.empty()) s += p.section + ": ";
    if (!p.key.empty()) s += p.key + ": ";
    return s + p.message;
}

namespace {

namespace fs = std::filesystem;

// The font picture loadBFonts needs. checkStep tries it before that loader runs, so a picture that
// cannot be loaded is reported instead of ending the check.
constexpr const char* kFontAtlas = "assets/images/bfonts.bmp";

// One message of the game, and what was being read when it came.
struct Said {
    std::string text;
    int file;  // DataFileId, -1 when nothing was read
    std::string section;
    std::string key;
    // True whenever dataReading had a section pointer, even an empty one. place only tries the
    // reader's own section and key when this is set.
    bool withSection;
};

// The loaders, in the game's order; one loader may read two files.
struct Step {
    DataFileId file;
    // Null for a file that the previous step's loader reads along with its own; checkStep skips
    // such a step.
    void (*load)();
};
// The order matters: a loader looks names up in the registries filled by the steps before it. The
// first file of each step is the one dataReadingFile is set to while its loader runs.
const Step kSteps[] = {
    {DataFile_sprites, loadSprites},       {DataFile_animations, loadAnimations},
    {DataFile_bfonts, loadBFonts},         {DataFile_music, [] {
                                               // The wait sits inside this step's loader, so
                                               // whatever decoding reports still arrives while this
                                               // step is being listened to and is placed against
                                               // the music file.
                                               loadMusic();
                                               audioWaitDecoded();  // what only decoding finds
                                           }},
    {DataFile_sounds, loadSounds},         {DataFile_particles, loadParticles},
    {DataFile_attacks, loadAttacks},       {DataFile_statusfx, loadStatusEffects},
    {DataFile_itemtypes, loadItemTypes},   {DataFile_items, loadItems},
    {DataFile_loottables, loadLootTables}, {DataFile_recipes, loadRecipes},
    {DataFile_prefabs, prefabsLoad},       {DataFile_villagers, loadVillagers},
    {DataFile_questObjs, loadQuests},      {DataFile_quests, nullptr},
    {DataFile_dlgconvos, loadDialog},      {DataFile_dlgtrigger, nullptr},
};

// Non-null only while runLoader runs a loader and while checkRegion starts a game; at any other
// time listen drops messages.
std::vector<Said>* listening = nullptr;

// The reader's count of what it did not print.
const std::regex kUnsaid(R"(\(\d+ more messages while reading .*\))");

// Log listener installed by Session. It keeps messages up to LogLevel_warn and records the file,
// section and key that dataReading holds at that moment. Null section and key become empty
// strings, and withSection remembers whether a section was set at all.
void listen(int level, const char* message, void*) {
    if (level > LogLevel_warn || !listening) return;
    const DataReading& r = dataReading;
    listening->push_back({message, r.file, r.section ? r.section : "", r.key ? r.key : "", r.section != nullptr});
}

// Standard output (where the INI and map readers print a few of their
// messages) into a file for the time of one step, then its lines. The file
// lives in memory and has no name, so a checker killed meanwhile leaves
// nothing behind.
class StdoutCatch {
public:
    // Flushes first so that earlier buffered output still goes to the real standard output. An
    // anonymous memory file is tried first and a tmpfile is the fallback. If fdopen fails the
    // descriptor is closed. With no file at all, fd 1 is left alone and lines() returns nothing.
    StdoutCatch() {
        fflush(stdout);
        saved_ = dup(1);
        int fd = memfd_create("varnholde_check", MFD_CLOEXEC);
        file_ = fd >= 0 ? fdopen(fd, "w+") : tmpfile();
        if (!file_ && fd >= 0) close(fd);
        if (file_) dup2(fileno(file_), 1);
    }
    // Restores fd 1 before reading, so nothing printed after this call is caught. It then rereads
    // the file from the start, strips trailing CR and LF, and drops empty lines. A line longer
    // than the buffer comes back as several entries. A second call returns an empty vector,
    // because saved_ and file_ are already reset.
    std::vector<std::string> lines() {
        fflush(stdout);
        if (saved_ >= 0) dup2(saved_, 1);
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        std::vector<std::string> out;
        if (!file_) return out;
        rewind(file_);
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, file_)) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!line.empty()) out.push_back(line);
        }
        fclose(file_);
        file_ = nullptr;
        return out;
    }
    // Covers the path where a loader throws something other than DataFatal past the caller:
    // standard output is still put back. After an explicit lines() call this does nothing.
    ~StdoutCatch() { lines(); }

private:
    int saved_ = -1;
    FILE* file_ = nullptr;
};

// rfind starting at position 0 can only match at 0, so this is a plain prefix test.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Splits a ';'-separated list, drops empty pieces and joins the rest with `with`. For example
// "a;;b" joined with ", " gives "a, b", and an empty list gives "".
std::string joined(const char* options, const char* with) {
    std::string out;
    for (const char* p = options; *p;) {
        const char* end = strchr(p, ';');
        std::string piece = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
        if (!piece.empty()) out += (out.empty() ? "" : with) + piece;
        if (!end) break;
        p = end + 1;
    }
    return out;
}

// Splits at commas and trims spaces, tabs and newlines from each piece, dropping blank pieces. For
// example " a , ,b" gives {"a", "b"}, and "" gives an empty vector. Callers count the result, so
// blank items never count against a limit.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(',', start);
        std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t a = piece.find_first_not_of(" \t\n");
        size_t b = piece.find_last_not_of(" \t\n");
        if (a != std::string::npos) out.push_back(piece.substr(a, b - a + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Lists the registry's current names in index order. After a loader has run, this includes entries
// defined later in the same file.
std::vector<std::string> registryNames(const RegistryDesc& r) {
    std::vector<std::string> names;
    for (int i = 0; i < r.count(); ++i) names.push_back(r.nameAt(i));
    return names;
}

// With a null section this gives every key of the file. With a section it gives that section's
// keys plus any key whose description has no section.
std::vector<std::string> keyNames(int file, const char* section) {
    std::vector<std::string> names;
    const DataFileDesc& f = dataFiles[file];
    for (int i = 0; i < f.keyCount; ++i) {
        if (!section || !f.keys[i].section || strcmp(section, f.keys[i].section) == 0) names.push_back(f.keys[i].key);
    }
    return names;
}

// An empty nearest name, meaning nothing is close enough, adds nothing to the message.
std::string didYouMean(const std::string& nearest) {
    return nearest.empty() ? "" : " (did you mean " + nearest + "?)";
}

// What the game makes of a value that it reads without a word, when that
// is not what was written: numbers it reads as something else, yes/no
// texts it reads as no, texts it cuts, list items it drops, numbers out of
// the range that makes sense. The game's own warnings are not repeated
// here: they are reported as it gives them.
std::string valueProblem(const KeyDesc& k, const std::string& value) {
    auto number = [](long long v) { return std::to_string(v); };
    // kAnyLow and kAnyHigh mark an open end, and only the bound that is set is named. For example,
    // with lo 0 and an open top, -3 gives "-3 is less than 0"; with lo 1 and hi 10, 12 gives "12
    // is out of 1..10".
    auto range = [&](long long v) -> std::string {
        if (v >= k.lo && v <= k.hi) return "";
        std::string lo = k.lo == kAnyLow ? "" : number(k.lo);
        std::string hi = k.hi == kAnyHigh ? "" : number(k.hi);
        if (lo.empty()) return number(v) + " is more than " + hi;
        if (hi.empty()) return number(v) + " is less than " + lo;
        return number(v) + " is out of " + lo + ".." + hi;
    };
    // Floats and enums are judged here only for quiet keys, since for the others the game gives
    // its own warning. A held key skips the range check, because the game reports those numbers
    // itself.
    bool quiet = k.flags & KeyFlag_quiet;
    bool held = k.flags & KeyFlag_held;
    switch (k.type) {
        case KeyType_int:
            if (!valueIsInt(value.c_str()) || held) return "";  // the game says so itself
            return range(parseLeadingInt(value.c_str()));
        // A leading-int key is read silently from its leading digits. The message shows what
        // parseLeadingInt makes of text that is not a plain whole number.
        case KeyType_leadingInt:
            if (value.empty()) return "";
            if (!valueIsInt(value.c_str())) {
                return "'" + value + "' is not a whole number; the game reads " + number(parseLeadingInt(value.c_str()));
            }
            return range(parseLeadingInt(value.c_str()));
        case KeyType_float:
        case KeyType_leadingFloat: {
            if (value.empty()) return "";
            if (!valueIsFloat(value.c_str())) {
                if (!quiet) return "";
                char read[32];
                // Shows what strtof takes from the text, printed with %g.
                snprintf(read, sizeof read, "%g", static_cast<double>(strtof(value.c_str(), nullptr)));
                return "'" + value + "' is not a number; the game reads " + read;
            }
            double v = strtod(value.c_str(), nullptr);
            // The range is checked against the key's integer bounds, which are printed with %lld.
            if (held || (v >= k.lo && v <= k.hi)) return "";
            char text[96];
            snprintf(text, sizeof text, "%g is out of %lld..%lld", v, k.lo, k.hi);
            return text;
        }
        case KeyType_bool:
            // The comparison is case-sensitive, so "Yes", "1" or "on" are all reported as reading
            // as no.
            if (value.empty() || value == "yes" || value == "true" || value == "no" || value == "false") return "";
            return "'" + value + "' reads as no: only yes and true say yes";
        case KeyType_enum: {
            if (!quiet) return "";
            // Wrapping both the list and the value in ';' makes only a whole name match. For
            // example, with names "a;bc" and the value "b", the text ";a;bc;" holds no ";b;".
            std::string names = std::string(";") + k.names + ";";
            if (names.find(";" + value + ";") != std::string::npos) return "";
            return "'" + value + "' is not one of " + joined(k.names, ", ") + "; the game uses " + k.def;
        }
        case KeyType_text:
        case KeyType_image:
            // count is the number of characters the game keeps. A text exactly count long passes.
            if (static_cast<int>(value.size()) <= k.count) return "";
            return "the text has " + number(static_cast<long long>(value.size())) + " characters; the game keeps the first " +
                   number(k.count);
        case KeyType_textList: {
            // Only the first piece that is too long is reported.
            for (const std::string& piece : splitList(value)) {
                if (static_cast<int>(piece.size()) > k.count) {
                    return "'" + piece + "' has " + number(static_cast<long long>(piece.size())) +
                           " characters; the game keeps the first " + number(k.count);
                }
            }
            return "";
        }
        case KeyType_nameList:
        case KeyType_directional: {
            // Only the number of names is judged here; whether the names exist is left to the
            // game's lookup messages.
            size_t n = splitList(value).size();
            if (static_cast<int>(n) <= k.count) return "";
            return number(static_cast<long long>(n)) + " names; the game reads the first " + number(k.count);
        }
        // Returns the first problem found, in this order: a piece that is not a whole number, then
        // a piece out of range (unless held), then more numbers than count.
        case KeyType_intList: {
            std::vector<std::string> pieces = splitList(value);
            for (const std::string& piece : pieces) {
                if (!valueIsInt(piece.c_str())) {
                    return "'" + piece + "' is not a whole number; the game reads " + number(parseLeadingInt(piece.c_str()));
                }
                if (!held) {
                    std::string r = range(parseLeadingInt(piece.c_str()));
                    if (!r.empty()) return r;
                }
            }
            if (static_cast<int>(pieces.size()) > k.count) {
                return number(static_cast<long long>(pieces.size())) + " numbers; the game reads the first " +
                       number(k.count);
            }
            return "";
        }
        case KeyType_pair: {
            std::vector<std::string> pieces = splitList(value);
            // Needs exactly two pieces, and both must be whole numbers. For example "16" alone or
            // "16, 16, 1" makes the game keep k.def.
            bool numbers = pieces.size() == 2 && valueIsInt(pieces[0].c_str()) && valueIsInt(pieces[1].c_str());
            if (numbers) return "";
            return std::string("'") + value + "' is not two numbers as in '16, 16'; the game keeps " + k.def;
        }
        default:
            return "";
    }
}

// The picture loads as the game loads it, with its limits, or why not: the
// game's own loader is asked, told to throw instead of ending.
std::string imageProblem(const std::string& path) {
    // The platform open only tells a missing file apart from one that exists; the handle is closed
    // at once. dataFatalThrows is switched on for the load and restored afterwards, whatever it
    // was before. The texture is destroyed right away. An empty result means the picture loads.
    DataFile f = platformOpenDataFile(path.c_str(), 0);
    if (f.file) fclose(f.file);
    if (f.refusal == FileRefusal_missing) return "there is no " + path;
    bool throws = dataFatalThrows;
    dataFatalThrows = true;
    std::string why;
    try {
        SDL_DestroyTexture(loadImage(path.c_str()));
    } catch (const DataFatal&) {
        why = SDL_GetError();
        if (why.empty()) why = path + " is no picture the game reads";
    }
    dataFatalThrows = throws;
    return why;
}

// Runs the whole check. It holds the files' text, which files were skipped, whether a loader ended
// the game, and the problems waiting to be told. Use it once, through run.
class Checker {
public:
    std::function<void(const Problem&)> found;  // told each problem once

    // A tell after every step settles that step's own judgements against the game's messages of
    // the same step. The later checks rely on the registries that all the loaders filled.
    void run() {
        checkConfig();
        tell();
        for (const Step& step : kSteps) {
            checkStep(step);
            tell();
        }
        // The game ended at that loader: what follows it is not blamed.
        if (ended_) return;
        checkLaterNames();
        checkKindKeys();
        checkConversations();
        checkRecipes();
        checkRegion();
        tell();
    }

private:
    // Each data file's text, kept for the whole run. used_ and placeByWords hold pointers into
    // these lines, so an entry must not be reassigned while such pointers are in use.
    std::map<int, IniText> texts_;
    std::set<int> skipped_;  // files whose loader could not run
    bool ended_ = false;     // a loader met data the game cannot start with: the game ends there
    std::set<const IniLine*> used_;  // lines a message was matched to, so the next one goes further
    std::set<std::string> told_;     // every problem once
    // Problems of the step under way: a value the checker judges by itself
    // gives way to the game's own word on the same line and key.
    struct Pending {
        Problem problem;
        // True for a valueProblem result, which tell withholds when the game spoke about the same
        // place.
        bool ownJudgement;
    };
    std::vector<Pending> pending_;

    // The de-duplication happens here, before tell. A repeat is dropped even when the first copy
    // is later withheld.
    void add(const std::string& file, int line, const std::string& section, const std::string& key,
             const std::string& message, bool ownJudgement = false) {
        Problem p{file, line, section, key, message};
        if (!told_.insert(problemText(p)).second) return;
        pending_.push_back({p, ownJudgement});
    }
    // An ownJudgement problem is withheld when the same step also has a game message with the same
    // file, line and key; the section is not compared. pending_ is cleared afterwards, so
    // judgements never meet messages of another step.
    void tell() {
        for (const Pending& p : pending_) {
            bool said = p.ownJudgement && std::any_of(pending_.begin(), pending_.end(), [&](const Pending& q) {
                            return !q.ownJudgement && q.problem.file == p.problem.file &&
                                   q.problem.line == p.problem.line && q.problem.key == p.problem.key;
                        });
            if (!said && found) found(p.problem);
        }
        pending_.clear();
    }
    // Uses the line's own file, which for an included line is the included file, not the file the
    // step reads.
    void addAt(const IniLine& l, const std::string& section, const std::string& key, const std::string& message) {
        add(l.file, l.line, section, key, message);
    }

    // A line before any header, or with an index out of range, gives an empty name. The reference
    // points to a static, so callers may keep it.
    const std::string& sectionName(const IniText& t, const IniLine& l) {
        static const std::string none;
        return l.section >= 0 && l.section < static_cast<int>(t.sections.size()) ? t.sections[size_t(l.section)].name
                                                                                  : none;
    }

    // --- what the file says, line by line ------------------------------------

    void checkLines(int file, const IniText& t) {
        const DataFileDesc& f = dataFiles[file];
        bool fixed = f.entry == nullptr;
        std::map<std::string, int> seen;
        for (size_t s = 0; s < t.sections.size(); ++s) {
            const IniSectionAt& at = t.sections[s];
            // The unnamed section holds the lines before the first header; those are judged per
            // line in checkProperty.
            if (at.name.empty()) continue;
            if (fixed) {
                std::vector<std::string> known;
                for (int i = 0; i < f.keyCount; ++i) {
                    if (f.keys[i].section && std::find(known.begin(), known.end(), f.keys[i].section) == known.end())
                        known.push_back(f.keys[i].section);
                }
                if (std::find(known.begin(), known.end(), at.name) == known.end()) {
                    add(at.file, at.line, at.name, "", "unknown section" + didYouMean(nearestName(at.name, known)));
                }
                continue;
            }
            // The game keeps kNameSize - 1 characters of a name, so longer names are reported with
            // the text they become.
            if (static_cast<int>(at.name.size()) > kNameSize - 1) {
                add(at.file, at.line, at.name, "",
                    "the name has " + std::to_string(at.name.size()) + " characters; the game cuts it to '" +
                        at.name.substr(0, kNameSize - 1) + "'");
            }
            // Duplicates are compared by full name. seen keeps the line of the first section,
            // which the message cites.
            if (seen.count(at.name)) {
                add(at.file, at.line, at.name, "",
                    "a second section of that name: the game makes a second " + std::string(f.entry) +
                        " of it with the keys of the first (line " + std::to_string(seen[at.name]) + ")");
            } else {
                seen[at.name] = at.line;
            }
        }
        for (const IniCycle& c : t.cycles) {
            std::string chain;
            for (const std::string& f : c.chain) chain += (chain.empty() ? "" : " -> ") + f;
            std::string section;
            // The section of a cycle is that of the line at its file and line number; if several
            // lines match, the last one wins, and with no match the section stays empty.
            for (const IniLine& l : t.lines) {
                if (l.file == c.file && l.line == c.line) section = sectionName(t, l);
            }
            add(c.file, c.line, section, "", "include cycle: " + chain);
        }
        for (const IniLine& l : t.lines) {
            const std::string& section = sectionName(t, l);
            if (l.kind == IniLine_ignored) {
                addAt(l, "", "", "the game ignores this line: it is no section header, key = value or @directive");
            } else if (l.kind == IniLine_directive) {
                if (l.key == "include" && l.value.empty()) addAt(l, section, "", "@include names no file");
            } else if (l.kind == IniLine_property) {
                checkProperty(file, l, section);
            }
        }
    }

    void checkProperty(int file, const IniLine& l, const std::string& section) {
        const DataFileDesc& f = dataFiles[file];
        bool fixed = f.entry == nullptr;
        // In entry files, a key before the first header belongs to no entry.
        if (!fixed && section.empty()) {
            addAt(l, "", l.key, "stands before the first section header; the game ignores it");
            return;
        }
        // Fixed files look a key up within its section. Entry files accept any key of the file in
        // any section.
        const KeyDesc* k = dataKeyFind(file, l.key.c_str(), fixed ? section.c_str() : nullptr);
        if (!k) {
            // A key of the file in another section says where it belongs.
            const KeyDesc* elsewhere = fixed ? dataKeyFind(file, l.key.c_str()) : nullptr;
            // An empty section in the description means the top of the file, before any header.
            if (elsewhere && fixed && std::string(elsewhere->section).empty()) {
                addAt(l, section, l.key, "the game reads it only before the first section header");
            } else if (elsewhere) {
                addAt(l, section, l.key, std::string("the game reads it in section ") + elsewhere->section);
            } else {
                // Suggestions come from the current section's keys for fixed files and from all
                // keys otherwise.
                std::vector<std::string> names = keyNames(file, fixed ? section.c_str() : nullptr);
                addAt(l, section, l.key, "unknown key" + didYouMean(nearestName(l.key, names)));
            }
            return;
        }
        std::string problem = valueProblem(*k, l.value);
        // Marked ownJudgement so that tell can let the game's own message on this line win.
        if (!problem.empty()) add(l.file, l.line, section, l.key, problem, true);
    }

    // --- the game's own messages ---------------------------------------------

    // The first line of the files not matched yet that `match` accepts.
    const IniLine* firstLine(const std::vector<int>& files, const std::function<bool(int, const IniLine&)>& match) {
        for (int file : files) {
            auto it = texts_.find(file);
            if (it == texts_.end()) continue;
            for (const IniLine& l : it->second.lines) {
                if (!used_.count(&l) && match(file, l)) {
                    used_.insert(&l);
                    return &l;
                }
            }
        }
        return nullptr;
    }

    // Matches the whole value or any comma-separated piece of it.
    bool valueHolds(const IniLine& l, const std::string& name) {
        if (l.value == name) return true;
        for (const std::string& piece : splitList(l.value)) {
            if (piece == name) return true;
        }
        return false;
    }

    // The registry kind and the name of a lookup warning ("Cannot find
    // item type Stick"), or an empty kind for any other message.
    std::string kindOf(const std::string& message, std::string* name) {
        // The longest matching kind wins. For example, with kinds "item" and "item type", "Cannot
        // find item type Stick" matches both, and the longer one gives kind "item type" with name
        // "Stick".
        const RegistryDesc* best = nullptr;
        for (int i = 0; i < registryDescCount; ++i) {
            const RegistryDesc& r = registryDescs[i];
            if (startsWith(message, std::string("Cannot find ") + r.kind + " ") &&
                (!best || strlen(r.kind) > strlen(best->kind)))
                best = &r;
        }
        if (!best) return "";
        *name = message.substr(strlen("Cannot find ") + strlen(best->kind) + 1);
        return best->kind;
    }

    // Names a registry lacks: a hint at the name that was meant, or at
    // where the name stands.
    std::string nameHint(const std::string& message) {
        std::string name;
        std::string kind = kindOf(message, &name);
        if (kind.empty()) return "";
        std::vector<std::string> names = registryNames(*registryDesc(kind.c_str()));
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return " (it is defined later; only " + kind + "s read before can be named here)";
        }
        return didYouMean(nearestName(name, names));
    }

    // Where a message of the game stands: what was read when it came, or
    // the line its words point at, or at least the file.
    // The file of the registry could not be read at all, as it has been
    // told: that none of its names is found follows from that alone.
    bool unread(int file) {
        auto it = texts_.find(file);
        if (it == texts_.end()) return false;
        const std::vector<std::string>& u = it->second.unreadable;
        return std::find(u.begin(), u.end(), dataFiles[file].path) != u.end();
    }
    bool namesUnreadFile(const std::string& message) {
        std::string name;
        std::string kind = kindOf(message, &name);
        return !kind.empty() && unread(registryDesc(kind.c_str())->file);
    }

    void place(const Said& s, const std::vector<int>& files) {
        if (namesUnreadFile(s.text)) return;
        std::string message = s.text + nameHint(s.text);
        bool ours = std::find(files.begin(), files.end(), s.file) != files.end();
        if (ours && s.withSection) {
            const IniText& t = texts_[s.file];
            const IniLine* l = s.key.empty() ? nullptr : iniTextFind(t, s.section, s.key);
            if (l) {
                addAt(*l, s.section, s.key, message);
                return;
            }
            for (const IniSectionAt& at : t.sections) {
                // The game keeps names shortened to kNameSize - 1 characters, so the headers are
                // compared in that form.
                if (at.name.substr(0, kNameSize - 1) == s.section) {
                    add(at.file, at.line, s.section, s.key, message);
                    return;
                }
            }
        }
        if (placeByWords(s.text, message, files)) return;
        add(dataFiles[files.front()].path, 0, "", "", message);
    }

    bool placeByWords(const std::string& text, const std::string& message, const std::vector<int>& files) {
        // Finds which file's line vector holds the line by its address, so the right IniText gives
        // the section name.
        auto lineSection = [&](const IniLine& l) -> std::string {
            for (int file : files) {
                auto it = texts_.find(file);
                if (it != texts_.end() && !it->second.lines.empty() && &l >= &it->second.lines.front() &&
                    &l <= &it->second.lines.back())
                    return sectionName(it->second, l);
            }
            return "";
        };
        auto at = [&](const IniLine* l, const std::string& key) {
            if (!l) return false;
            addAt(*l, lineSection(*l), key, message);
            return true;
        };
        std::string name;
        std::string kind = kindOf(text, &name);
        // For a lookup warning: the first unused property whose key holds names of that kind and
        // whose value holds the name.
        if (!kind.empty()) {
            const IniLine* l = firstLine(files, [&](int file, const IniLine& l) {
                if (l.kind != IniLine_property) return false;
                const KeyDesc* k = dataKeyFind(file, l.key.c_str());
                return k && k->names && kind == k->names && valueHolds(l, name);
            });
            return l && at(l, l->key);
        }
        // "<key> of <section>: ..." from the numbers held to their range.
        if (size_t of = text.find(" of "); of != std::string::npos && text.find(": ") != std::string::npos) {
            std::string key = text.substr(0, of);
            std::string section = text.substr(of + 4, text.find(": ", of) - of - 4);
            for (int file : files) {
                if (const IniLine* l = iniTextFind(texts_[file], section, key)) {
                    addAt(*l, section, key, message);
                    return true;
                }
            }
        }
        // A value quoted in the message.
        size_t q1 = text.find('\'');
        size_t q2 = text.rfind('\'');
        // Takes the text between the first and the last quote. Messages starting with _str2 are
        // left to the codepoints case further down.
        if (q1 != std::string::npos && q2 > q1 && !startsWith(text, "_str2")) {
            std::string quoted = text.substr(q1 + 1, q2 - q1 - 1);
            // Such a message names a section that an @extend asked for, so the directive line is
            // the place.
            if (startsWith(text, "no such section")) {
                return at(firstLine(files,
                                    [&](int, const IniLine& l) {
                                        return l.kind == IniLine_directive && l.key == "extend" && l.value == quoted;
                                    }),
                          "");
            }
            const IniLine* l =
                firstLine(files, [&](int, const IniLine& l) { return l.kind == IniLine_property && l.value == quoted; });
            if (l) return at(l, l->key);
        }
        if (startsWith(text, "unknown enum value ")) {
            // If ", expected" is missing, find gives npos and the whole rest of the text is taken
            // as the value.
            std::string value = text.substr(strlen("unknown enum value "), text.find(", expected") - strlen("unknown enum value "));
            const IniLine* l =
                firstLine(files, [&](int, const IniLine& l) { return l.kind == IniLine_property && l.value == value; });
            if (l) return at(l, l->key);
        }
        if (startsWith(text, "unknown ini directive ")) {
            std::string word = text.substr(strlen("unknown ini directive "));
            return at(firstLine(files, [&](int, const IniLine& l) { return l.kind == IniLine_directive && l.key == word; }),
                      "");
        }
        // Placed at the section's header under the key "source", since no line exists for a key
        // that is missing.
        if (startsWith(text, "Missing source for ")) {
            std::string section = text.substr(strlen("Missing source for "));
            for (int file : files) {
                for (const IniSectionAt& s : texts_[file].sections) {
                    if (s.name == section) {
                        add(s.file, s.line, section, "source", message);
                        return true;
                    }
                }
            }
        }
        if (startsWith(text, "_str2IntArr")) {
            return at(firstLine(files, [&](int, const IniLine& l) { return l.kind == IniLine_property && l.key == "codepoints"; }),
                      "codepoints");
        }
        // The reader about a file it could not read: the include that named
        // it. An include that names nothing has been reported as such, and
        // what the reader makes of it adds nothing.
        for (int file : files) {
            for (const IniLine& l : texts_[file].lines) {
                if (l.kind != IniLine_directive || l.key != "include") continue;
                // An @include without a file was reported by checkLines already; returning true
                // here swallows the reader's own message about it.
                if (l.value.empty() && startsWith(text, "@include")) return true;
                if (text.find("\"" + l.include + "\"") != std::string::npos ||
                    startsWith(text, "(" + l.include + " ") ||
                    (startsWith(text, "(included from ") && text.find(l.file + ")") != std::string::npos &&
                     std::find(texts_[file].unreadable.begin(), texts_[file].unreadable.end(), l.include) !=
                         texts_[file].unreadable.end())) {
                    if (!l.value.empty()) addAt(l, sectionName(texts_[file], l), "", message);
                    return true;
                }
            }
        }
        return false;
    }

    // --- the steps -------------------------------------------------------------

    void checkConfig() {
        std::error_code ignored;
        // A missing config file is no problem. fs::exists reports errors through the error code
        // instead of throwing.
        if (!fs::exists(dataFiles[DataFile_config].path, ignored)) return;  // optional
        texts_[DataFile_config] = iniTextRead(dataFiles[DataFile_config].path);
        checkLines(DataFile_config, texts_[DataFile_config]);
    }

    // The pictures the sprites name: one that cannot be loaded would end
    // the game, so it is reported here and a stand-in takes its place.
    void checkImages(const IniText& t) {
        std::set<std::string> done;
        for (const IniLine& l : t.lines) {
            if (l.kind != IniLine_property || l.key != "image") continue;
            std::string name = l.value.substr(0, kSpriteImageNameSize - 1);
            if (done.count(name)) continue;
            done.insert(name);
            std::string why = imageProblem("assets/images/" + name);
            if (why.empty()) continue;
            addAt(l, sectionName(t, l), "image", why + "; the game ends when it loads this sprite");
            if (spriteImages.count >= kMaxSpriteImages) continue;
            SpriteImage& standIn = spriteImages.entries[spriteImages.count++];
            textCopy(standIn.name, name.c_str());
            standIn.texture = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        }
    }

    // The step's file list is built before the early return. The quests and dialog loaders also
    // read a second file, which gets its text read and its lines checked here too.
    void checkStep(const Step& step) {
        std::vector<int> files{step.file};
        if (step.load == loadQuests) files.push_back(DataFile_quests);
        if (step.load == loadDialog) files.push_back(DataFile_dlgtrigger);
        // After a loader has ended the game, no later step runs, and that includes reading and
        // checking its lines.
        if (!step.load || ended_) return;
        for (int file : files) {
            texts_[file] = iniTextRead(dataFiles[file].path);
            checkLines(file, texts_[file]);
        }
        if (step.file == DataFile_sprites) checkImages(texts_[step.file]);
        // A font picture that cannot be loaded skips the font loader, but does not set ended_: the
        // steps after it still run.
        if (step.file == DataFile_bfonts) {
            std::string why = imageProblem(kFontAtlas);
            if (!why.empty()) {
                add(kFontAtlas, 0, "", "", why + "; the game ends when it loads the fonts, so they are not checked");
                skipped_.insert(DataFile_bfonts);
                return;
            }
        }
        runLoader(step.load, files);
    }

    // Runs one loader with the log listened to and standard output caught, then places what was
    // said. If the loader threw DataFatal, the step's files are marked skipped and ended_ is set.
    void runLoader(void (*load)(), const std::vector<int>& files) {
        std::vector<Said> said;
        listening = &said;
        // Sets the reading place to the step's first file, so messages logged before any section
        // is read still carry that file.
        dataReadingFile(files.front());
        // Data the game cannot start without ends it at once; here the
        // loader throws instead, so its reason is told like any other and
        // the checker goes on with the files that do not need this one.
        bool fatal = false;
        {
            StdoutCatch out;
            bool throws = dataFatalThrows;
            dataFatalThrows = true;
            try {
                load();
            } catch (const DataFatal&) {
                fatal = true;
                iniClear();  // the loader left its file in the store
            }
            dataFatalThrows = throws;
            // Printed lines carry file -1, so place never uses the reading place for them.
            for (const std::string& line : out.lines()) said.push_back({line, -1, "", "", false});
        }
        if (fatal) {
            skipped_.insert(files.begin(), files.end());
            ended_ = true;
        }
        listening = nullptr;
        dataReadingFile(-1);
        // Cleared before placing, so the lines left over from the previous step can be matched
        // again.
        used_.clear();
        // The reader goes round an include cycle until its depth runs out;
        // the cycle is told by its name, not by the depth it overflowed.
        bool cycle = false;
        for (int file : files) cycle = cycle || !texts_[file].cycles.empty();
        // An "(included from" line is dropped only when it comes right after a dropped message,
        // since it belongs to that message.
        bool dropped = false;
        for (const Said& s : said) {
            // Going round, it also fills the store and says more than it
            // prints.
            if (cycle && (startsWith(s.text, "include depth exceeded at ") ||
                          (dropped && startsWith(s.text, "(included from ")) || s.text == "Error: too many properties" ||
                          s.text == "Error: too many sections" || std::regex_match(s.text, kUnsaid))) {
                dropped = true;
                continue;
            }
            dropped = false;
            place(s, files);
        }
    }

    // Names the game looks up later than loading: those of its code, and
    // the station names of recipes, which nothing looks up at all.
    void checkLaterNames() {
        for (int i = 0; i < codeNameCount; ++i) {
            const CodeName& c = codeNames[i];
            const RegistryDesc* r = registryDesc(c.kind);
            if (!r || skipped_.count(r->file) || unread(r->file)) continue;
            std::vector<std::string> names = registryNames(*r);
            if (std::find(names.begin(), names.end(), c.name) != names.end()) continue;
            add(dataFiles[r->file].path, 0, c.name, "",
                std::string("Cannot find ") + c.kind + " " + c.name + didYouMean(nearestName(c.name, names)) +
                    ", which the game asks for: " + c.use);
        }
        for (int file = 0; file < DataFile_count; ++file) {
            auto it = texts_.find(file);
            if (it == texts_.end()) continue;
            for (const IniLine& l : it->second.lines) {
                if (l.kind != IniLine_property || l.value.empty()) continue;
                const KeyDesc* k = dataKeyFind(file, l.key.c_str());
                if (!k || k->type != KeyType_text || !k->names) continue;
                const RegistryDesc* r = registryDesc(k->names);
                if (unread(r->file)) continue;
                std::vector<std::string> names = registryNames(*r);
                if (std::find(names.begin(), names.end(), l.value) != names.end()) continue;
                addAt(l, sectionName(it->second, l), l.key,
                      "names no " + std::string(k->names) + didYouMean(nearestName(l.value, names)));
            }
        }
    }

    // --- what the data means to a player ------------------------------------------

    // The header of the first section of that name in the file's text, or
    // nullptr.
    const IniSectionAt* sectionAt(int file, const std::string& name) {
        for (const IniSectionAt& at : texts_[file].sections) {
            if (at.name.substr(0, kNameSize - 1) == name) return &at;
        }
        return nullptr;
    }

    // Splits the ';'-separated names and picks the value's index. For example "weapon;armor" with
    // 1 gives "armor", and an index out of range gives "?".
    std::string enumName(const char* names, int value) {
        std::vector<std::string> all;
        for (const char* p = names;;) {
            const char* end = strchr(p, ';');
            all.push_back(end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p));
            if (!end) break;
            p = end + 1;
        }
        return value >= 0 && value < static_cast<int>(all.size()) ? all[size_t(value)] : "?";
    }

    // Keys the game reads, or acts on, only in some sections of their file:
    // those of one item category (the item loader reads no others), of one
    // objective kind (likewise), or of prefabs that have what the key tunes
    // (an entity gets the part the key is copied into only then). Written
    // anywhere else they change nothing.
    void checkKindKeys() {
        struct Rule {
            int file;
            std::vector<std::string> keys;
            const char* only;  // what the key needs, in words
            std::function<bool(const std::string& section)> holds;
        };
        // An item that is not found, or whose type index is out of range, fails every category
        // test, so its category keys are reported.
        auto itemIs = [](int category) {
            return [category](const std::string& section) {
                int i = _itemFind(section.c_str());
                int type = i >= 0 ? items.entries[i].type : -1;
                return type >= 0 && type < itemTypes.count && itemTypes.entries[type].category == category;
            };
        };
        // A section that names no loaded objective passes, so nothing is said of it here.
        auto objectiveIs = [](int kind) {
            return [kind](const std::string& section) {
                for (int i = 0; i < questObjectives.count; ++i) {
                    if (section == questObjectives.entries[i].name) return questObjectives.entries[i].kind == kind;
                }
                return true;
            };
        };
        // A section that names no loaded prefab passes as well.
        auto prefab = [](const std::function<bool(const Prefab&)>& test) {
            return [test](const std::string& section) {
                int i = prefabFind(section.c_str());
                return i < 0 || test(prefabs.entries[i]);
            };
        };
        // A key the section writes itself or gets from the one it extends:
        // with a name that names nothing, that has been told already.
        auto writes = [this](int file, const char* key) {
            return [this, file, key](const std::string& section) {
                const IniLine* l = iniTextFind(texts_[file], section, key);
                return l && !l->value.empty();
            };
        };
        const Rule rules[] = {
            {DataFile_items, {"atk", "skill1", "skill2", "skill3"}, "a weapon item", itemIs(ItemCategory_weapon)},
            {DataFile_items, {"def", "equip", "lck"}, "an armor item", itemIs(ItemCategory_armor)},
            {DataFile_items, {"hp"}, "a food item", itemIs(ItemCategory_food)},
            {DataFile_items, {"effect"}, "a potion item", itemIs(ItemCategory_potion)},
            {DataFile_questObjs, {"npc"}, "a talk objective", objectiveIs(ObjectiveKind_talk)},
            {DataFile_questObjs, {"item"}, "a collect objective", objectiveIs(ObjectiveKind_collect)},
            {DataFile_questObjs, {"recipe"}, "a craft objective", objectiveIs(ObjectiveKind_craft)},
            {DataFile_prefabs, {"item", "collectGold"}, "a prefab with collectible = yes",
             prefab([](const Prefab& p) { return p.collectible; })},
            {DataFile_prefabs, {"alertRadius", "pathfinding", "fleeBelow", "keepDistance", "armor"}, "a prefab with controller = enemy",
             prefab([](const Prefab& p) { return p.controller == Controller_enemy; })},
            {DataFile_prefabs, {"breakHits"}, "a prefab with breakable = yes",
             prefab([](const Prefab& p) { return p.breakable; })},
            {DataFile_prefabs, {"harvestedSprite"}, "a prefab with interaction = harvest",
             prefab([](const Prefab& p) { return p.interaction == InteractionKind_harvest; })},
            {DataFile_prefabs, {"faction", "hp", "atk", "def", "defaultAttack", "moveSpeed"},
             "a prefab with actor = yes", prefab([](const Prefab& p) { return p.actor; })},
            {DataFile_prefabs, {"radius", "weight", "pushable"}, "a prefab with solid = yes",
             prefab([](const Prefab& p) { return p.solid; })},
            // An item that drops gets the item's icon as its sprite from the
            // game's code.
            {DataFile_prefabs, {"spritex", "spritey", "spritez", "spriteBob", "bobDuration"}, "a prefab with a sprite",
             [writes](const std::string& section) {
                 // item_drop passes without writing a sprite.
                 return section == "item_drop" || writes(DataFile_prefabs, "sprite")(section);
             }},
            {DataFile_prefabs, {"animWalk", "animAttack", "animHurt", "animRoll", "animAlert", "animStand"},
             "a prefab with animIdle", writes(DataFile_prefabs, "animIdle")},
            {DataFile_prefabs, {"invqty"}, "a prefab with invitems", writes(DataFile_prefabs, "invitems")},
        };
        // What a section is, in the words of the message.
        auto kindOfSection = [&](int file, const std::string& section) -> std::string {
            if (file == DataFile_items) {
                int i = _itemFind(section.c_str());
                int type = i >= 0 ? items.entries[i].type : -1;
                if (type < 0 || type >= itemTypes.count) return "an item without a type";
                std::string category = enumName(kItemCategoryNames, itemTypes.entries[type].category);
                return std::string(strchr("aeiou", category[0]) ? "an " : "a ") + category + " item";
            }
            if (file == DataFile_questObjs) {
                for (int i = 0; i < questObjectives.count; ++i) {
                    if (section == questObjectives.entries[i].name) {
                        return "a " + enumName(kObjectiveKindNames, questObjectives.entries[i].kind) + " objective";
                    }
                }
            }
            return "this prefab";
        };
        for (int file : {DataFile_items, DataFile_questObjs, DataFile_prefabs}) {
            // Files that were skipped or never read are not judged, since their registries may be
            // empty or partly filled.
            if (skipped_.count(file) || !texts_.count(file)) continue;
            const IniText& t = texts_[file];
            for (const IniLine& l : t.lines) {
                if (l.kind != IniLine_property) continue;
                const std::string& section = sectionName(t, l);
                if (section.empty()) continue;
                // Only the first section of a name is an entry of its own.
                const IniSectionAt* first = sectionAt(file, section.substr(0, kNameSize - 1));
                if (!first || &t.sections[size_t(l.section)] != first) continue;
                for (const Rule& r : rules) {
                    if (r.file != file || std::find(r.keys.begin(), r.keys.end(), l.key) == r.keys.end()) continue;
                    // Registries hold the shortened name, so the rule tests that form.
                    std::string name = section.substr(0, kNameSize - 1);
                    if (r.holds(name)) continue;
                    addAt(l, section, l.key,
                          "means nothing in " + kindOfSection(file, name) + ": the game reads it only in " + r.only);
                }
            }
        }
    }

    // Every conversation can be left. A line leads on to its nexts (one per
    // choice, or the first without choices) and the talk ends where a next
    // names no line or the demo ends. A choice whose line costs crowns is
    // refused to a player without them, so a way out through such lines is
    // a way out only for a player with crowns.
    void checkConversations() {
        if (skipped_.count(DataFile_dlgconvos)) return;
        const int n = convos.count;
        auto lineAt = [&](int i) -> const ConvoLine& { return convos.entries[i]; };
        struct Way {
            int to;     // -1: out of the conversation
            bool paid;  // refused without crowns
        };
        // An endDemo line has a single way out. Otherwise the number of ways is choiceCount capped
        // at kConvoNexts, or 1 (next[0]) without choices. A next out of 0..n-1 counts as leaving.
        // Only a choice into a line with crowns < 0 is paid.
        auto waysOf = [&](int i) {
            std::vector<Way> ways;
            const ConvoLine& line = lineAt(i);
            if (line.endDemo) return std::vector<Way>{{-1, false}};
            int count = line.choiceCount > 0 ? std::min(line.choiceCount, kConvoNexts) : 1;
            for (int c = 0; c < count; ++c) {
                int to = line.next[c] >= 0 && line.next[c] < n ? line.next[c] : -1;
                bool paid = line.choiceCount > 0 && to >= 0 && lineAt(to).crowns < 0;
                ways.push_back({to, paid});
            }
            return ways;
        };
        // Lines from which the talk can end: freely, and at all.
        auto leaving = [&](bool withCrowns) {
            std::vector<bool> can(size_t(n), false);
            for (bool changed = true; changed;) {
                changed = false;
                for (int i = 0; i < n; ++i) {
                    if (can[size_t(i)]) continue;
                    for (const Way& w : waysOf(i)) {
                        if (w.paid && !withCrowns) continue;
                        if (w.to < 0 || can[size_t(w.to)]) {
                            can[size_t(i)] = changed = true;
                            break;
                        }
                    }
                }
            }
            return can;
        };
        std::vector<bool> free = leaving(false);
        std::vector<bool> paid = leaving(true);
        // 0: can be left freely; 1: only by paying crowns; 2: cannot be left at all.
        auto state = [&](int i) { return free[size_t(i)] ? 0 : paid[size_t(i)] ? 1 : 2; };
        // The lines a player can reach, and where each is first entered
        // from a line of another state (or from a trigger).
        std::vector<bool> reached(size_t(n), false);
        std::vector<int> doors;
        std::vector<int> queue;
        // Only triggers with an npc and an entry in range start the search. An entry that is not
        // in state 0 is a door already.
        for (int t = 0; t < dialogTriggers.count; ++t) {
            const DialogTrigger& trigger = dialogTriggers.entries[t];
            int e = trigger.entry;
            if (trigger.npc < 0 || e < 0 || e >= n || reached[size_t(e)]) continue;
            reached[size_t(e)] = true;
            queue.push_back(e);
            if (state(e) != 0) doors.push_back(e);
        }
        for (size_t q = 0; q < queue.size(); ++q) {
            int i = queue[q];
            for (const Way& w : waysOf(i)) {
                if (w.to < 0) continue;
                // The search follows paid ways as well, so every reachable line counts. A door is
                // a line of state 1 or 2 reached from a line of another state.
                bool door = state(w.to) != state(i) && state(w.to) != 0;
                if (door && std::find(doors.begin(), doors.end(), w.to) == doors.end()) doors.push_back(w.to);
                if (reached[size_t(w.to)]) continue;
                reached[size_t(w.to)] = true;
                queue.push_back(w.to);
            }
        }
        // Sorted so that reports come in line-index order, not in the order the search found them.
        std::sort(doors.begin(), doors.end());
        for (int d : doors) {
            // One round it goes, from here: the first way that stays in.
            std::vector<int> path{d};
            for (;;) {
                int next = -1;
                for (const Way& w : waysOf(path.back())) {
                    // From a state-2 door the walk follows any way into a line that cannot be left
                    // at all. From a state-1 door it follows unpaid ways into lines that cannot be
                    // left freely.
                    if (w.to >= 0 && !(state(d) == 2 ? paid[size_t(w.to)] : free[size_t(w.to)]) &&
                        (state(d) == 2 || !w.paid)) {
                        next = w.to;
                        break;
                    }
                }
                if (next < 0) break;
                bool again = std::find(path.begin(), path.end(), next) != path.end();
                path.push_back(next);
                if (again) break;
            }
            std::string round;
            // The round starts at the first occurrence of the line that ended the walk. If the
            // walk stops without repeating, the round is that last line alone.
            size_t from = std::find(path.begin(), path.end(), path.back()) - path.begin();
            for (size_t k = from; k < path.size(); ++k) round += (k > from ? " -> " : "") + std::string(lineAt(path[k]).name);
            std::string name = lineAt(d).name;
            const IniSectionAt* at = sectionAt(DataFile_dlgconvos, name);
            std::string message =
                state(d) == 2 ? "the conversation cannot be left from here: it goes round " + round
                              : "the conversation can be left from here only by paying crowns: without them it goes "
                                "round " + round;
            add(at ? at->file : dataFiles[DataFile_dlgconvos].path, at ? at->line : 0, name, "", message);
        }
    }

    // A recipe takes something for what it makes.
    void checkRecipes() {
        if (skipped_.count(DataFile_recipes)) return;
        const IniText& t = texts_[DataFile_recipes];
        for (int r = 0; r < recipes.count; ++r) {
            const Recipe& recipe = recipes.entries[r];
            const Item* output = itemGet(recipe.output);
            if (!output || recipe.upgrade != -1) continue;
            bool takes = false;
            for (int i = 0; i < recipe.inputCount && i < kRecipeInputs; ++i) takes = takes || recipe.inputQty[i] > 0;
            if (takes) continue;
            const IniLine* l = iniTextFind(t, recipe.name, recipe.inputCount > 0 ? "quantity" : "inputs");
            const IniSectionAt* at = sectionAt(DataFile_recipes, recipe.name);
            std::string what = std::string("makes ") + output->id + " from nothing: ";
            if (l && recipe.inputCount > 0) {
                addAt(*l, recipe.name, "quantity", what + "no input's quantity is above 0");
            } else {
                add(at ? at->file : dataFiles[DataFile_recipes].path, l ? l->line : at ? at->line : 0, recipe.name,
                    l ? "inputs" : "", what + "it takes no inputs");
            }
        }
    }

    // --- the region --------------------------------------------------------------

    std::string objectName(const MapObjectAt& o) {
        char text[96];
        snprintf(text, sizeof text, "object %d at (%g, %g)", o.id, o.x, o.y);
        return text;
    }

    // Checks the region's INI, the tile set its mode draws and the map. It then starts a game as
    // Play does and places the messages of that start on the map's objects, layers or lines. If
    // the map loads, it goes on to judge the objects and the grid size.
    void checkRegion() {
        const char* iniPath = dataFiles[DataFile_region].path;
        const char* mapPath = dataFiles[DataFile_mapObjects].path;
        IniText& t = texts_[DataFile_region];
        t = iniTextRead(iniPath);
        checkLines(DataFile_region, t);
        // The mode as the game will read it, to know the tile set it draws.
        const IniLine* modeLine = iniTextFind(t, "", "mode");
        int mode = 1;
        // Only a whole-number mode is taken; anything else leaves the default 1, as the messages
        // below say.
        if (modeLine && valueIsInt(modeLine->value.c_str())) mode = parseLeadingInt(modeLine->value.c_str());
        if (!t.unreadable.empty()) {
            add(iniPath, 0, "", "", "cannot be read, so the map is read in mode 1");
        } else if (!modeLine) {
            add(iniPath, 0, "", "mode", "missing before the first section header, so the map is read in mode 1");
        }
        const char* tileset = regionTilesetPath(mode);
        // Some modes draw no tile set, and then there is no picture to check.
        if (tileset) {
            std::string why = imageProblem(tileset);
            if (!why.empty()) {
                add(modeLine ? modeLine->file : iniPath, modeLine ? modeLine->line : 0, "", "mode",
                    "mode " + std::to_string(mode) + " draws " + tileset + ", and " + why +
                        "; the game ends when a game starts, so the map is not checked");
                return;
            }
        }

        MapText map = mapTextRead(mapPath);
        // What the game makes of it, from a game started as Play starts one.
        std::vector<Said> said;
        listening = &said;
        // Any reading place left from a loader is cleared. Messages about the region's own keys
        // still carry its file and a section, and go to the mode line.
        dataReadingFile(-1);
        {
            StdoutCatch out;
            gameStart();
            for (const std::string& line : out.lines()) said.push_back({line, -1, "", "", false});
        }
        listening = nullptr;
        int alive = 0;
        // Counts the live entities after the start. checkObjects compares this count with the
        // number of prefab objects to find those that got no slot.
        for (bool a : componentStore.alive) alive += a ? 1 : 0;

        // A map the game cannot read places nothing: the reader's reason is
        // the one problem, and nothing that only follows from it is told.
        bool failed = std::any_of(said.begin(), said.end(),
                                  [](const Said& s) { return startsWith(s.text, "failed to load region "); });
        if (failed) {
            std::string reason;
            int line = 0;
            // The reason is built from the "tiled: " lines (prefix removed) and the "region "
            // lines. The first " at line " found gives the line of the report.
            for (const Said& s : said) {
                std::string text = s.text;
                if (startsWith(text, "tiled: ")) {
                    text = text.substr(strlen("tiled: "));
                } else if (!startsWith(text, "region ")) {
                    continue;
                }
                if (size_t at = text.find(" at line "); at != std::string::npos && line == 0) {
                    line = atoi(text.c_str() + at + strlen(" at line "));
                }
                reason += (reason.empty() ? "" : "; ") + text;
            }
            // The reader's refusal is added unless it mentions "bytes".
            if (!map.refused.empty() && map.refused.find("bytes") == std::string::npos) {
                reason += (reason.empty() ? "" : " ") + std::string("(it is ") + map.refused + ", not a data file)";
            }
            for (const Said& s : said) {
                if (s.file == DataFile_region && s.withSection) {
                    const IniLine* l = iniTextFind(t, "", "mode");
                    add(iniPath, l ? l->line : 0, "", "mode", s.text);
                }
            }
            add(mapPath, line, "", "", "the game cannot load the map: " + reason);
            return;
        }

        std::set<size_t> told;  // objects a message of the game was placed at
        for (const Said& s : said) {
            if (s.file == DataFile_region && s.withSection) {
                const IniLine* l = iniTextFind(t, "", "mode");
                add(iniPath, l ? l->line : 0, "", "mode", s.text);
                continue;
            }
            // Messages the map does not place go to the region INI when they name its path, and to
            // the map file otherwise.
            if (placeOnMap(s.text, map, mapPath, told)) continue;
            if (s.text.find(iniPath) != std::string::npos) {
                add(iniPath, 0, "", "", s.text);
            } else {
                add(mapPath, 0, "", "", s.text);
            }
        }
        // With no map text there are no objects or size to judge.
        if (!map.read) return;
        checkObjects(map, mapPath, mode, alive, told);
        checkGrid(map, mapPath);
    }

    bool placeOnMap(const std::string& text, const MapText& map, const char* mapPath, std::set<size_t>& told) {
        // Picks the first tile object (gid not 0) that no message has taken yet and that matches.
        // Its line becomes that of the named property when it has one. The object is marked as
        // told, so a second identical message goes to the next match.
        auto objectWith = [&](const std::function<bool(const MapObjectAt&)>& match, const std::string& key,
                              const std::string& message) {
            for (size_t i = 0; i < map.objects.size(); ++i) {
                const MapObjectAt& o = map.objects[i];
                if (o.gid == 0 || told.count(i) || !match(o)) continue;
                told.insert(i);
                int line = o.line;
                for (const MapPropertyAt& p : o.properties) {
                    if (p.name == key) line = p.line;
                }
                add(mapPath, line, o.layer, objectName(o) + (key.empty() ? "" : ": " + key), message);
                return true;
            }
            return false;
        };
        auto propertyHolds = [&](const MapObjectAt& o, const std::string& key, const std::string& name) {
            for (const MapPropertyAt& p : o.properties) {
                if (p.name != key) continue;
                if (p.text == name) return true;
                for (const std::string& piece : splitList(p.text)) {
                    if (piece == name) return true;
                }
            }
            return false;
        };
        std::string name;
        std::string kind = kindOf(text, &name);
        // A lookup in a registry whose file could not be read has been reported as such, so the
        // message is swallowed here.
        if (!kind.empty() && unread(registryDesc(kind.c_str())->file)) return true;
        if (kind == "prefab") {
            std::string message =
                name.empty() ? "has no type, so nothing is placed" : text + nameHint(text) + ", so nothing is placed";
            return objectWith([&](const MapObjectAt& o) { return o.type == name; }, "", message);
        }
        if (kind == "villager") {
            return objectWith([&](const MapObjectAt& o) { return propertyHolds(o, "npcName", name); }, "npcName",
                              text + nameHint(text));
        }
        if (kind == "item") {
            return objectWith([&](const MapObjectAt& o) { return propertyHolds(o, "invitems", name); }, "invitems",
                              text + nameHint(text));
        }
        if (startsWith(text, "invqty of map: ")) {
            return objectWith(
                       [&](const MapObjectAt& o) {
                           for (const MapPropertyAt& p : o.properties) {
                               if (p.name == "invqty") return true;
                           }
                           return false;
                       },
                       "invqty", text);
        }
        if (startsWith(text, "invalid integer '")) {
            // Cuts the prefix and the last character, meant to be the closing quote. For example
            // "invalid integer 'abc'" gives "abc".
            std::string quoted = text.substr(strlen("invalid integer '"), text.size() - strlen("invalid integer '") - 1);
            return objectWith(
                [&](const MapObjectAt& o) {
                    for (const MapPropertyAt& p : o.properties) {
                        if (p.name == "hintRadius" && p.text == quoted) return true;
                    }
                    return false;
                },
                "hintRadius", text);
        }
        if (startsWith(text, "Ignoring layer ")) {
            std::string layer = text.substr(strlen("Ignoring layer "));
            for (const MapLayerAt& l : map.layers) {
                if (l.name == layer) {
                    add(mapPath, l.line, layer, "", text);
                    return true;
                }
            }
        }
        // The map reader's own words carry their line.
        if (startsWith(text, "tiled: ")) {
            size_t at = text.find(" at line ");
            int line = at == std::string::npos ? 0 : atoi(text.c_str() + at + strlen(" at line "));
            add(mapPath, line, "", "", text);
            return true;
        }
        return false;
    }

    // Judges every object in file order: whether its mode places objects, whether it is a tile
    // object, its type, and each property against the map-object keys. Objects whose type is a
    // known prefab are counted against the live entities.
    void checkObjects(const MapText& map, const char* mapPath, int mode, int alive, std::set<size_t>& told) {
        std::vector<std::string> prefabNames = registryNames(*registryDesc("prefab"));
        std::vector<std::string> propertyNames = keyNames(DataFile_mapObjects, nullptr);
        int placed = 0;
        bool modeTold = false;
        for (size_t i = 0; i < map.objects.size(); ++i) {
            const MapObjectAt& o = map.objects[i];
            std::string where = objectName(o);
            // Only modes 2 and 3 place objects. For any other mode this is said once, at the first
            // object, and every object is passed over.
            if (mode == 1 || mode < 1 || mode > 3) {
                if (!modeTold) {
                    add(mapPath, o.line, o.layer, "",
                        "the map is read in mode " + std::to_string(mode) + ", which places no objects");
                }
                modeTold = true;
                continue;
            }
            if (o.gid == 0) {
                if (!o.type.empty()) {
                    add(mapPath, o.line, o.layer, where,
                        "is no tile object, so nothing is placed; insert " + o.type + " from the objects tile set");
                }
                continue;
            }
            // Objects that a message of the game was already placed at are not told twice.
            if (o.type.empty() && !told.count(i)) {
                add(mapPath, o.line, o.layer, where, "has no type, so nothing is placed");
            }
            for (const MapPropertyAt& p : o.properties) {
                const KeyDesc* k = dataKeyFind(DataFile_mapObjects, p.name.c_str());
                if (!k) {
                    add(mapPath, p.line, o.layer, where + ": " + p.name,
                        "unknown property" + didYouMean(nearestName(p.name, propertyNames)));
                    continue;
                }
                std::string problem = valueProblem(*k, p.text);
                if (!problem.empty()) add(mapPath, p.line, o.layer, where + ": " + p.name, problem);
            }
            if (prefabFind(o.type.c_str()) < 0) continue;
            // Objects are placed in file order; once the store is full, the
            // rest find no slot.
            if (++placed > alive) {
                add(mapPath, o.line, o.layer, where,
                    "past the " + std::to_string(kMaxEntities) + " slots of the entity store, so it is not placed");
            }
        }
    }

    // Widths and heights greater than kNavGridSize cells are reported at the line that sets them.
    void checkGrid(const MapText& map, const char* mapPath) {
        if (map.width > kNavGridSize) {
            add(mapPath, map.widthLine, "", "width",
                std::to_string(map.width) + " tiles: enemies find no way beyond column " +
                    std::to_string(kNavGridSize - 1) + " (the navigation grid holds " + std::to_string(kNavGridSize) +
                    " x " + std::to_string(kNavGridSize) + " cells)");
        }
        if (map.height > kNavGridSize) {
            add(mapPath, map.heightLine, "", "height",
                std::to_string(map.height) + " tiles: enemies find no way beyond row " +
                    std::to_string(kNavGridSize - 1) + " (the navigation grid holds " + std::to_string(kNavGridSize) +
                    " x " + std::to_string(kNavGridSize) + " cells)");
        }
    }
};

// The working directory, the log, standard error and a renderer to load
// pictures with, for the time of one check.
class Session {
public:
    explicit Session(const std::string& root) {
        std::error_code error;
        saved_ = fs::current_path(error);
        fs::current_path(root, error);
        if (error) {
            why_ = "cannot check " + root + ": " + error.message();
            return;
        }
        entered_ = true;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // SIGINT and SIGTERM stay the program's: SDL would turn them into
        // a quit event nobody here waits for.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        // A small surface gives the software renderer somewhere to draw, so textures can be
        // created without a window.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        savedApp_ = app;
        app.renderer = SDL_CreateSoftwareRenderer(surface_);
        savedThreshold_ = logThreshold;
        // Warnings reach the listener, which keeps only up to that level anyway.
        logThreshold = LogLevel_warn;
        logSetListener(listen, nullptr);
        // The game's own copies of its messages would only say again what
        // the report says, without the places.
        fflush(stderr);
        savedErr_ = dup(2);
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 2);
            close(devNull);
        }
        // Clears all loaded data before the check, so registries start empty. The destructor
        // clears it again, so that nothing from the check is left behind.
        dataForget();
    }
    bool entered() const { return entered_; }
    const std::string& why() const { return why_; }
    ~Session() {
        if (!entered_) return;
        dataForget();
        logSetListener(nullptr, nullptr);
        logThreshold = savedThreshold_;
        fflush(stderr);
        if (savedErr_ >= 0) {
            dup2(savedErr_, 2);
            close(savedErr_);
        }
        SDL_DestroyRenderer(app.renderer);
        SDL_FreeSurface(surface_);
        app = savedApp_;
        std::error_code ignored;
        fs::current_path(saved_, ignored);
    }

private:
    bool entered_ = false;
    std::string why_;
    fs::path saved_;
    SDL_Surface* surface_ = nullptr;
    App savedApp_{};
    int savedThreshold_ = 0;
    int savedErr_ = -1;
};

}  // namespace

// Returns false only when root cannot be entered, setting *why if given. Each problem reaches
// `found` during run, before this returns. The checker is destroyed before the session restores
// the process state.
bool checkData(const std::string& root, const std::function<void(const Problem&)>& found, std::string* why) {
    Session session(root);
    if (!session.entered()) {
        if (why) *why = session.why();
        return false;
    }
    Checker checker;
    checker.found = found;
    checker.run();
    return true;
}

std::vector<Problem> checkData(const std::string& root) {
    std::vector<Problem> problems;
    std::string why;
    if (!checkData(root, [&](const Problem& p) { problems.push_back(p); }, &why)) {
        problems.push_back({root, 0, "", "", why});
    }
    return problems;
}

}  // namespace vh
