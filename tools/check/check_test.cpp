// The checker on the shipped data and on the shipped data broken one way at
// a time: each fault must come out as exactly its report lines.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "data/keys.h"
#include "data/parse.h"
#include "entity/entity.h"
#include "world/region.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VH_SOURCE_DIR;

std::string readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeWhole(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the shipped data to break: the text files copied, the pictures
// linked (they are only read).
class Tree {
public:
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "vhcheck.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
            if (!e.is_regular_file()) continue;
            fs::path to = root_ / fs::relative(e.path(), kSource);
            fs::create_directories(to.parent_path());
            if (e.path().extension() == ".bmp") {
                fs::create_symlink(e.path(), to);
            } else {
                fs::copy_file(e.path(), to);
            }
        }
        fs::copy_file(kSource / "config.ini", root_ / "config.ini");
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

    // Replaces the first line of `file` after the header [section] (from
    // the top when section is empty) that starts with `from` by `to`; the
    // line's number.
    int edit(const std::string& file, const std::string& section, const std::string& from, const std::string& to) const {
        std::vector<std::string> lines = linesOf(file);
        bool in = section.empty();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!section.empty() && lines[i].rfind("[", 0) == 0) in = lines[i] == "[" + section + "]";
            if (in && lines[i].rfind(from, 0) == 0) {
                lines[i] = to;
                save(file, lines);
                return static_cast<int>(i) + 1;
            }
        }
        throw std::runtime_error("no line " + from + " in [" + section + "] of " + file);
    }
    // Puts `text` in as line `at` (1-based).
    void insert(const std::string& file, int at, const std::string& text) const {
        std::vector<std::string> lines = linesOf(file);
        lines.insert(lines.begin() + (at - 1), text);
        save(file, lines);
    }
    void write(const std::string& file, const std::string& text) const { writeWhole(root_ / file, text); }
    void remove(const std::string& file) const { fs::remove(root_ / file); }
    std::string read(const std::string& file) const { return readWhole(root_ / file); }

private:
    std::vector<std::string> linesOf(const std::string& file) const {
        std::vector<std::string> lines;
        std::istringstream in(read(file));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    void save(const std::string& file, const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        write(file, text);
    }
    fs::path root_;
};

std::vector<std::string> report(const Tree& tree) {
    std::vector<std::string> lines;
    for (const Problem& p : checkData(tree.root().string())) lines.push_back(problemText(p));
    return lines;
}

// The line of the map's object of that id, and its place.
struct ObjectAt {
    int line;
    std::string where;
};
ObjectAt objectOfType(const Tree& tree, const std::string& type) {
    std::string map = tree.read("assets/regions/region02.json");
    size_t t = map.find("\"type\": \"" + type + "\"");
    size_t open = map.rfind("{", t);
    size_t id = map.find("\"id\": ", open);
    int line = 1 + static_cast<int>(std::count(map.begin(), map.begin() + static_cast<long>(id), '\n'));
    auto number = [&](const std::string& key) {
        size_t at = map.find("\"" + key + "\": ", open);
        return std::stoi(map.substr(at + key.size() + 4));
    };
    return {line, "object " + std::to_string(number("id")) + " at (" + std::to_string(number("x")) + ", " +
                      std::to_string(number("y")) + ")"};
}

// A map of its own: a hero and `crates` crates on an open field of
// width x height, one object per line (the first on line 4).
std::string fieldMap(int width, int height, int crates) {
    std::string ground;
    for (int i = 0; i < width * height; ++i) ground += i ? ",530" : "530";
    std::string json = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + ",\n";
    json += "\"layers\": [{\"name\": \"ground\", \"type\": \"tilelayer\", \"data\": [" + ground + "]},\n";
    json += "{\"name\": \"objects\", \"type\": \"objectgroup\", \"objects\": [\n";
    for (int i = 0; i <= crates; ++i) {
        json += "{\"id\": " + std::to_string(i + 1) + ", \"gid\": 769, \"type\": \"" + (i ? "crate" : "player") +
                "\", \"x\": " + std::to_string(16 * (i % 16)) + ", \"y\": " + std::to_string(16 * (i / 16 + 1)) + "}";
        json += i < crates ? ",\n" : "\n";
    }
    json += "]}]}\n";
    return json;
}

TEST(Check, TheShippedDataHasNoProblem) {
    Tree tree;
    EXPECT_EQ(report(tree), std::vector<std::string>{});
}

// One fault each, and exactly what it gives; "@" stands for the line the
// edit changed, "#" for the line of the map's first object.
struct Fault {
    const char* what;
    std::function<int(const Tree&)> apply;  // the line changed, or 0
    std::vector<std::string> lines;
};

