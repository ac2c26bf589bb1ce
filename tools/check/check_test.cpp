// The checker on the shipped data and on the shipped data broken one way at
// a time: each fault must come out as exactly its report lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "data/ini.h"
#include "data/keys.h"
#include "data/parse.h"
#include "entity/entity.h"
#include "world/region.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VH_SOURCE_DIR;

// Reads in binary so the text comes back byte for byte, as the checker sees it; a file that cannot
// be opened gives an empty string.
std::string readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Makes any missing parent directories first, so a case can write a file where none was; trunc
// replaces whatever was there before.
void writeWhole(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the shipped data to break: the text files copied, the pictures
// linked (they are only read).
class Tree {
public:
    // mkdtemp makes a new, unique directory for each Tree, so every case starts from an unbroken
    // copy and no case sees another's edits; the destructor removes it again.
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "vhcheck.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        // Paths are kept relative to the source tree, so assets/items.ini lands at
        // root/assets/items.ini, where the checker looks for it; anything but a regular file is
        // passed over.
        for (const auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
            if (!e.is_regular_file()) continue;
            fs::path to = root_ / fs::relative(e.path(), kSource);
            fs::create_directories(to.parent_path());
            // Pictures are linked rather than copied because no case edits one; the text files are
            // copied because the edits rewrite them.
            if (e.path().extension() == ".bmp") {
                fs::create_symlink(e.path(), to);
            } else {
                fs::copy_file(e.path(), to);
            }
        }
        // config.ini lives beside assets/, not in it, so the walk above misses it; checkData wants
        // both below the same root.
        fs::copy_file(kSource / "config.ini", root_ / "config.ini");
    }
    ~Tree() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

    // Replaces the first line of `file` after the header [section] (from
    // the top when section is empty) that starts with `from` by `to`; the
    // line's number.
    int edit(const std::string& file, const std::string& section, const std::string& from, const std::string& to) const {
        // The file goes through linesOf and save, so each line comes back followed by "\n", a last
        // line without one gains it, and the numbers counted here match the checker's lines.
        std::vector<std::string> lines = linesOf(file);
        bool in = section.empty();
        for (size_t i = 0; i < lines.size(); ++i) {
            // Only in a sectioned search does each header line switch `in`, true just for the
            // exact "[section]"; the next header ends it. An empty section leaves `in` true, so
            // the first matching line of the whole file is taken.
            if (!section.empty() && lines[i].rfind("[", 0) == 0) in = lines[i] == "[" + section + "]";
            if (in && lines[i].rfind(from, 0) == 0) {
                lines[i] = to;
                save(file, lines);
                return static_cast<int>(i) + 1;
            }
        }
        // Throwing makes a case whose line is no longer in the shipped data fail loudly instead of
        // checking data it never changed.
        throw std::runtime_error("no line " + from + " in [" + section + "] of " + file);
    }
    // Puts `text` in as line `at` (1-based).
    void insert(const std::string& file, int at, const std::string& text) const {
        std::vector<std::string> lines = linesOf(file);
        // `at` is 1-based, so 1 puts the text before the old first line and every later line moves
        // down one.
        lines.insert(lines.begin() + (at - 1), text);
        save(file, lines);
    }
    void write(const std::string& file, const std::string& text) const { writeWhole(root_ / file, text); }
    // Adds `text` at the end of `file`; the number of its first line.
    int append(const std::string& file, const std::string& text) const {
        std::string was = read(file);
        // An unterminated last line gets its newline first, so `text` starts on a line of its own
        // instead of being glued onto the old last one.
        if (!was.empty() && was.back() != '\n') was += "\n";
        write(file, was + text);
        return 1 + static_cast<int>(std::count(was.begin(), was.end(), '\n'));
    }
    // Puts `text` in right below the header [section]; its line.
    int addKey(const std::string& file, const std::string& section, const std::string& text) const {
        // Replacing the header by itself changes nothing but yields its line; the new line goes
        // right under it, so the reader takes it as part of that section.
        int header = edit(file, section, "[" + section + "]", "[" + section + "]");
        insert(file, header + 1, text);
        return header + 1;
    }
    void remove(const std::string& file) const { fs::remove(root_ / file); }
    std::string read(const std::string& file) const { return readWhole(root_ / file); }

private:
    // getline drops each "\n" and gives no empty entry for the file's final newline.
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

// Keeps the checker's order, so the cases compare whole lists, order and all.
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
// Finds the first object of `type` in region02.json by its text: the nearest "{" before the type
// starts the object, and the line is that of the "id" key after it. It needs the map written as
// "key": value with one space after the colon.
ObjectAt objectOfType(const Tree& tree, const std::string& type) {
    std::string map = tree.read("assets/regions/region02.json");
    size_t t = map.find("\"type\": \"" + type + "\"");
    size_t open = map.rfind("{", t);
    size_t id = map.find("\"id\": ", open);
    int line = 1 + static_cast<int>(std::count(map.begin(), map.begin() + static_cast<long>(id), '\n'));
    auto number = [&](const std::string& key) {
        size_t at = map.find("\"" + key + "\": ", open);
        // Skips the key and four more characters, two quotes, the colon and the space ("x" takes
        // five in all); stoi stops at the comma after the number.
        return std::stoi(map.substr(at + key.size() + 4));
    };
    return {line, "object " + std::to_string(number("id")) + " at (" + std::to_string(number("x")) + ", " +
                      std::to_string(number("y")) + ")"};
}

// A map of its own: a hero and `crates` crates on an open field of
// width x height, one object per line (the first on line 4).
std::string fieldMap(int width, int height, int crates) {
    // Every one of the width x height cells gets tile 530, so the ground layer holds exactly as
    // many tiles as the size says.
    std::string ground;
    for (int i = 0; i < width * height; ++i) ground += i ? ",530" : "530";
    std::string json = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + ",\n";
    json += "\"layers\": [{\"name\": \"ground\", \"type\": \"tilelayer\", \"data\": [" + ground + "]},\n";
    json += "{\"name\": \"objects\", \"type\": \"objectgroup\", \"objects\": [\n";
    for (int i = 0; i <= crates; ++i) {
        json += "{\"id\": " + std::to_string(i + 1) + ", \"gid\": 769, \"type\": \"" + (i ? "crate" : "player") +
                "\", \"x\": " + std::to_string(16 * (i % 16)) + ", \"y\": " + std::to_string(16 * (i / 16 + 1)) + "}";
        // A comma after each object but the last keeps the JSON valid.
        json += i < crates ? ",\n" : "\n";
    }
    json += "]}]}\n";
    return json;
}

// Every other case expects only its own lines, which holds only while the unbroken data reports
// nothing.
TEST(Check, TheShippedDataHasNoProblem) {
    Tree tree;
    EXPECT_EQ(report(tree), std::vector<std::string>{});
}

// One fault each, and exactly what it gives; "@" stands for the line the
// edit changed, "#" for the line of the map's first object.
struct Fault {
    // The label SCOPED_TRACE shows when the case fails.
    const char* what;
    std::function<int(const Tree&)> apply;  // the line changed, or 0
    // The expected report lines, in the checker's order, with the markers still in them.
    std::vector<std::string> lines;
};

// Each entry runs on a Tree of its own. Some messages are the game's own warnings passed through,
// as the clamp to 4096; others are the checker's own, as the "did you mean" suggestions and the
// recipe and conversation consequences.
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
         // Renaming the header keeps the sprite under another name, so the only report is the name
         // the code asks for; that report has no line, hence 0.
         t.edit("assets/sprites_ui.ini", "", "[ui/heartfull]", "[ui/heart_full]");
         return 0;
     },
     {"assets/sprites.ini: ui/heartfull: Cannot find sprite ui/heartfull (did you mean ui/heart_full?), which the "
      "game asks for: the hearts of the hero's health"}},
    {"a region without its INI",
     [](const Tree& t) {
         // Without its INI the region's map is read in mode 1; "#" in the last message becomes the
         // line of the hero's object.
         t.remove("assets/regions/region02.ini");
         return 0;
     },
     {"assets/regions/region02.ini: cannot be read, so the map is read in mode 1",
      "assets/regions/region02.ini: Failed to open file \"assets/regions/region02.ini\"!",
      "assets/regions/region02.json: region 2: no collision layer, every tile is open",
      "assets/regions/region02.json:#: objects: the map is read in mode 1, which places no objects"}},
    {"an include of itself",
     [](const Tree& t) {
         // An include of the file itself is a cycle of one file, told at the include's own line.
         t.insert("assets/items.ini", 1, "@include items.ini");
         return 1;
     },
     {"assets/items.ini:@: include cycle: assets/items.ini -> assets/items.ini"}},
    {"an include cycle through two files",
     [](const Tree& t) {
         t.write("assets/more_items.ini", "; more\n@include items.ini\n");
         t.insert("assets/items.ini", 1, "@include more_items.ini");
         return 2;
     },
     {"assets/more_items.ini:@: include cycle: assets/items.ini -> assets/more_items.ini -> assets/items.ini"}},
    {"a negative quantity in a recipe",
     [](const Tree& t) { return t.edit("assets/recipes.ini", "spear", "quantity", "quantity = 2, -1"); },
     {"assets/recipes.ini:@: spear: quantity: quantity of spear: -1 is out of 1..99; the recipe is not offered"}},
    {"a negative quantity in a conversation",
     [](const Tree& t) { return t.addKey("assets/dlgconvos.ini", "merchant_deal", "quantity = -2"); },
     {"assets/dlgconvos.ini:@: merchant_deal: quantity: quantity of merchant_deal: -2 is less than 1; the line gives, "
      "takes and pays nothing"}},
    {"an unknown recipe output",
     [](const Tree& t) { return t.edit("assets/recipes.ini", "spear", "output", "output = Speer"); },
     {"assets/recipes.ini:@: spear: output: Cannot find item Speer (did you mean Spear?)",
      "assets/recipes.ini:@: spear: output: output of spear: names no item; the recipe is not offered"}},
    {"an unknown recipe input",
     [](const Tree& t) { return t.edit("assets/recipes.ini", "spear", "inputs", "inputs = Lgo, SlimeGel"); },
     {"assets/recipes.ini:@: spear: inputs: Cannot find item Lgo (did you mean Log?)",
      "assets/recipes.ini:@: spear: inputs: inputs of spear: input 1 names no item; the recipe is not offered"}},
    {"an unknown item to improve",
     [](const Tree& t) { return t.edit("assets/recipes.ini", "temper_sword", "upgrade", "upgrade = WodSword"); },
     {"assets/recipes.ini:@: temper_sword: upgrade: Cannot find item WodSword (did you mean WoodSword?)",
      "assets/recipes.ini:@: temper_sword: upgrade: upgrade of temper_sword: names no item; the recipe is not offered"}},
    {"an unknown gift",
     [](const Tree& t) { return t.edit("assets/dlgconvos.ini", "merchant_deal", "give", "give = PotionDefUpp"); },
     {"assets/dlgconvos.ini:@: merchant_deal: give: Cannot find item PotionDefUpp (did you mean PotionDefUp?)",
      "assets/dlgconvos.ini:@: merchant_deal: give: give of merchant_deal: names no item; the line gives, takes and "
      "pays nothing"}},
    {"an unknown item taken",
     [](const Tree& t) { return t.addKey("assets/dlgconvos.ini", "merchant_deal", "remove = Lgo"); },
     {"assets/dlgconvos.ini:@: merchant_deal: remove: Cannot find item Lgo (did you mean Log?)",
      "assets/dlgconvos.ini:@: merchant_deal: remove: remove of merchant_deal: names no item; the line gives, takes "
      "and pays nothing"}},
    {"a data file that is a pipe",
     [](const Tree& t) {
         // A FIFO where the file was: the checker must report it rather than block opening it, and
         // the case stops if the FIFO cannot be made.
         t.remove("assets/prefabs.ini");
         if (mkfifo((t.root() / "assets/prefabs.ini").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         return 0;
     },
     {"assets/prefabs.ini: Failed to open file \"assets/prefabs.ini\"!",
      "assets/prefabs.ini: (assets/prefabs.ini is a pipe, not a data file)"}},
    {"a data file too large",
     [](const Tree& t) {
         // One byte over the limit; the numbers in the expected text are written out, so they
         // match only while kIniMaxFileBytes is 4194304.
         fs::resize_file(t.root() / "assets/prefabs.ini", kIniMaxFileBytes + 1);
         return 0;
     },
     {"assets/prefabs.ini: Failed to open file \"assets/prefabs.ini\"!",
      "assets/prefabs.ini: (assets/prefabs.ini has 4194305 bytes, more than the 4194304 a data file may have)"}},
    {"a picture that is a pipe",
     [](const Tree& t) {
         // The FIFO goes into the tree's own images directory, which is a real directory because
         // only the pictures in it are links; then a sprite is pointed at it.
         if (mkfifo((t.root() / "assets/images/pipe.bmp").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         return t.edit("assets/sprites_items.ini", "", "image", "image = pipe.bmp");
     },
     {"assets/sprites_items.ini:@: item/WoodSword: image: assets/images/pipe.bmp is a pipe, not an image; the game "
      "ends when it loads this sprite"}},
    {"a mode that is no number",
     [](const Tree& t) { return t.edit("assets/regions/region02.ini", "", "mode", "mode = three"); },
     {"assets/regions/region02.ini:@: mode: invalid integer 'three'",
      "assets/regions/region02.json: region 2: no collision layer, every tile is open",
      "assets/regions/region02.json:#: objects: the map is read in mode 1, which places no objects"}},
};

// "@" becomes the line the edit returned and "#" the line of the hero's object, read from the map
// as the fault left it.
TEST(Check, EachFaultIsReportedWhereItStands) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        Tree tree;
        int line = f.apply(tree);
        std::vector<std::string> want;
        for (std::string l : f.lines) {
            // Only the first ":@:" of a line is replaced; no expected line holds more than one.
            if (size_t at = l.find(":@:"); at != std::string::npos) l.replace(at, 3, ":" + std::to_string(line) + ":");
            if (size_t at = l.find(":#:"); at != std::string::npos) {
                l.replace(at, 3, ":" + std::to_string(objectOfType(tree, "player").line) + ":");
            }
            want.push_back(l);
        }
        EXPECT_EQ(report(tree), want);
    }
}

// Sheets so long that the reader drops keys: a sprite left without its
// picture would end the game at start. The checker names that sprite and
// the reader's overflow instead of ending without a word.
TEST(Check, DataThatWouldEndTheGameAtStartIsTold) {
    // 230 sections of five keys each overflow the reader's store, so some sprite loses its image
    // key and its path is left as the bare images directory.
    Tree tree;
    std::string many;
    for (int i = 0; i < 230; ++i) {
        many += "[extra" + std::to_string(i) + "]\noffset = 0, 0\nsize = 4, 4\norigin = 0, 0\nflip = none\n" +
                "image = items.bmp\n";
    }
    tree.append("assets/sprites_items.ini", many);
    std::vector<std::string> lines = report(tree);
    // Substring checks, because which sprite loses its key, and at which line, depends on where
    // the store fills up.
    auto has = [&](const std::string& words) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(has(": image: Cannot load image \"assets/images/\" for sprite ")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("assets/sprites.ini: Error: too many properties")) << ::testing::PrintToString(lines);
    // The game would end there: nothing read after the sprites is blamed
    // for what only follows from it.
    EXPECT_FALSE(has("assets/animations.ini")) << ::testing::PrintToString(lines);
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
        // Line and place are read before the edit, since afterwards no object has type slime; both
        // searches take the first slime, so the object changed is the one measured.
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

// Conversations a player can enter and never leave: a few lines added to the
// shipped ones, the first of them opened by a trigger of the elder's.
TEST(Check, ConversationsThatCannotBeLeft) {
    struct Case {
        const char* what;
        const char* lines;  // appended to dlgconvos.ini; trap_a comes first
        std::vector<std::string> want;  // "@" for the line of trap_a's header, "@+N" N lines below it
    };
    const Case cases[] = {
        {"a line that leads to itself", "[trap_a]\nnext = trap_a\n",
         {"assets/dlgconvos.ini:@: trap_a: the conversation cannot be left from here: it goes round trap_a -> trap_a"}},
        {"a way into two lines that lead to each other",
         "[trap_a]\nnext = trap_b\n[trap_b]\nnext = trap_c\n[trap_c]\nnext = trap_b\n",
         {"assets/dlgconvos.ini:@: trap_a: the conversation cannot be left from here: it goes round trap_b -> trap_c "
          "-> trap_b"}},
        {"every choice leads back",
         "[trap_a]\nnext = trap_a, trap_b\nchoices = Again,Other\n[trap_b]\nnext = trap_a\n",
         {"assets/dlgconvos.ini:@: trap_a: the conversation cannot be left from here: it goes round trap_a -> trap_a"}},
        {"the only way out costs crowns",
         "[trap_a]\nnext = trap_a, trap_pay\nchoices = Wait,Pay\n[trap_pay]\ncrowns = -5\n",
         {"assets/dlgconvos.ini:@: trap_a: the conversation can be left from here only by paying crowns: without them "
          "it goes round trap_a -> trap_a"}},
        {"a trap entered further in",
         "[trap_a]\nnext = trap_b, trap_end\nchoices = Go,Bye\n[trap_end]\nmessage = Bye.\n[trap_b]\nnext = trap_b\n",
         {"assets/dlgconvos.ini:@+5: trap_b: the conversation cannot be left from here: it goes round trap_b -> "
          "trap_b"}},
        {"a choice that ends it", "[trap_a]\nnext = trap_a, trap_end\nchoices = Again,Bye\n[trap_end]\nmessage = Bye.\n",
         {}},
        {"a free way out beside a paid one",
         "[trap_a]\nnext = trap_a, trap_pay, trap_end\nchoices = Wait,Pay,Bye\n[trap_pay]\ncrowns = -5\nnext = trap_a\n"
         "[trap_end]\nmessage = Bye.\n",
         {}},
        {"a round that ends the demo", "[trap_a]\nnext = trap_b\n[trap_b]\nendDemo = yes\nnext = trap_a\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        // append gives the line of the leading "\n", an empty line, so trap_a's header is the line
        // after it.
        int at = tree.append("assets/dlgconvos.ini", std::string("\n") + c.lines) + 1;
        // The trigger makes the elder open trap_a; the last part of the test shows that without it
        // nothing is reported.
        tree.append("assets/dlgtrigger.ini", "\n[t_trap]\nentry = trap_a\nnpc = elder\npriority = 9\n");
        std::vector<std::string> want;
        for (std::string l : c.want) {
            // The marker is ":@" with an optional "+N" up to the next colon: ":@+5:" gives 5 and
            // is replaced by at + 5, as trap_b's header stands five lines below trap_a's in the
            // case entered further in.
            size_t mark = l.find(":@");
            size_t end = l.find(':', mark + 1);
            int below = l[mark + 2] == '+' ? std::stoi(l.substr(mark + 3, end - mark - 3)) : 0;
            l.replace(mark + 1, end - mark - 1, std::to_string(at + below));
            want.push_back(l);
        }
        EXPECT_EQ(report(tree), want);
    }
    // No trigger opens it: nobody is caught.
    Tree tree;
    // The same trap with no trigger opening it: nobody can enter it, so nothing is reported.
    tree.append("assets/dlgconvos.ini", "\n[trap_a]\nnext = trap_a\n");
    EXPECT_EQ(report(tree), std::vector<std::string>{});
}

TEST(Check, RecipesThatMakeSomethingFromNothing) {
    struct Case {
        const char* what;
        const char* recipe;  // appended to recipes.ini
        std::vector<std::string> want;  // "@" for the recipe's header line, "@+N" N lines below it
    };
    // A recipe with no inputs key is told at its header, an empty inputs key at that key's line;
    // an upgrade, or a single input, is no making from nothing.
    const Case cases[] = {
        {"no inputs", "[free]\noutput = Spear\nunlock = yes\n",
         {"assets/recipes.ini:@: free: makes Spear from nothing: it takes no inputs"}},
        {"an empty list of inputs", "[free]\noutput = Spear\ninputs =\nunlock = yes\n",
         {"assets/recipes.ini:@+2: free: inputs: makes Spear from nothing: it takes no inputs"}},
        {"an upgrade without inputs", "[free]\noutput = IronSword\nupgrade = WoodSword\n", {}},
        {"one input that counts", "[free]\noutput = Spear\ninputs = Log\nunlock = yes\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        // Same scheme as the conversations: the empty line of "\n" comes first and the recipe's
        // header right after it.
        int at = tree.append("assets/recipes.ini", std::string("\n") + c.recipe) + 1;
        std::vector<std::string> want;
        for (std::string l : c.want) {
            size_t mark = l.find(":@");
            size_t end = l.find(':', mark + 1);
            int below = l[mark + 2] == '+' ? std::stoi(l.substr(mark + 3, end - mark - 3)) : 0;
            l.replace(mark + 1, end - mark - 1, std::to_string(at + below));
            want.push_back(l);
        }
        EXPECT_EQ(report(tree), want);
    }
}

// A key of the file written in a section of a kind that never reads it.
TEST(Check, KeysThatMeanNothingInTheirSection) {
    struct Case {
        const char* file;
        const char* section;
        const char* line;
        std::string message;
    };
    // Each key is right for another kind of section in the same file, so the message names the
    // kind it stands in and the kind that reads it.
    const Case cases[] = {
        {"assets/items.ini", "Bread", "atk = 3", "means nothing in a food item: the game reads it only in a weapon item"},
        {"assets/items.ini", "Bread", "equip = head", "means nothing in a food item: the game reads it only in an armor item"},
        {"assets/items.ini", "Log", "hp = 3", "means nothing in an ingredient item: the game reads it only in a food item"},
        {"assets/quest_objs.ini", "talk_smith", "item = Log",
         "means nothing in a talk objective: the game reads it only in a collect objective"},
        {"assets/prefabs.ini", "crate", "pathfinding = yes",
         "means nothing in this prefab: the game reads it only in a prefab with controller = enemy"},
        {"assets/prefabs.ini", "crate", "invqty = 3",
         "means nothing in this prefab: the game reads it only in a prefab with invitems"},
        {"assets/prefabs.ini", "sign", "collectGold = yes",
         "means nothing in this prefab: the game reads it only in a prefab with collectible = yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Tree tree;
        // addKey puts the line right under the header; the key is the text before the first space,
        // so "atk = 3" gives atk.
        int line = tree.addKey(c.file, c.section, c.line);
        std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
        EXPECT_EQ(report(tree), std::vector<std::string>{std::string(c.file) + ":" + std::to_string(line) + ": " +
                                                         c.section + ": " + key + ": " + c.message});
    }
}

// A map the game cannot load is one problem, with the reader's reason, and
// nothing of what would follow from it.
TEST(Check, AMapThatDoesNotLoad) {
    const std::string map = "assets/regions/region02.json";
    {
        SCOPED_TRACE("not JSON");
        Tree tree;
        std::string text = tree.read(map);
        // Cutting the map off before "objects" leaves JSON that never closes; only the start and
        // the head of the message are checked, because the reader's line number depends on the
        // shipped map.
        tree.write(map, text.substr(0, text.find("\"objects\"")));
        std::vector<std::string> got = report(tree);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].rfind(map + ":", 0), 0u) << got[0];
        EXPECT_NE(got[0].find(": the game cannot load the map: JSON syntax error at line "), std::string::npos) << got[0];
    }
    {
        SCOPED_TRACE("JSON the reader refuses, which the checker could read");
        Tree tree;
        std::string text = fieldMap(20, 20, 3);
        // Width 21 over 400 tiles: a 21 x 20 map needs 420, so the reader refuses JSON that
        // parses.
        text.replace(text.find("\"width\": 20"), strlen("\"width\": 20"), "\"width\": 21");
        tree.write(map, text);
        EXPECT_EQ(report(tree), std::vector<std::string>{map + ": the game cannot load the map: tile layer 'ground' "
                                                               "holds 400 tiles; a 21 x 20 map needs 420"});
    }
    {
        SCOPED_TRACE("a pipe");
        Tree tree;
        tree.remove(map);
        // The map replaced by a FIFO: the reader's own message comes with the checker's reason
        // after it.
        ASSERT_EQ(mkfifo((tree.root() / map).c_str(), 0600), 0);
        EXPECT_EQ(report(tree), std::vector<std::string>{map + ": the game cannot load the map: Unable to find map "
                                                               "file. (it is a pipe, not a data file)"});
    }
}

TEST(Check, NearestNames) {
    const std::vector<std::string> keys = {"moveSpeed", "rollSpeed", "radius", "hp", "atk", "def"};
    struct Case {
        const char* word;
        const char* want;
    };
    // "movespeed" differs only in case and is still near; "pha" is near "hp"; "defense" is too far
    // from "def" though it begins with it.
    const Case cases[] = {
        {"moveSped", "moveSpeed"}, {"movespeed", "moveSpeed"}, {"radiuss", "radius"},
        {"pha", "hp"},             {"defense", ""},            {"weight", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestName(c.word, keys), c.want) << c.word;
}

// The quiet grammar the checker judges numbers by is the one the game warns
// by.
TEST(Check, QuietNumbersAreTheGamesNumbers) {
    // -99 is the fallback none of these texts parse to, so any other result means the game took
    // the text as a number; the extra test would tell "-99" itself apart. The texts hold spaces,
    // signs, trailing letters and half-written fractions and exponents.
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
    // The report runs first because it loads the registries read below; ASSERT stops the test when
    // the shipped data is not clean.
    ASSERT_EQ(report(tree), std::vector<std::string>{});  // loads the registries
    std::set<std::string> listed;
    for (int i = 0; i < codeNameCount; ++i) listed.insert(codeNames[i].name);
    std::set<std::string> entries;
    for (int r = 0; r < registryDescCount; ++r) {
        for (int i = 0; i < registryDescs[r].count(); ++i) entries.insert(registryDescs[r].nameAt(i));
    }
    // Keys the loaders read that happen to be entries' names too.
    std::set<std::string> keys;
    // Keys are gathered so that a literal which is both an entry's name and a key the loaders read
    // is not demanded in codeNames.
    for (int f = 0; f < DataFile_count; ++f) {
        for (int i = 0; i < dataFiles[f].keyCount; ++i) keys.insert(dataFiles[f].keys[i].key);
    }
    std::set<std::string> inCode;
    // Quoted words of letters, digits, underscores and slashes, so sprite names with a slash count
    // too; keys.cpp is skipped.
    static const std::regex literal("\"([A-Za-z0-9_/]+)\"");
    for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
        if (e.path().extension() != ".cpp" || e.path().filename() == "keys.cpp") continue;
        std::string text = readWhole(e.path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), literal); m != std::sregex_iterator(); ++m) {
            std::string name = (*m)[1];
            inCode.insert(name);
            // A literal that names an entry and is no key must be listed; inCode keeps every
            // literal for the check the other way below.
            if (entries.count(name) && !keys.count(name)) {
                EXPECT_TRUE(listed.count(name)) << name << " in " << e.path().filename() << " is not in codeNames";
            }
        }
    }
    // Every listed name must still be written somewhere under src, or the list holds a name the
    // code no longer asks for.
    for (const std::string& name : listed) EXPECT_TRUE(inCode.count(name)) << name << " is no longer in the code";
}

// --- the program, as the game starts it after a reload ---------------------------

struct ProgramRun {
    int status;
    std::string out;
};

// Runs the checker on `root` with its standard output into a pipe read to
// the end.
ProgramRun runProgram(const std::string& root, const char* option = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        // In the child the standard output goes onto the pipe's write end, then both pipe ends are
        // closed, so the checker's standard output is the only writer left.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (option) {
            // An option, when given, goes before the root, as the program takes it.
            execl(VH_CHECK_PROGRAM, VH_CHECK_PROGRAM, option, root.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(VH_CHECK_PROGRAM, VH_CHECK_PROGRAM, root.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only when exec fails; status 127 matches none of the statuses the tests expect.
        _exit(127);
    }
    // The parent closes its write end so read sees end of file once the child's output closes.
    close(fds[1]);
    ProgramRun run{0, ""};
    char buffer[4096];
    // Reading to the end before waitpid keeps a child that writes more than a pipe holds from
    // being left blocked; standard error is not captured.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

// Status 0 with one line for clean data, 1 when problems are reported, 2 with nothing on standard
// output when the root does not exist.
TEST(CheckProgram, ExitStatus) {
    {
        Tree tree;
        ProgramRun run = runProgram(tree.root().string());
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
        EXPECT_EQ(run.out, "varnholde_check: the data has no problem\n");
    }
    {
        Tree tree;
        int line = tree.edit("assets/prefabs.ini", "slime", "hp", "hp = six");
        ProgramRun run = runProgram(tree.root().string());
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
        EXPECT_EQ(run.out, "assets/prefabs.ini:" + std::to_string(line) + ": slime: hp: invalid integer 'six'\n");
    }
    {
        // The running game leaves the player's config.ini out.
        Tree tree;
        // A displayMode that is no whole integer is a problem when config.ini is read, and none
        // with --assets, which leaves config.ini out.
        std::ofstream(tree.root() / "config.ini") << "[Display]\ndisplayMode = 2abc\n";
        ProgramRun all = runProgram(tree.root().string());
        EXPECT_TRUE(WIFEXITED(all.status) && WEXITSTATUS(all.status) == 1);
        ProgramRun assets = runProgram(tree.root().string(), "--assets");
        EXPECT_TRUE(WIFEXITED(assets.status) && WEXITSTATUS(assets.status) == 0);
        EXPECT_EQ(assets.out, "varnholde_check: the data has no problem\n");
    }
    {
        ProgramRun run = runProgram((fs::temp_directory_path() / "vhcheck.no.such.root").string());
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2);
        EXPECT_EQ(run.out, "");
    }
}

// Killed in the middle of a long report, the checker ends at once by the
// signal, and what was written by then comes in whole lines: a reader gets
// each line while the check still runs.
TEST(CheckProgram, StopsAtOnceOnASignal) {
    Tree tree;
    std::string junk;
    // Each junk line is an ignored line and gives a report line, more than a pipe holds, so the
    // checker blocks writing while only one line is read and is still running when the signal
    // comes.
    for (int i = 0; i < 4000; ++i) junk += "junk " + std::to_string(i) + "\n";
    // first is the line of "junk 0", the first problem reported, since the shipped data has none.
    int first = tree.append("assets/items.ini", junk);  // more lines of report than a pipe holds
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execl(VH_CHECK_PROGRAM, VH_CHECK_PROGRAM, tree.root().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        char line[512];
        // Getting the first line while the checker still runs shows each line is written out as
        // soon as it is found.
        ASSERT_NE(fgets(line, sizeof line, out), nullptr);
        EXPECT_EQ(std::string(line), "assets/items.ini:" + std::to_string(first) +
                                          ": the game ignores this line: it is no section header, key = value or "
                                          "@directive\n");
        kill(pid, sig);
        int status = 0;
        pid_t ended = 0;
        // Up to 500 polls 10 ms apart, about 5 s, before giving up on the signal.
        for (int waited = 0; waited < 500 && ended == 0; ++waited) {
            ended = waitpid(pid, &status, WNOHANG);
            if (ended == 0) usleep(10000);
        }
        if (ended == 0) {
            // SIGKILL so a checker that outlives the signal does not outlive the test.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 5 s after the signal";
        }
        // Ended by the signal itself, not by an exit of its own after catching it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
        // Whatever it wrote after the first line ends with a whole line.
        std::string rest;
        // Reads what is left to end of file; it must be empty or end in a newline.
        for (int c; (c = fgetc(out)) != EOF;) rest += static_cast<char>(c);
        EXPECT_TRUE(rest.empty() || rest.back() == '\n');
        fclose(out);
    }
}

}  // namespace
}  // namespace vh
