// The description of the data files against the loaders: every described
// key set to a value of its own in one section and left out of another,
// loaded by the game's loaders, must give the records (and the warnings)
// that reading it through the description gives, so that a loader that
// reads a key around its row shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "data/ini.h"
#include "data/keys.h"
#include "entity/prefab.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/log.h"
#include "sim/combat.h"
#include "support/canvas.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// Joins the first n values with commas and no spaces, so {4, 9, 0} with n = 2 gives "4,9" and n =
// 0 gives "". Both the loaded records and the described readings go through it, so any list field
// compares as one string.
std::string joined(const int* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}
// Prints with %g, which drops trailing zeros: 2.5 gives "2.5" and 3.0 gives "3". Getters and
// readings share these printers, so formatting never differs between the two sides of a
// comparison.
std::string text(float f) {
    char b[32];
    snprintf(b, sizeof b, "%g", static_cast<double>(f));
    return b;
}
std::string text(int v) { return std::to_string(v); }
// Bools print as words, so a flipped value shows as "true" against "false" in a failure message.
std::string text(bool v) { return v ? "true" : "false"; }

// A name of each registry the fixture defines, so every name key resolves.
const std::map<std::string, std::string> kEntryOf = {
    {"sprite", "s"}, {"animation", "a"},  {"sound", "snd"},      {"attack", "hit"},
    {"item", "it"},  {"loot table", "lt"}, {"particle system", "pt"},
};

// A value for the key that differs from its default, and leaves the range
// where the game holds it there.
std::string valueFor(const KeyDesc& k, int i) {
    // Each case yields text the loader must change or act on. Held ints with a finite upper bound
    // get hi + 3, so hi 10 writes "13" and must come back clamped. Other ints get 37 plus the
    // key's index, so a loader reading a neighbouring key gets a different number.
    switch (k.type) {
        case KeyType_int:
            if ((k.flags & KeyFlag_held) && k.hi < kAnyHigh) return std::to_string(k.hi + 3);
            return std::to_string(37 + i);
        case KeyType_float:
            // Held floats get the upper bound with ".5" appended, a value past the bound. Other
            // floats get 2.5, which no integer default can equal.
            return (k.flags & KeyFlag_held) ? std::to_string(k.hi) + ".5" : "2.5";
        case KeyType_bool:
            // Flips the default: a key defaulting to "true" is written "no"; any other default,
            // including none, is written "yes".
            return k.def && std::string(k.def) == "true" ? "no" : "yes";
        case KeyType_enum: {
            std::string names = k.names;
            // Takes the last name of a semicolon-separated list, so "a;b;c" gives "c". With no
            // ';', rfind returns npos, npos + 1 wraps to 0, and the whole string is used.
            return names.substr(names.rfind(';') + 1);
        }
        case KeyType_name:
            // Names the single entry the fixture defines in the key's registry. at() throws on a
            // registry missing from kEntryOf.
            return kEntryOf.at(k.names);
        case KeyType_nameList:
            // "nope" names nothing in any registry, so a list reader's handling of an unknown name
            // is compared too.
            return kEntryOf.at(k.names) + ", nope";
        case KeyType_intList:
            return "4, 9, 300000000";
        case KeyType_directional:
            // Two names only, so the two directions not written show what the reader fills in.
            return kEntryOf.at(k.names) + ", " + kEntryOf.at(k.names);
        case KeyType_text:
            return "some text " + std::to_string(i);
        case KeyType_image:
            return "x.bmp";
        case KeyType_pair:
            return "3, 9000";
        case KeyType_codepoints:
            return "65 66";
        case KeyType_glyphList:
            return "2 9000";
        default:
            return "";
    }
}

// Every described key of the file set in [name], none in [name0] but those
// a section cannot do without.
std::string sections(int file, const std::string& name, const std::string& required = "") {
    // Builds the text of one data file: [name] with every described key in description order, then
    // [name0] holding only the required lines. For example, sprites with "image = x.bmp\n" ends in
    // "[s0]\nimage = x.bmp\n".
    const DataFileDesc& f = dataFiles[file];
    std::string ini = "[" + name + "]\n";
    for (int i = 0; i < f.keyCount; ++i) ini += std::string(f.keys[i].key) + " = " + valueFor(f.keys[i], i) + "\n";
    return ini + "[" + name + "0]\n" + required;
}

