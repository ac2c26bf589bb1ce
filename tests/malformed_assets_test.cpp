// Every data file of the game broken the ways a modder's slip or a damaged
// disk breaks it, loaded by the real loaders in their real order and played
// for a few hundred frames of the scripted route (menu, walking, fights,
// talking, the bag, the console, back to the menu) on a headless canvas.
// Each fault is answered by its message and its fallback and the game keeps
// running; a broken image ends the game with the fatal error naming it.
//
// The data is the small tree (see DataTree): the shipped INI files as they
// are, tiny images and a room holding one of every object of the map, so a
// row costs a fraction of a second even under the sanitizers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "rpg/dialog.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "support/headless_game.h"
#include "support/support.h"
#include "world/region.h"

namespace vh {
namespace {

namespace fs = std::filesystem;
using test::DataTree;

constexpr int kFrames = 300;
// Drawing looks up every sprite by name; one frame in five is enough to
// draw every kind of thing the route shows.
constexpr int kDrawEvery = 5;

// What the game holds from one file after loading it, and the warning that
// shows when its entries are gone (none when nothing looks them up).
struct FileRole {
    const char* file;  // below assets/; "sprites_" stands for every sprite sheet's file
    std::function<int()> held;
    const char* lost;
};
const FileRole kRoles[] = {
    {"sprites", [] { return sprites.count; }, "Cannot find sprite"},
    {"animations.ini", [] { return animations.count; }, "Cannot find animation"},
    {"bfonts.ini", [] { return bfonts.count; }, "Cannot find bfont"},
    {"music.ini", [] { return music.count; }, nullptr},
    {"sounds.ini", [] { return sounds.count; }, "Cannot find sound"},
    {"particles.ini", [] { return particleSystems.count; }, "Cannot find particle system"},
    {"attacks.ini", [] { return attacks.count; }, "Cannot find attack"},
    {"statusfx.ini", [] { return statusEffects.count; }, "Cannot find status effect"},
    {"itemtypes.ini", [] { return itemTypes.count; }, "Cannot find item type"},
    {"items.ini", [] { return items.count; }, "Cannot find item"},
    {"loottables.ini", [] { return lootTables.count; }, "Cannot find loot table"},
    {"recipes.ini", [] { return recipes.count; }, "Cannot find recipe"},
    {"prefabs.ini", [] { return prefabs.count; }, "Cannot find prefab"},
    {"villagers.ini", [] { return villagers.count; }, "Cannot find villager"},
    {"quest_objs.ini", [] { return questObjectives.count; }, "Cannot find objective"},
    {"quests.ini", [] { return quests.count; }, "Cannot find quest"},
    {"dlgconvos.ini", [] { return convos.count; }, "Cannot find convo"},
    {"dlgtrigger.ini", [] { return dialogTriggers.count; }, nullptr},
    // Without its file the region is read in mode 1, which finds no
    // collision layer in the room: what is held is the collision layer.
    {"regions/region02.ini", [] { return region.col ? region.width : 0; }, "no collision layer"},
    {"regions/region02.json", [] { return region.width; }, "failed to load region 2"},
};

// The place in kRoles of the role a file plays.
size_t roleOf(const std::string& file) {
    for (size_t i = 0; i < std::size(kRoles); ++i) {
        const std::string name = kRoles[i].file;
        if (file == name || (name == "sprites" && file.rfind("sprites", 0) == 0)) return i;
    }
    throw std::runtime_error("no role for " + file);
}

// The warning of the files whose numbers are held to a range when they are
// absurdly large, or absurdly negative.
struct HeldWarning {
    const char* file;
    const char* huge;
    const char* negative;
};
const HeldWarning kHeldWarnings[] = {
    {"sprites", " is out of ", " is out of "},
    {"animations.ini", " is out of ", " is out of "},
    {"bfonts.ini", " is out of ", " is out of "},
    {"attacks.ini", " is out of ", " is out of "},
    {"statusfx.ini", " is out of ", " is out of "},
    {"items.ini", " is out of ", " is out of "},
    // The shipped tables write no quantities, and chances need no limit.
    {"loottables.ini", "", ""},
    {"prefabs.ini", " is out of ", " is out of "},
    {"regions/region02.ini", "unknown mode", "unknown mode"},
    {"regions/region02.json", "is outside 1 x 1 to 4096 x 4096 tiles", "is outside 1 x 1 to 4096 x 4096 tiles"},
};

std::string heldWarning(const std::string& file, bool negative) {
    for (const HeldWarning& h : kHeldWarnings) {
        std::string f = h.file;
        if (file == f || (f == "sprites" && file.rfind("sprites", 0) == 0)) return negative ? h.negative : h.huge;
    }
    return "";
}

bool isMap(const std::string& file) { return file == "regions/region02.json"; }

// What is left of the entries after a fault.
enum Fallback : int {
    Fallback_fewer,   // the file's entries are gone (defaults, or a registry without them)
    Fallback_atMost,  // some may be gone
    Fallback_same,    // all of them are there, some with held or unknown values
};

struct Fault {
    const char* name;
    // Breaks the file; returns the message that must answer it (empty: any,
    // nothing of its own), or nullopt when the fault does not apply.
    std::function<std::optional<std::string>(const DataTree&, const std::string&)> apply;
    Fallback fallback;
};

std::string fullPath(const DataTree& tree, const std::string& file) {
    return (fs::path(tree.root()) / "assets" / file).string();
}

void replaceBy(const DataTree& tree, const std::string& file, const std::function<void(const std::string&)>& make) {
    std::string p = fullPath(tree, file);
    fs::remove_all(p);
    make(p);
}

// Every number standing on its own (not the digits of a name) replaced.
std::string everyNumber(const std::string& text, const std::string& by) {
    static const std::regex number(R"((^|[\s=,:\[])(-?[0-9]+(\.[0-9]+)?)(?=$|[\s,;\]}]))");
    // "$1" followed by digits would read as a later group: a marker goes
    // between them first.
    std::string marked = std::regex_replace(text, number, "$1\x01");
    std::string out;
    for (char c : marked) {
        if (c == '\x01') {
            out += by;
        } else {
            out += c;
        }
    }
    return out;
}

std::string garbage(int bytes) {
    std::string g;
    uint32_t s = 12345;
    while (static_cast<int>(g.size()) < bytes) {
        s = s * 1103515245u + 12345u;
        char c = static_cast<char>((s >> 16) & 255);
        // No headers: garbage may hold anything but a section.
        if (c != '[') g += c;
    }
    return g;
}

std::optional<std::string> lostOrAny(const std::string& file) {
    const char* lost = kRoles[roleOf(file)].lost;
    return std::string(lost ? lost : "");
}

const Fault kFaults[] = {
    {"Missing",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         fs::remove(fullPath(t, f));
         if (isMap(f)) return "tiled: Unable to find map file.";
         return "Failed to open file \"assets/" + f + "\"!";
     },
     Fallback_fewer},
    {"Empty",
     [](const DataTree& t, const std::string& f) {
         t.write(f, "");
         return isMap(f) ? std::optional<std::string>("tiled: JSON syntax error") : lostOrAny(f);
     },
     Fallback_fewer},
    {"Truncated",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         // Cut after a line: a half-written image name would end the game,
         // which is the images' rows' business.
         std::string text = t.shipped(f);
         size_t cut = isMap(f) ? text.size() / 2 : text.rfind('\n', text.size() / 2);
         t.write(f, text.substr(0, cut == std::string::npos ? 0 : cut));
         return std::string(isMap(f) ? "tiled: JSON syntax error" : "");
     },
     Fallback_atMost},
    {"BinaryGarbage",
     [](const DataTree& t, const std::string& f) {
         t.write(f, garbage(3000));
         return isMap(f) ? std::optional<std::string>("tiled: JSON syntax error") : lostOrAny(f);
     },
     Fallback_fewer},
    {"HugeNumbers",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         std::string text = t.shipped(f);
         std::string changed = everyNumber(text, "2147483647");
         if (changed == text) return std::nullopt;
         t.write(f, changed);
         return heldWarning(f, false);
     },
     Fallback_atMost},
    {"NegativeNumbers",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         std::string text = t.shipped(f);
         std::string changed = everyNumber(text, "-2147483648");
         if (changed == text) return std::nullopt;
         t.write(f, changed);
         return heldWarning(f, true);
     },
     Fallback_atMost},
    {"UnknownNames",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         std::string text = t.shipped(f);
         if (isMap(f)) {
             t.write(f, std::regex_replace(text, std::regex(R"re(("gid":[0-9]+,"type":")([a-z_]+)")re"), R"re($1no_$2")re"));
             return "Cannot find prefab no_";
         }
         std::string renamed = std::regex_replace(text, std::regex(R"(^\[([^\]\n]*)\])", std::regex::multiline),
                                                  "[no such $1]");
         if (renamed == text) return std::nullopt;
         t.write(f, renamed);
         // The region's sections are fixed ones: a renamed one (its music)
         // is passed over without a word, as the checker's business.
         if (f == "regions/region02.ini") return std::string();
         return lostOrAny(f);
     },
     Fallback_same},
    {"Directory",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         replaceBy(t, f, [](const std::string& p) { fs::create_directory(p); });
         if (isMap(f)) return "tiled: Unable to find map file.";
         return "(assets/" + f + " is a directory, not a data file)";
     },
     Fallback_fewer},
    {"Pipe",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         replaceBy(t, f, [](const std::string& p) { mkfifo(p.c_str(), 0644); });
         if (isMap(f)) return "tiled: Unable to find map file.";
         return "(assets/" + f + " is a pipe, not a data file)";
     },
     Fallback_fewer},
    {"Device",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         replaceBy(t, f, [](const std::string& p) { fs::create_symlink("/dev/zero", p); });
         if (isMap(f)) return "tiled: Unable to find map file.";
         return "(assets/" + f + " is a device, not a data file)";
     },
     Fallback_fewer},
    // Opens as a file of no size, and every read fails.
    {"Unreadable",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         replaceBy(t, f, [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); });
         if (isMap(f)) return "tiled: Unable to find map file.";
         return "Error reading file \"assets/" + f + "\"";
     },
     Fallback_fewer},
    {"VeryLarge",
     [](const DataTree& t, const std::string& f) -> std::optional<std::string> {
         // 50 MB, and not one of them written: the size alone refuses it.
         replaceBy(t, f, [](const std::string& p) {
             int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             EXPECT_EQ(ftruncate(fd, 50 << 20), 0);
             close(fd);
         });
         if (isMap(f)) return "has 52428800 bytes, more than the 33554432 a map may have";
         return "(assets/" + f + " has 52428800 bytes, more than the 4194304 a data file may have)";
     },
     Fallback_fewer},
};