const Fault kFaults[] = {
    {"a misspelt key",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "moveSpeed", "moveSped = 10"); },
     {"assets/prefabs.ini:@: slime: moveSped: unknown key (did you mean moveSpeed?)"}},
    {"a number that is none",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "hp", "hp = six"); },
     {"assets/prefabs.ini:@: slime: hp: invalid integer 'six'"}},
    {"a number the game holds",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "moveSpeed", "moveSpeed = 9000"); },
     {"assets/prefabs.ini:@: slime: moveSpeed: moveSpeed of slime: 9000 is out of -4096..4096, using 4096"}},
    {"a number out of its range",
     [](const Tree& t) { return t.edit("assets/loottables.ini", "loot_slime", "chance", "chance = 60, 200, 3"); },
     {"assets/loottables.ini:@: loot_slime: chance: 200 is out of 0..100"}},
    {"a yes that reads as no",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "pathfinding", "pathfinding = Yes"); },
     {"assets/prefabs.ini:@: slime: pathfinding: 'Yes' reads as no: only yes and true say yes"}},
    {"an unknown name",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "lootTable", "lootTable = loot_slim"); },
     {"assets/prefabs.ini:@: slime: lootTable: Cannot find loot table loot_slim (did you mean loot_slime?)"}},
    {"a name in a list",
     [](const Tree& t) { return t.edit("assets/loottables.ini", "loot_slime", "items", "items = SlimeGel, Bery, LuckTonic"); },
     {"assets/loottables.ini:@: loot_slime: items: Cannot find item Bery (did you mean Berry?)"}},
    {"a sprite of a missing picture",
     [](const Tree& t) { return t.edit("assets/sprites_items.ini", "", "image", "image = itmes.bmp"); },
     {"assets/sprites_items.ini:@: item/WoodSword: image: there is no assets/images/itmes.bmp; the game ends when "
      "it loads this sprite"}},
    {"a broken include",
     [](const Tree& t) {
         t.insert("assets/items.ini", 1, "@include extra_items.ini");
         return 1;
     },
     {"assets/items.ini:@: Failed to open file \"assets/extra_items.ini\"!",
      "assets/items.ini:@: (included from assets/items.ini)"}},
    {"an include without a name",
     [](const Tree& t) {
         t.insert("assets/items.ini", 1, "@include");
         return 1;
     },
     {"assets/items.ini:@: @include names no file"}},
    {"a line the game ignores",
     [](const Tree& t) { return t.edit("assets/prefabs.ini", "slime", "hp", "hp: 6"); },
     {"assets/prefabs.ini:@: the game ignores this line: it is no section header, key = value or @directive"}},
    {"a key of the wrong section of config.ini",
     [](const Tree& t) { return t.edit("config.ini", "Audio", "muteMusic", "displayMode = 2"); },
     {"config.ini:@: Audio: displayMode: the game reads it in section Display"}},
    {"a text the game cuts",
     [](const Tree& t) {
         return t.edit("assets/villagers.ini", "elder", "title", "title = Maren the Elder of Varnholde Village");
     },
     {"assets/villagers.ini:@: elder: title: the text has 36 characters; the game keeps the first 31"}},
    {"a sprite the game's code asks for",
     [](const Tree& t) {
         t.edit("assets/sprites_ui.ini", "", "[ui/heartfull]", "[ui/heart_full]");
         return 0;
     },
     {"assets/sprites.ini: ui/heartfull: Cannot find sprite ui/heartfull (did you mean ui/heart_full?), which the "
      "game asks for: the hearts of the hero's health"}},
    {"a region without its INI",
     [](const Tree& t) {
         t.remove("assets/regions/region02.ini");
         return 0;
     },
     {"assets/regions/region02.ini: cannot be read, so the map is read in mode 1",
      "assets/regions/region02.ini: Failed to open file \"assets/regions/region02.ini\"!",
      "assets/regions/region02.json: region 2: no collision layer, every tile is open",
      "assets/regions/region02.json:#: objects: the map is read in mode 1, which places no objects"}},
    {"a mode that is no number",
     [](const Tree& t) { return t.edit("assets/regions/region02.ini", "", "mode", "mode = three"); },
     {"assets/regions/region02.ini:@: mode: invalid integer 'three'",
      "assets/regions/region02.json: region 2: no collision layer, every tile is open",
      "assets/regions/region02.json:#: objects: the map is read in mode 1, which places no objects"}},
};

TEST(Check, EachFaultIsReportedWhereItStands) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        Tree tree;
        int line = f.apply(tree);
        std::vector<std::string> want;
        for (std::string l : f.lines) {
            if (size_t at = l.find(":@:"); at != std::string::npos) l.replace(at, 3, ":" + std::to_string(line) + ":");
            if (size_t at = l.find(":#:"); at != std::string::npos) {
                l.replace(at, 3, ":" + std::to_string(objectOfType(tree, "player").line) + ":");
            }
            want.push_back(l);
        }
        EXPECT_EQ(report(tree), want);
    }
}