// What reading the key through the description gives, as the field getters
// below print it; nullptr for the types the test spells out itself.
std::string described(int file, const std::string& section, const KeyDesc& k) {
    // Reads the key through the description's own readers from the ini text currently loaded, so
    // the expected value never depends on the loader under test. The list readers return the count
    // kept, at most 16, which joined() then prints.
    const char* s = section.c_str();
    int list[16];
    switch (k.type) {
        case KeyType_int:
            return text(dataInt(file, s, k.key));
        case KeyType_float:
            return text(dataFloat(file, s, k.key));
        case KeyType_bool:
            // "pushable" follows "actor" when it is not written.
            return text(k.def[0] == '(' ? dataBool(file, s, k.key, dataBool(file, s, "actor")) : dataBool(file, s, k.key));
        case KeyType_enum:
            return text(dataEnum(file, s, k.key));
        case KeyType_name:
            return text(dataName(file, s, k.key));
        case KeyType_nameList:
            return joined(list, dataNames(file, s, k.key, list, 16));
        case KeyType_intList:
            return joined(list, dataInts(file, s, k.key, list, 16));
        case KeyType_directional: {
            int four[4];
            dataDirectional(file, s, k.key, four);
            return joined(four, 4);
        }
        case KeyType_text: {
            // One extra char holds the terminator, so text of up to k.count characters is returned
            // whole.
            std::vector<char> buffer(static_cast<size_t>(k.count) + 1);
            dataText(file, s, k.key, buffer.data(), k.count + 1);
            return buffer.data();
        }
        default:
            // Spelled-out cases in compare() replace this "?" for the types not handled here.
            return "?";
    }
}

using Getter = std::function<std::string(int entry)>;

// The fixture: every file the compared loaders need, loaded by dataLoadAll
// on a headless renderer.
class KeysTest : public ::testing::Test {
protected:
    // An 8×8 grey 24-bit bitmap is saved twice: as the image sprites name and as the font sheet.
    // Sounds, particles, items and loot tables get one hand-written entry named as in kEntryOf, so
    // every name key resolves. The loaded files come from sections(), so each has a fully written
    // entry and a nearly empty one.
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() + "/assets/images");
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(pic, nullptr, SDL_MapRGB(pic->format, 90, 90, 90));
        SDL_SaveBMP(pic, (dir_.path() + "/assets/images/x.bmp").c_str());
        SDL_SaveBMP(pic, (dir_.path() + "/assets/images/bfonts.bmp").c_str());
        SDL_FreeSurface(pic);
        dir_.write("assets/sprites.ini", sections(DataFile_sprites, "s", "image = x.bmp\n"));
        dir_.write("assets/animations.ini", sections(DataFile_animations, "a"));
        dir_.write("assets/bfonts.ini", sections(DataFile_bfonts, "f"));
        dir_.write("assets/sounds.ini", "[snd]\nsource = snd.wav\n");
        dir_.write("assets/particles.ini", "[pt]\nsprites = s\n");
        dir_.write("assets/attacks.ini", sections(DataFile_attacks, "hit"));
        dir_.write("assets/statusfx.ini", sections(DataFile_statusfx, "fx"));
        dir_.write("assets/items.ini", "[it]\n");
        dir_.write("assets/loottables.ini", "[lt]\nitems = it\n");
        dir_.write("assets/prefabs.ini", sections(DataFile_prefabs, "p"));
        // Relative "assets/..." paths resolve only while the working directory is the temporary
        // one.
        InDirectory in(dir_.path());
        LogCapture log;
        // Clears registries left by an earlier load before loading all files again.
        dataForget();
        dataLoadAll();
        // Warnings are counted by exact text, so compare() can look up any message a reader logs.
        for (const std::string& m : log.problems()) said_[m] += 1;
    }
    // Keeps one test's registries from being seen by the next.
    void TearDown() override { dataForget(); }

    // Each described key of the file against the loaded field, in the
    // written section and in the empty one; every described key must have
    // a getter, and the warnings of loading it must be those of reading it.
    void compare(int file, const std::string& name, const std::map<std::string, Getter>& fields,
                 const std::map<std::string, std::vector<std::string>>& spelled = {}) {
        // Loads the file's ini on its own so the description readers see the same text the loader
        // read. Getter index 0 is matched with [name] and 1 with [name0], which requires the
        // loader to store the two sections as entries 0 and 1.
        const DataFileDesc& f = dataFiles[file];
        InDirectory in(dir_.path());
        ASSERT_TRUE(iniLoad(f.path));
        LogCapture log;
        for (int i = 0; i < f.keyCount; ++i) {
            const KeyDesc& k = f.keys[i];
            SCOPED_TRACE(k.key);
            auto getter = fields.find(k.key);
            // ASSERT here returns from compare(), so one key without a getter ends the comparison
            // of the whole file.
            ASSERT_NE(getter, fields.end()) << "no field for the described key";
            auto own = spelled.find(k.key);
            for (int entry = 0; entry < 2; ++entry) {
                std::string section = entry == 0 ? name : name + "0";
                // A spelled case gives one expected string per entry, indexed 0 for the written
                // section and 1 for the empty one.
                std::string want = own != spelled.end() ? own->second[size_t(entry)] : described(file, section, k);
                EXPECT_EQ(getter->second(entry), want) << "in [" << section << "]";
            }
        }
        iniClear();
        // Only warnings from the description readers are checked. A message never logged during
        // loading is inserted into said_ with count 0, so the check fails.
        for (const std::string& m : log.problems()) {
            EXPECT_GE(said_[m], 1) << "the description warns \"" << m << "\" where the loader did not";
        }
    }

    // Declared before canvas_ and said_, and all three exist before SetUp runs, so the fixture's
    // files and the headless renderer are ready for dataLoadAll.
    TempDir dir_;
    test::HeadlessCanvas canvas_;
    std::map<std::string, int> said_;  // warnings of loading, by text
};