struct Played {
    std::vector<std::string> said;      // log messages and lines on standard output
    std::vector<std::string> problems;  // warnings, errors and lines on standard output
    std::vector<int> held;              // what every role held after the run, in kRoles order
    int frames = 0;
    bool running = false;  // still in the menu or a game, and not asked to end
    int exitStatus = -1;   // when the game ended the process instead
    std::string probed;    // what the row's probe found at the end
};

void sendLine(int fd, const std::string& line) {
    std::string l = line;
    for (char& c : l) {
        if (c == '\n') c = ' ';
    }
    l += '\n';
    for (size_t at = 0; at < l.size();) {
        ssize_t n = write(fd, l.data() + at, l.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

void listen(int level, const char* text, void* user) {
    sendLine(*static_cast<int*>(user), std::string("\x01") + "EWID"[level] + text);
}

// Runs the route in a child process, since a broken image ends the game on
// purpose, and every row deserves a game of its own anyway. The child hands
// every log message as it is made, its standard output and, at the end,
// what it held back through a pipe.
Played play(const DataTree& tree, const std::function<std::string()>& probe = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    // A game played before in this process may still decode its music or
    // play sound on threads of its own; the child would have no such
    // threads, and the sanitizers would say so in its output.
    audioClose();
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        int out = pipeFds[1];
        // Standard error too, for what the sanitizers have to say; the log's
        // own copies of its messages there are told apart by their colours.
        dup2(out, 1);
        dup2(out, 2);
        setvbuf(stdout, nullptr, _IONBF, 0);
        logThreshold = LogLevel_debug;
        logSetListener(listen, &out);
        try {
            if (chdir(tree.root().c_str()) != 0) _exit(3);
            test::HeadlessGame game;
            int frames = test::playRoute(game, kFrames, kDrawEvery);
            bool running = app.running && (app._state2 == MainState_menu || app._state2 == MainState_game);
            std::string result = "\x02" + std::to_string(frames) + " " + std::to_string(running);
            for (const FileRole& r : kRoles) result += " " + std::to_string(r.held());
            sendLine(out, result);
            if (probe) sendLine(out, "\x03" + probe());
        } catch (const std::exception& e) {
            sendLine(out, std::string("exception: ") + e.what());
            _exit(4);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string all;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    Played run;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(at, end - at);
        at = end + 1;
        if (line.rfind("\x02", 0) == 0) {
            std::istringstream in(line.substr(1));
            int running = 0;
            in >> run.frames >> running;
            run.running = running != 0;
            for (int v; in >> v;) run.held.push_back(v);
        } else if (line.rfind("\x03", 0) == 0) {
            run.probed = line.substr(1);
        } else if (line.rfind("\x01", 0) == 0 && line.size() >= 2) {
            run.said.push_back(line.substr(2));
            if (line[1] == 'E' || line[1] == 'W') run.problems.push_back(run.said.back());
        } else if (line.rfind("\033[", 0) != 0 && line.rfind("info: ", 0) != 0) {
            run.said.push_back(line);
            run.problems.push_back(line);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

bool said(const Played& run, const std::string& words) {
    for (const std::string& s : run.said) {
        if (s.find(words) != std::string::npos) return true;
    }
    return false;
}

std::string allSaid(const Played& run) {
    std::string all;
    // What a sanitizer found matters most, then the last words.
    for (const std::string& s : run.said) {
        if (s.find("runtime error") != std::string::npos || s.find("ERROR: ") != std::string::npos) {
            all += "\n  " + s;
        }
    }
    for (size_t i = run.said.size() > 12 ? run.said.size() - 12 : 0; i < run.said.size(); ++i) {
        all += "\n  " + run.said[i];
    }
    return all;
}

// The files every fault is tried on: the data files and the map.
std::vector<std::string> brokenFiles(const DataTree& tree) {
    std::vector<std::string> files = tree.dataFiles();
    files.push_back("regions/region02.json");
    return files;
}

// What the game holds of each file as shipped.
const std::vector<int>& shippedHeld(const DataTree& tree) {
    static Played shipped = play(tree);
    return shipped.held;
}

// The row every other one is measured against: as shipped, the small tree
// plays the whole route without a word above info and holds something of
// every file.
TEST(MalformedDataBaseline, TheUnbrokenDataPlaysWithoutAWarning) {
    DataTree tree;
    Played run = play(tree);
    EXPECT_EQ(run.exitStatus, -1);
    EXPECT_EQ(run.frames, kFrames);
    EXPECT_TRUE(run.running);
    // The console repeats every line typed into it as a warning.
    std::vector<std::string> problems;
    for (const std::string& p : run.problems) {
        if (p != "help" && p != "god on" && p != "give Bread 3" && p != "statusfx strength") problems.push_back(p);
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
    ASSERT_EQ(run.held.size(), std::size(kRoles));
    for (size_t i = 0; i < std::size(kRoles); ++i) EXPECT_GT(run.held[i], 0) << kRoles[i].file;
}

// Test names and messages show the fault by its name.
void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

class MalformedData : public ::testing::TestWithParam<Fault> {};

TEST_P(MalformedData, EveryDataFileAndTheMap) {
    const Fault& fault = GetParam();
    DataTree tree;
    const std::vector<int>& shipped = shippedHeld(tree);
    ASSERT_EQ(shipped.size(), std::size(kRoles));
    for (const std::string& file : brokenFiles(tree)) {
        SCOPED_TRACE(std::string(fault.name) + " " + file);
        std::optional<std::string> expect = fault.apply(tree, file);
        if (!expect) {
            tree.restore(file);
            continue;
        }
        Played run = play(tree);
        tree.restore(file);
        // A sprite sheet cut short may name an image that is not there,
        // which ends the game with the image's fatal error.
        if (run.exitStatus == 1 && !run.said.empty() && run.said.back().rfind("Cannot load image", 0) == 0 &&
            fault.fallback == Fallback_atMost && file.rfind("sprites", 0) == 0) {
            continue;
        }
        ASSERT_EQ(run.exitStatus, -1) << allSaid(run);
        EXPECT_EQ(run.frames, kFrames);
        EXPECT_TRUE(run.running);
        if (!expect->empty()) {
            EXPECT_TRUE(said(run, *expect)) << "wanted: " << *expect << "\nsaid:" << allSaid(run);
        }
        size_t role = roleOf(file);
        ASSERT_EQ(run.held.size(), std::size(kRoles));
        switch (fault.fallback) {
            case Fallback_fewer: EXPECT_LT(run.held[role], shipped[role]); break;
            case Fallback_atMost: EXPECT_LE(run.held[role], shipped[role]); break;
            case Fallback_same: EXPECT_EQ(run.held[role], shipped[role]); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedData, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// The inputs that once crashed or hung the game, each one edit to the
// shipped data: each is answered by its message and its fallback, and the
// game keeps running, or ends with the fatal error that names the image and
// the sprite that needs it.
std::string firstLineEdited(const std::string& text, const std::string& after, const std::string& key,
                            const std::string& line) {
    size_t section = text.find(after);
    size_t at = text.find("\n" + key + " =", section);
    if (section == std::string::npos || at == std::string::npos) throw std::runtime_error("no " + key + " in " + after);
    size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + line + text.substr(end);
}

// A BMP header of 100000 x 100000 pixels at 24 bits, and no pixels at all.
std::string hugeBmp() {
    std::string b(54, '\0');
    auto put = [&b](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 255);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, 100000);
    put(22, 100000);
    b[26] = 1;
    b[28] = 24;
    return b;
}

struct Reported {
    const char* what;
    const char* file;
    std::function<void(const DataTree&)> edit;
    std::vector<std::string> messages;  // all of them, in any order
    std::function<std::string()> probe;  // what it finds at the end...
    std::function<std::string(const std::vector<int>& shipped)> want;  // ... and must find
    int exitStatus;  // -1: the game runs on
};

std::string count(int role) { return std::to_string(kRoles[role].held()); }

const Reported kReported[] = {
    {"durations beyond a frame counter's reach", "animations.ini",
     [](const DataTree& t) {
         t.write("animations.ini", firstLineEdited(t.shipped("animations.ini"), "[hero_idle]", "durations",
                                                   "durations = 1500000000, 1500000000"));
     },
     {"durations of hero_idle: 1500000000 is out of 0..1000000, using 1000000"},
     [] { return std::to_string(animations.entries[_animationFind("hero_idle")].cycle); },
     [](const std::vector<int>&) { return std::string("2000000"); }, -1},
    {"an origin at the int limit", "sprites_hero.ini",
     [](const DataTree& t) {
         t.write("sprites_hero.ini", firstLineEdited(t.shipped("sprites_hero.ini"), "[hero/idle_0]", "origin",
                                                     "origin = -2147483648, 0"));
     },
     {"origin of hero/idle_0: -2147483648 is out of -8192..8192, using -8192"},
     [] { return std::to_string(sprites.entries[_spriteFind("hero/idle_0")].originX); },
     [](const std::vector<int>&) { return std::string("-8192"); }, -1},
    {"a slime as wide as the int range", "prefabs.ini",
     [](const DataTree& t) {
         t.write("prefabs.ini", firstLineEdited(t.shipped("prefabs.ini"), "[slime]", "radius", "radius = 2147483647"));
     },
     {"radius of slime: 2147483647 subpixels is out of 0..65536, using 65536"},
     [] {
         EntityId e = spawnPrefab(0, 0, prefabFind("slime"));
         const Solid* s = _componentGet<Solid>(e, cSolid);
         return s ? std::to_string(s->radius) : std::string("no slime");
     },
     [](const std::vector<int>&) { return std::string("65536"); }, -1},
    {"a hero as fast as the int range", "prefabs.ini",
     [](const DataTree& t) {
         std::string text = firstLineEdited(t.shipped("prefabs.ini"), "[player]", "moveSpeed", "moveSpeed = 2147483647");
         t.write("prefabs.ini", firstLineEdited(text, "[player]", "rollSpeed", "rollSpeed = 2147483647"));
     },
     {"moveSpeed of player: 2147483647 is out of -4096..4096, using 4096",
      "rollSpeed of player: 2147483647 is out of -4096..4096, using 4096"},
     [] {
         const Prefab& p = prefabs.entries[prefabFind("player")];
         return std::to_string(p.moveSpeed) + " " + std::to_string(p.rollSpeed);
     },
     [](const std::vector<int>&) { return std::string("4096 4096"); }, -1},
    {"a BMP header asking for 30 GB", "images/hero.bmp",
     [](const DataTree& t) { t.write("images/hero.bmp", hugeBmp()); },
     {"(SDL) assets/images/hero.bmp declares 100000 x 100000 pixels, more than the 8192 x 2048 an image may have",
      "Cannot load image \"assets/images/hero.bmp\" for sprite hero/idle_0"},
     nullptr, nullptr, 1},
    {"an include of a device that never ends", "sounds.ini",
     [](const DataTree& t) { t.write("sounds.ini", "@include ../../../../../../dev/zero\n" + t.shipped("sounds.ini")); },
     {"Failed to open file \"assets/../../../../../../dev/zero\"!",
      "(assets/../../../../../../dev/zero is a device, not a data file)", "(included from assets/sounds.ini)"},
     [] { return count(roleOf("sounds.ini")); },
     [](const std::vector<int>& shipped) { return std::to_string(shipped[roleOf("sounds.ini")]); }, -1},
    {"a directory in place of a data file", "prefabs.ini",
     [](const DataTree& t) {
         fs::remove(fullPath(t, "prefabs.ini"));
         fs::create_directory(fullPath(t, "prefabs.ini"));
     },
     {"Failed to open file \"assets/prefabs.ini\"!", "(assets/prefabs.ini is a directory, not a data file)",
      "Cannot find prefab player"},
     [] { return count(roleOf("prefabs.ini")); }, [](const std::vector<int>&) { return std::string("0"); }, -1},
    {"fifty megabytes of prefabs", "prefabs.ini",
     [](const DataTree& t) {
         std::string one = t.shipped("prefabs.ini");
         std::string text;
         text.reserve(50u << 20);
         while (text.size() < (50u << 20)) text += one;
         t.write("prefabs.ini", text);
     },
     {"(assets/prefabs.ini has " /* the size of whole copies */, "more than the 4194304 a data file may have)"},
     [] { return count(roleOf("prefabs.ini")); }, [](const std::vector<int>&) { return std::string("0"); }, -1},
};

TEST(MalformedData, TheInputsThatOnceBrokeTheGame) {
    DataTree tree;
    const std::vector<int>& shipped = shippedHeld(tree);
    for (const Reported& r : kReported) {
        SCOPED_TRACE(r.what);
        r.edit(tree);
        Played run = play(tree, r.probe);
        tree.restore(r.file);
        EXPECT_EQ(run.exitStatus, r.exitStatus) << allSaid(run);
        for (const std::string& m : r.messages) EXPECT_TRUE(said(run, m)) << "wanted: " << m << "\nsaid:" << allSaid(run);
        if (r.exitStatus != -1) continue;
        EXPECT_EQ(run.frames, kFrames);
        EXPECT_TRUE(run.running);
        EXPECT_EQ(run.probed, r.want(shipped));
    }
}

// Every image broken: the game ends at once with the platform's error and
// the file, and what needed it.
TEST(MalformedData, EveryImageEndsTheGameNamingIt) {
    DataTree tree;
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } kImageFaults[] = {
        {"missing", [](const std::string& p) { fs::remove(p); }},
        {"garbage", [](const std::string& p) {
             std::ofstream out(p, std::ios::binary | std::ios::trunc);
             out << garbage(500);
         }},
        {"huge header", [](const std::string& p) {
             std::ofstream out(p, std::ios::binary | std::ios::trunc);
             out << hugeBmp();
         }},
        {"directory", [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
    };
    for (const auto& entry : fs::directory_iterator(fs::path(tree.root()) / "assets/images")) {
        std::string image = "images/" + entry.path().filename().string();
        // The first-mode tileset stands in the tree for a region of mode 1 only.
        if (image == "images/tiles_dungeon_v1.1.bmp") continue;
        for (const auto& fault : kImageFaults) {
            SCOPED_TRACE(image + " " + fault.name);
            fault.make(fullPath(tree, image));
            Played run = play(tree);
            tree.restore(image);
            EXPECT_EQ(run.exitStatus, 1) << allSaid(run);
            ASSERT_GE(run.said.size(), 2u);
            EXPECT_EQ(run.said[run.said.size() - 2].rfind("(SDL) ", 0), 0u) << allSaid(run);
            EXPECT_EQ(run.said.back().rfind("Cannot load image \"assets/" + image + "\"", 0), 0u) << allSaid(run);
        }
    }
}

}  // namespace
}  // namespace vh