// Map objects: found by their id and place, on the line of their id.
TEST(Check, MapObjectsThatPlaceNothing) {
    struct Case {
        const char* what;
        const char* type;  // the object's, changed to
        std::string message;
    };
    const Case cases[] = {
        {"no type", "", "has no type, so nothing is placed"},
        {"an unknown type", "slmie", "Cannot find prefab slmie (did you mean slime?), so nothing is placed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        ObjectAt object = objectOfType(tree, "slime");
        std::string map = tree.read("assets/regions/region02.json");
        map.replace(map.find("\"type\": \"slime\""), strlen("\"type\": \"slime\""), std::string("\"type\": \"") + c.type + "\"");
        tree.write("assets/regions/region02.json", map);
        EXPECT_EQ(report(tree), std::vector<std::string>{"assets/regions/region02.json:" + std::to_string(object.line) +
                                                         ": objects: " + object.where + ": " + c.message});
    }
}

TEST(Check, ObjectsPastTheEntityStore) {
    Tree tree;
    const int crates = kMaxEntities + 3;  // and the hero: four too many
    tree.write("assets/regions/region02.json", fieldMap(20, 20, crates));
    std::vector<std::string> want;
    for (int i = kMaxEntities; i <= crates; ++i) {
        want.push_back("assets/regions/region02.json:" + std::to_string(4 + i) + ": objects: object " +
                       std::to_string(i + 1) + " at (" + std::to_string(16 * (i % 16)) + ", " +
                       std::to_string(16 * (i / 16 + 1)) + "): past the 256 slots of the entity store, so it is "
                       "not placed");
    }
    EXPECT_EQ(report(tree), want);
}

TEST(Check, MapsBeyondTheNavigationGrid) {
    Tree tree;
    tree.write("assets/regions/region02.json", fieldMap(kNavGridSize + 12, kNavGridSize + 1, 1));
    EXPECT_EQ(report(tree),
              (std::vector<std::string>{
                  "assets/regions/region02.json:1: width: 140 tiles: enemies find no way beyond column 127 (the "
                  "navigation grid holds 128 x 128 cells)",
                  "assets/regions/region02.json:1: height: 129 tiles: enemies find no way beyond row 127 (the "
                  "navigation grid holds 128 x 128 cells)"}));
}

TEST(Check, NearestNames) {
    const std::vector<std::string> keys = {"moveSpeed", "rollSpeed", "radius", "hp", "atk", "def"};
    struct Case {
        const char* word;
        const char* want;
    };
    const Case cases[] = {
        {"moveSped", "moveSpeed"}, {"movespeed", "moveSpeed"}, {"radiuss", "radius"},
        {"pha", "hp"},             {"defense", ""},            {"weight", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestName(c.word, keys), c.want) << c.word;
}

// The quiet grammar the checker judges numbers by is the one the game warns
// by.
TEST(Check, QuietNumbersAreTheGamesNumbers) {
    const char* values[] = {"12", "-3", "+4", "  7", "", " ", "12px", "1.5", "abc", "-", "3e2", ".5", "5.", "1e"};
    for (const char* v : values) {
        EXPECT_EQ(valueIsInt(v), parseInt(v, -99) != -99 || std::string(v) == "-99") << v;
        EXPECT_EQ(valueIsFloat(v), parseFloat(v, -99.0f) != -99.0f) << v;
    }
}

// Every literal name in the game's code that names an entry of the shipped
// data is one the checker checks, and every name it checks is still in the
// code.
TEST(Check, TheNamesTheCodeAsksForAreListed) {
    Tree tree;
    ASSERT_EQ(report(tree), std::vector<std::string>{});  // loads the registries
    std::set<std::string> listed;
    for (int i = 0; i < codeNameCount; ++i) listed.insert(codeNames[i].name);
    std::set<std::string> entries;
    for (int r = 0; r < registryDescCount; ++r) {
        for (int i = 0; i < registryDescs[r].count(); ++i) entries.insert(registryDescs[r].nameAt(i));
    }
    // Keys the loaders read that happen to be entries' names too.
    std::set<std::string> keys;
    for (int f = 0; f < DataFile_count; ++f) {
        for (int i = 0; i < dataFiles[f].keyCount; ++i) keys.insert(dataFiles[f].keys[i].key);
    }
    std::set<std::string> inCode;
    static const std::regex literal("\"([A-Za-z0-9_/]+)\"");
    for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
        if (e.path().extension() != ".cpp" || e.path().filename() == "keys.cpp") continue;
        std::string text = readWhole(e.path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), literal); m != std::sregex_iterator(); ++m) {
            std::string name = (*m)[1];
            inCode.insert(name);
            if (entries.count(name) && !keys.count(name)) {
                EXPECT_TRUE(listed.count(name)) << name << " in " << e.path().filename() << " is not in codeNames";
            }
        }
    }
    for (const std::string& name : listed) EXPECT_TRUE(inCode.count(name)) << name << " is no longer in the code";
}

}  // namespace
}  // namespace vh