TEST_F(KeysTest, SpritesAnimationsAndFonts) {
    // The getters capture this pointer by reference and index the registry only when called, after
    // loading.
    const SpriteDef* s = sprites.entries;
    compare(DataFile_sprites, "s",
            {{"image", [&](int e) { return text(s[e].image); }},
             {"offset", [&](int e) { return text(s[e].x) + "," + text(s[e].y); }},
             {"size", [&](int e) { return text(s[e].w) + "," + text(s[e].h); }},
             {"origin", [&](int e) { return text(s[e].originX) + "," + text(s[e].originY); }},
             {"flip", [&](int e) { return text(s[e].flip); }}},
            // "3, 9000" with 9000 held at 8192; without the key: 0, 0 and 16, 16.
            {{"image", {"0", "0"}}, {"offset", {"3,8192", "0,0"}}, {"size", {"3,8192", "16,16"}},
             {"origin", {"3,8192", "0,0"}}});
    // Frame counts come from the loaded record, so each list prints as many values as the loader
    // kept.
    const AnimationDef* a = animations.entries;
    compare(DataFile_animations, "a",
            {{"sprites", [&](int e) { return joined(a[e].sprites, a[e].frameCount); }},
             {"durations", [&](int e) { return joined(a[e].durations, a[e].frameCount); }},
             {"pingpong", [&](int e) { return text(a[e].pingpong); }}},
            // Two frames: the durations past those written are 1.
            {{"durations", {"4,9", ""}}});
    // The font getters sample only glyphs 'A' and 'B', the code points valueFor writes as "65 66".
    const BFont* f = bfonts.entries;
    compare(DataFile_bfonts, "f",
            {{"codepoints", [&](int e) { return text(f[e].widths['A']) + "," + text(f[e].widths['B']); }},
             {"posX", [&](int e) { return text(f[e].posX['A']) + "," + text(f[e].posX['B']); }},
             {"posY", [&](int e) { return text(f[e].posY['A']) + "," + text(f[e].posY['B']); }},
             {"widths", [&](int e) { return text(f[e].widths['A']) + "," + text(f[e].widths['B']); }},
             {"forceUpper", [&](int e) { return text(f[e].forceUpper); }},
             {"height", [&](int e) { return text(f[e].height); }},
             {"charGap", [&](int e) { return text(f[e].charGap); }},
             {"lineSpacing", [&](int e) { return text(f[e].lineSpacing); }},
             {"spaceWidth", [&](int e) { return text(f[e].spaceWidth); }}},
            // Glyphs 'A' and 'B' get 2 and 9000 held at 8192 (widths: 1024).
            {{"codepoints", {"2,1024", "0,0"}},
             {"posX", {"2,8192", "0,0"}},
             {"posY", {"2,8192", "0,0"}},
             {"widths", {"2,1024", "0,0"}}});
}

