#include "check.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "audio/audio.h"
#include "data/assets.h"
#include "data/ini.h"
#include "data/keys.h"
#include "data/parse.h"
#include "entity/entity.h"
#include "entity/prefab.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "maptext.h"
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

constexpr const char* kFontAtlas = "assets/images/bfonts.bmp";

// One message of the game, and what was being read when it came.
struct Said {
    std::string text;
    int file;  // DataFileId, -1 when nothing was read
    std::string section;
    std::string key;
    bool withSection;
};

// The loaders, in the game's order; one loader may read two files.
struct Step {
    DataFileId file;
    void (*load)();
};
const Step kSteps[] = {
    {DataFile_sprites, loadSprites},       {DataFile_animations, loadAnimations},
    {DataFile_bfonts, loadBFonts},         {DataFile_music, loadMusic},
    {DataFile_sounds, loadSounds},         {DataFile_particles, loadParticles},
    {DataFile_attacks, loadAttacks},       {DataFile_statusfx, loadStatusEffects},
    {DataFile_itemtypes, loadItemTypes},   {DataFile_items, loadItems},
    {DataFile_loottables, loadLootTables}, {DataFile_recipes, loadRecipes},
    {DataFile_prefabs, prefabsLoad},       {DataFile_villagers, loadVillagers},
    {DataFile_questObjs, loadQuests},      {DataFile_quests, nullptr},
    {DataFile_dlgconvos, loadDialog},      {DataFile_dlgtrigger, nullptr},
};

std::vector<Said>* listening = nullptr;

void listen(int level, const char* message, void*) {
    if (level > LogLevel_warn || !listening) return;
    const DataReading& r = dataReading;
    listening->push_back({message, r.file, r.section ? r.section : "", r.key ? r.key : "", r.section != nullptr});
}

// Standard output (where the INI and map readers print a few of their
// messages) into a file for the time of one step, then its lines.
class StdoutCatch {
public:
    StdoutCatch() {
        fflush(stdout);
        saved_ = dup(1);
        file_ = tmpfile();
        if (file_) dup2(fileno(file_), 1);
    }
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
    ~StdoutCatch() { lines(); }

private:
    int saved_ = -1;
    FILE* file_ = nullptr;
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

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

std::vector<std::string> registryNames(const RegistryDesc& r) {
    std::vector<std::string> names;
    for (int i = 0; i < r.count(); ++i) names.push_back(r.nameAt(i));
    return names;
}

std::vector<std::string> keyNames(int file, const char* section) {
    std::vector<std::string> names;
    const DataFileDesc& f = dataFiles[file];
    for (int i = 0; i < f.keyCount; ++i) {
        if (!section || !f.keys[i].section || strcmp(section, f.keys[i].section) == 0) names.push_back(f.keys[i].key);
    }
    return names;
}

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
    auto range = [&](long long v) -> std::string {
        if (v >= k.lo && v <= k.hi) return "";
        std::string lo = k.lo == kAnyLow ? "" : number(k.lo);
        std::string hi = k.hi == kAnyHigh ? "" : number(k.hi);
        if (lo.empty()) return number(v) + " is more than " + hi;
        if (hi.empty()) return number(v) + " is less than " + lo;
        return number(v) + " is out of " + lo + ".." + hi;
    };
    bool quiet = k.flags & KeyFlag_quiet;
    bool held = k.flags & KeyFlag_held;
    switch (k.type) {
        case KeyType_int:
            if (!valueIsInt(value.c_str()) || held) return "";  // the game says so itself
            return range(parseLeadingInt(value.c_str()));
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
                snprintf(read, sizeof read, "%g", static_cast<double>(strtof(value.c_str(), nullptr)));
                return "'" + value + "' is not a number; the game reads " + read;
            }
            double v = strtod(value.c_str(), nullptr);
            if (held || (v >= k.lo && v <= k.hi)) return "";
            char text[96];
            snprintf(text, sizeof text, "%g is out of %lld..%lld", v, k.lo, k.hi);
            return text;
        }
        case KeyType_bool:
            if (value.empty() || value == "yes" || value == "true" || value == "no" || value == "false") return "";
            return "'" + value + "' reads as no: only yes and true say yes";
        case KeyType_enum: {
            if (!quiet) return "";
            std::string names = std::string(";") + k.names + ";";
            if (names.find(";" + value + ";") != std::string::npos) return "";
            return "'" + value + "' is not one of " + joined(k.names, ", ") + "; the game uses " + k.def;
        }
        case KeyType_text:
        case KeyType_image:
            if (static_cast<int>(value.size()) <= k.count) return "";
            return "the text has " + number(static_cast<long long>(value.size())) + " characters; the game keeps the first " +
                   number(k.count);
        case KeyType_textList: {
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
            size_t n = splitList(value).size();
            if (static_cast<int>(n) <= k.count) return "";
            return number(static_cast<long long>(n)) + " names; the game reads the first " + number(k.count);
        }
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
            bool numbers = pieces.size() == 2 && valueIsInt(pieces[0].c_str()) && valueIsInt(pieces[1].c_str());
            if (numbers) return "";
            return std::string("'") + value + "' is not two numbers as in '16, 16'; the game keeps " + k.def;
        }
        default:
            return "";
    }
}