// No spelled cases: every attack and status-effect key must match its reading through the
// description in both sections.
TEST_F(KeysTest, AttacksAndStatusEffects) {
    const Attack* a = attacks.entries;
    compare(DataFile_attacks, "hit",
            {{"duration", [&](int e) { return text(a[e].duration); }},
             {"hitDelay", [&](int e) { return text(a[e].hitDelay); }},
             {"weaponClass", [&](int e) { return text(a[e].weaponClass); }},
             {"friendlyFire", [&](int e) { return text(a[e].friendlyFire); }},
             {"aoe", [&](int e) { return text(a[e].aoe); }},
             {"range", [&](int e) { return text(a[e].range); }},
             {"damage", [&](int e) { return text(a[e].damage); }},
             {"moveFactor", [&](int e) { return text(a[e].moveFactor); }},
             {"surround", [&](int e) { return text(a[e].surround); }},
             {"knockback", [&](int e) { return text(a[e].knockback); }},
             {"launch", [&](int e) { return text(a[e].launch); }},
             {"launchAt", [&](int e) { return text(a[e].launchAt); }},
             {"heavy", [&](int e) { return text(a[e].heavy); }},
             {"sound", [&](int e) { return text(a[e].sound); }},
             {"next", [&](int e) { return text(a[e].next); }},
             {"hitstop", [&](int e) { return text(a[e].hitstop); }},
             {"anim", [&](int e) { return joined(a[e].anim, 4); }}});
    const StatusEffect* fx = statusEffects.entries;
    compare(DataFile_statusfx, "fx",
            {{"stat", [&](int e) { return text(fx[e].stat); }},
             {"change", [&](int e) { return text(fx[e].change); }},
             {"icon", [&](int e) { return text(fx[e].icon); }}});
}

TEST_F(KeysTest, Prefabs) {
    const Prefab* p = prefabs.entries;
    std::map<std::string, Getter> fields;
    // b, i and d turn a pointer to a member into a getter. Each captures the member pointer by
    // value and p by reference, so one factory serves many fields of the same type.
    auto b = [&](bool Prefab::*m) { return [&, m](int e) { return text(p[e].*m); }; };
    auto i = [&](int Prefab::*m) { return [&, m](int e) { return text(p[e].*m); }; };
    // Directional fields are arrays of Facing_count ints, printed as their first four values.
    auto d = [&](int (Prefab::*m)[Facing_count]) { return [&, m](int e) { return joined(p[e].*m, 4); }; };
    fields = {
        {"actor", b(&Prefab::actor)},
        {"solid", b(&Prefab::solid)},
        {"pushable", b(&Prefab::pushable)},
        {"weight", i(&Prefab::weight)},
        {"moveSpeed", i(&Prefab::moveSpeed)},
        {"spawnXOffs", i(&Prefab::spawnXOffs)},
        {"spawnYOffs", i(&Prefab::spawnYOffs)},
        {"controller", i(&Prefab::controller)},
        {"radius", i(&Prefab::radius)},
        {"faction", i(&Prefab::faction)},
        {"hp", i(&Prefab::hp)},
        {"atk", i(&Prefab::atk)},
        {"def", i(&Prefab::def)},
        {"defaultAttack", i(&Prefab::defaultAttack)},
        {"hurtDuration", i(&Prefab::hurtDuration)},
        {"alertRadius", i(&Prefab::alertRadius)},
        {"pathfinding", b(&Prefab::pathfinding)},
        {"fleeBelow", i(&Prefab::fleeBelow)},
        {"keepDistance", i(&Prefab::keepDistance)},
        {"armor", i(&Prefab::armor)},
        {"interaction", i(&Prefab::interaction)},
        {"breakable", b(&Prefab::breakable)},
        {"breakHits", i(&Prefab::breakHits)},
        {"throwable", b(&Prefab::throwable)},
        {"thrownAtk", i(&Prefab::thrownAtk)},
        {"rollSpeed", i(&Prefab::rollSpeed)},
        {"rollDuration", i(&Prefab::rollDuration)},
        {"collectible", b(&Prefab::collectible)},
        {"item", i(&Prefab::item)},
        {"collectGold", b(&Prefab::collectGold)},
        {"lootTable", i(&Prefab::lootTable)},
        {"soundDie", i(&Prefab::soundDie)},
        {"particlesDie", i(&Prefab::particlesDie)},
        {"harvestedSprite", i(&Prefab::harvestedSprite)},
        {"tentacle", b(&Prefab::tentacle)},
        {"invitems", [&](int e) { return joined(p[e].invItems, 2); }},
        {"invqty", [&](int e) { return joined(p[e].invQty, 3); }},
        {"dropInvOnDestroy", b(&Prefab::dropInvOnDestroy)},
        {"hintText", [&](int e) { return std::string(p[e].hintText); }},
        {"hintRadius", i(&Prefab::hintRadius)},
        {"sprite", i(&Prefab::sprite)},
        {"spritex", i(&Prefab::spritex)},
        {"spritey", i(&Prefab::spritey)},
        {"spritez", i(&Prefab::spritez)},
        {"spriteBob", i(&Prefab::spriteBob)},
        {"bobDuration", i(&Prefab::bobDuration)},
        {"animIdle", i(&Prefab::animIdle)},
        {"animWalk", d(&Prefab::animWalk)},
        {"animAttack", d(&Prefab::animAttack)},
        {"animHurt", d(&Prefab::animHurt)},
        {"animRoll", d(&Prefab::animRoll)},
        {"animAlert", d(&Prefab::animAlert)},
        {"animStand", d(&Prefab::animStand)},
    };
    // Without invitems, nothing is carried: both lists stay zero.
    compare(DataFile_prefabs, "p", fields, {{"invitems", {"0,-1", "0,0"}}, {"invqty", {"4,9,256", "0,0,0"}}});
}

// The readers of the sprites' pairs and the fonts' lists: what is kept of
// each way of writing them, and what is said about it.
TEST(KeyReaders, PairsCodepointsAndGlyphs) {
    // Clears any earlier ini before loading a file written only for this test. Its sections cover
    // well-formed, short, long and out-of-range pairs, plus font lists of uneven length.
    TempDir dir;
    iniClear();
    ASSERT_TRUE(iniLoad(dir.write("d.ini",
                                  "[s]\noffset = 3, -4\nsize = 9\norigin = 1, 2, 3\n"
                                  "[big]\noffset = -9000, 9000\nsize = -1, x\n"
                                  "[f]\ncodepoints = 65 'B' 9\nposX = 1 9000 9001\nposY = 4\n")
                            .c_str()));
    struct PairCase {
        const char* section;
        const char* key;
        int a, b;
        std::vector<std::string> said;
    };
    const PairCase pairs[] = {
        {"s", "offset", 3, -4, {}},
        {"s", "size", 16, 16, {}},  // one number keeps the default, quietly
        {"s", "origin", 0, 0, {}},  // and so do three
        {"none", "size", 16, 16, {}},
        {"big", "offset", -8192, 8192,
         {"offset of big: -9000 is out of -8192..8192, using -8192",
          "offset of big: 9000 is out of -8192..8192, using 8192"}},
        {"big", "size", 0, 0, {"size of big: -1 is out of 0..8192, using 0"}},  // "x" reads as 0
    };
    for (const PairCase& c : pairs) {
        LogCapture log;
        // Starting from 7 shows the reader writes both outputs even when it keeps the default. For
        // example, "size = 9" comes back 16,16, not 7,7.
        int a = 7, b = 7;
        dataPair(DataFile_sprites, c.section, c.key, &a, &b);
        EXPECT_EQ(std::to_string(a) + "," + std::to_string(b), std::to_string(c.a) + "," + std::to_string(c.b))
            << c.key << " of " << c.section;
        // The warnings must match in text, count and order, and the quiet cases must log nothing.
        EXPECT_EQ(log.problems(), c.said) << c.key << " of " << c.section;
    }

    LogCapture log;
    int codepoints[kBFontGlyphs];
    // The quoted 'B' is read as code point 66, so three codes come back: 65, 66 and 9.
    ASSERT_EQ(dataCodepoints(DataFile_bfonts, "f", "codepoints", codepoints, kBFontGlyphs), 3);
    EXPECT_EQ(joined(codepoints, 3), "65,66,9");
    // Zeroed arrays make untouched glyphs read 0, which the widths count below depends on.
    int posX[kBFontGlyphs] = {};
    int posY[kBFontGlyphs] = {};
    int widths[kBFontGlyphs] = {};
    // Values land at the glyphs' code points in order. posX puts 1 at 65, and 9000 and 9001 are
    // held at 8192 for 66 and 9. posY has one value, for 'A' alone; widths has none.
    dataGlyphs(DataFile_bfonts, "f", "posX", posX, kBFontGlyphs, codepoints, 3);
    dataGlyphs(DataFile_bfonts, "f", "posY", posY, kBFontGlyphs, codepoints, 3);
    dataGlyphs(DataFile_bfonts, "f", "widths", widths, kBFontGlyphs, codepoints, 3);
    // Each glyph's number lands at its code point; the rest stay as they were.
    EXPECT_EQ(std::to_string(posX['A']) + "," + std::to_string(posX['B']) + "," + std::to_string(posX[9]),
              "1,8192,8192");
    EXPECT_EQ(posY['A'], 4);
    EXPECT_EQ(std::count(widths, widths + kBFontGlyphs, 0), kBFontGlyphs);
    // The two posX clamps produce a single summary warning. posY and widths each warn of a list
    // shorter than the three code points.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{
                                  "posX of f: 2 values out of 0..8192 were held there",
                                  "_str2IntArrPlace source has 1 items, more than length of 3.",
                                  "_str2IntArrPlace source has 0 items, more than length of 3.",
                              }));
    // Leaves no ini loaded for later tests.
    iniClear();
}

}  // namespace
}  // namespace vh