// The picture loads as the game loads it, or why not.
std::string imageProblem(const std::string& path) {
    std::error_code ignored;
    if (!fs::exists(path, ignored)) return "there is no " + path;
    if (!fs::is_regular_file(path, ignored)) return path + " is no file";
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    if (!s) return path + " is no picture the game reads: " + SDL_GetError();
    SDL_FreeSurface(s);
    return "";
}

class Checker {
public:
    std::vector<Problem> problems;

    void run() {
        checkConfig();
        for (const Step& step : kSteps) checkStep(step);
        checkLaterNames();
        checkRegion();
    }

private:
    std::map<int, IniText> texts_;
    std::set<int> skipped_;  // files whose loader could not run
    std::set<const IniLine*> used_;  // lines a message was matched to, so the next one goes further
    std::set<std::string> told_;     // every problem once

    void add(const std::string& file, int line, const std::string& section, const std::string& key,
             const std::string& message) {
        Problem p{file, line, section, key, message};
        if (!told_.insert(problemText(p)).second) return;
        problems.push_back(p);
    }
    void addAt(const IniLine& l, const std::string& section, const std::string& key, const std::string& message) {
        add(l.file, l.line, section, key, message);
    }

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
            if (static_cast<int>(at.name.size()) > kNameSize - 1) {
                add(at.file, at.line, at.name, "",
                    "the name has " + std::to_string(at.name.size()) + " characters; the game cuts it to '" +
                        at.name.substr(0, kNameSize - 1) + "'");
            }
            if (seen.count(at.name)) {
                add(at.file, at.line, at.name, "",
                    "a second section of that name: the game makes a second " + std::string(f.entry) +
                        " of it with the keys of the first (line " + std::to_string(seen[at.name]) + ")");
            } else {
                seen[at.name] = at.line;
            }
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
        if (!fixed && section.empty()) {
            addAt(l, "", l.key, "stands before the first section header; the game ignores it");
            return;
        }
        const KeyDesc* k = dataKeyFind(file, l.key.c_str(), fixed ? section.c_str() : nullptr);
        if (!k) {
            // A key of the file in another section says where it belongs.
            const KeyDesc* elsewhere = fixed ? dataKeyFind(file, l.key.c_str()) : nullptr;
            if (elsewhere && fixed && std::string(elsewhere->section).empty()) {
                addAt(l, section, l.key, "the game reads it only before the first section header");
            } else if (elsewhere) {
                addAt(l, section, l.key, std::string("the game reads it in section ") + elsewhere->section);
            } else {
                std::vector<std::string> names = keyNames(file, fixed ? section.c_str() : nullptr);
                addAt(l, section, l.key, "unknown key" + didYouMean(nearestName(l.key, names)));
            }
            return;
        }
        std::string problem = valueProblem(*k, l.value);
        if (!problem.empty()) addAt(l, section, l.key, problem);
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
    void place(const Said& s, const std::vector<int>& files) {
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
        if (q1 != std::string::npos && q2 > q1 && !startsWith(text, "_str2")) {
            std::string quoted = text.substr(q1 + 1, q2 - q1 - 1);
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

    void checkStep(const Step& step) {
        std::vector<int> files{step.file};
        if (step.load == loadQuests) files.push_back(DataFile_quests);
        if (step.load == loadDialog) files.push_back(DataFile_dlgtrigger);
        if (!step.load) return;
        for (int file : files) {
            texts_[file] = iniTextRead(dataFiles[file].path);
            checkLines(file, texts_[file]);
        }
        if (step.file == DataFile_sprites) checkImages(texts_[step.file]);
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

    void runLoader(void (*load)(), const std::vector<int>& files) {
        std::vector<Said> said;
        listening = &said;
        dataReadingFile(files.front());
        {
            StdoutCatch out;
            load();
            for (const std::string& line : out.lines()) said.push_back({line, -1, "", "", false});
        }
        listening = nullptr;
        dataReadingFile(-1);
        used_.clear();
        for (const Said& s : said) place(s, files);
    }

    // Names the game looks up later than loading: those of its code, and
    // the station names of recipes, which nothing looks up at all.
    void checkLaterNames() {
        for (int i = 0; i < codeNameCount; ++i) {
            const CodeName& c = codeNames[i];
            const RegistryDesc* r = registryDesc(c.kind);
            if (!r || skipped_.count(r->file)) continue;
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
                std::vector<std::string> names = registryNames(*r);
                if (std::find(names.begin(), names.end(), l.value) != names.end()) continue;
                addAt(l, sectionName(it->second, l), l.key,
                      "names no " + std::string(k->names) + didYouMean(nearestName(l.value, names)));
            }
        }
    }

    // --- the region --------------------------------------------------------------

    std::string objectName(const MapObjectAt& o) {
        char text[96];
        snprintf(text, sizeof text, "object %d at (%g, %g)", o.id, o.x, o.y);
        return text;
    }

    void checkRegion() {
        const char* iniPath = dataFiles[DataFile_region].path;
        const char* mapPath = dataFiles[DataFile_mapObjects].path;
        IniText& t = texts_[DataFile_region];
        t = iniTextRead(iniPath);
        checkLines(DataFile_region, t);
        // The mode as the game will read it, to know the tile set it draws.
        const IniLine* modeLine = iniTextFind(t, "", "mode");
        int mode = 1;
        if (modeLine && valueIsInt(modeLine->value.c_str())) mode = parseLeadingInt(modeLine->value.c_str());
        if (!t.unreadable.empty()) {
            add(iniPath, 0, "", "", "cannot be read, so the map is read in mode 1");
        } else if (!modeLine) {
            add(iniPath, 0, "", "mode", "missing before the first section header, so the map is read in mode 1");
        }
        const char* tileset = regionTilesetPath(mode);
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
        dataReadingFile(-1);
        {
            StdoutCatch out;
            gameStart();
            for (const std::string& line : out.lines()) said.push_back({line, -1, "", "", false});
        }
        listening = nullptr;
        int alive = 0;
        for (bool a : componentStore.alive) alive += a ? 1 : 0;

        std::set<size_t> told;  // objects a message of the game was placed at
        for (const Said& s : said) {
            if (s.file == DataFile_region && s.withSection) {
                const IniLine* l = iniTextFind(t, "", "mode");
                add(iniPath, l ? l->line : 0, "", "mode", s.text);
                continue;
            }
            if (placeOnMap(s.text, map, mapPath, told)) continue;
            if (s.text.find(iniPath) != std::string::npos) {
                add(iniPath, 0, "", "", s.text);
            } else {
                add(mapPath, 0, "", "", s.text);
            }
        }
        if (!map.read) return;
        checkObjects(map, mapPath, mode, alive, told);
        checkGrid(map, mapPath);
    }

    bool placeOnMap(const std::string& text, const MapText& map, const char* mapPath, std::set<size_t>& told) {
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

    void checkObjects(const MapText& map, const char* mapPath, int mode, int alive, std::set<size_t>& told) {
        std::vector<std::string> prefabNames = registryNames(*registryDesc("prefab"));
        std::vector<std::string> propertyNames = keyNames(DataFile_mapObjects, nullptr);
        int placed = 0;
        bool modeTold = false;
        for (size_t i = 0; i < map.objects.size(); ++i) {
            const MapObjectAt& o = map.objects[i];
            std::string where = objectName(o);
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
        saved_ = fs::current_path();
        fs::current_path(root);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        savedApp_ = app;
        app.renderer = SDL_CreateSoftwareRenderer(surface_);
        savedThreshold_ = logThreshold;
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
        assetsForget();
    }
    ~Session() {
        assetsForget();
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
        fs::current_path(saved_);
    }

private:
    fs::path saved_;
    SDL_Surface* surface_ = nullptr;
    App savedApp_{};
    int savedThreshold_ = 0;
    int savedErr_ = -1;
};

}  // namespace

std::vector<Problem> checkData(const std::string& root) {
    Session session(root);
    Checker checker;
    checker.run();
    return checker.problems;
}

}  // namespace vh
