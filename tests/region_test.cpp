/*
 * Checks how a region map written into the fixture's data tree becomes the game's region: the
 * layers each mode reads, the entities spawned from map objects with their hints and inventories,
 * the edge-tile list, the navigation grid and outlines, the mode taken from the region INI, what a
 * failed load leaves, and that a map exported by the Tiled editor loads like a hand-written one.
 * Each test sets the mode and map, calls start(), and then reads the global region, outlines,
 * componentStore and world along with the captured log. Calling start() again rebuilds these
 * globals, so one test can run several cases in turn.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/world/world.h"

namespace vh {
namespace {

using test::intProperty;
using test::LogCapture;
using test::mapJson;
using test::mapObject;
using test::objectLayer;
using test::stringProperty;
using test::tileLayer;
using Cells = std::vector<uint16_t>;

// One live entity reduced to what the tests compare; the defaulted == lets whole vectors of them
// go through EXPECT_EQ.
struct Spawned {
    std::string prefab;
    int x, y;
    bool operator==(const Spawned&) const = default;
};

// Every live entity: the prefab of its instance name and its position, in
// slot order.
std::vector<Spawned> spawned() {
    std::vector<Spawned> out;
    // Walks every slot rather than a list of handles, so the result is in slot order, which is the
    // order the map's objects were spawned in for a fresh store.
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        if (!componentStore.alive[slot]) continue;
        // Rebuilds the handle from the slot's current generation, so the component lookups see the
        // entity that lives there now.
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        const Name* name = _componentGet<Name>(e, cName);
        const Position* pos = _componentGet<Position>(e, cPosition);
        // A missing Name gives "?" and a missing Position gives -1, -1, so a partly built entity
        // still shows up in a comparison instead of crashing the test.
        std::string prefab = name ? name->name : "?";
        // Keeps the instance name up to its first dot, or the whole name if it has none.
        out.push_back({prefab.substr(0, prefab.find('.')), pos ? pos->x : -1, pos ? pos->y : -1});
    }
    return out;
}

const std::string kSky = R"({"name":"sky","type":"imagelayer","image":"sky.bmp"})";
// A hero tile object (gid 5) at pixel 16, 32. Where objects spawn, it lands at 256, 512 in
// subpixels, sixteen per pixel.
const std::string kHeroAt1x2 = objectLayer("things", mapObject("hero", 5, "16", "32"));

class RegionTest : public test::RegionFixture {};

// Each case gives the expected cells of the five kept layers, the entities spawned and the
// warnings logged.
TEST_F(RegionTest, EachModeReadsItsOwnLayers) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::string> layers;
        Cells bg, bg2, fg, obj, col;
        std::vector<Spawned> entities;
        std::vector<std::string> warnings;
    };
    // 4 x 1 maps. The gid 2147483650 is tile 2 flipped horizontally.
    const Case cases[] = {
        {"mode 1 reads by name and keeps the gids",
         1,
         {tileLayer("bg", {1, 2, 3, 2147483650}), tileLayer("decor", {9, 9, 9, 9}), tileLayer("fg", {0, 0, 7, 0}),
          tileLayer("obj", {4, 0, 0, 0}), tileLayer("col", {0, 1, 0, 0}), kHeroAt1x2, kSky},
         {1, 2, 3, 2},
         {},
         {0, 0, 7, 0},
         {4, 0, 0, 0},
         {0, 1, 0, 0},
         {},
         {}},
        {"mode 2 takes every tile layer as the ground, the last one winning",
         2,
         {tileLayer("first", {5, 5, 5, 5}), kHeroAt1x2, tileLayer("second", {16, 17, 29, 30}), kSky},
         {16, 17, 29, 30},
         {},
         {},
         {},
         {1, 0, 1, 0},
         {{"hero", 256, 512}},
         {"Ignoring layer sky"}},
        {"mode 3 lowers the drawn layers by 512 and takes walls from the ground",
         3,
         {tileLayer("ground", {29, 17, 0, 16}), tileLayer("bg", {530, 18, 512, 1025}), tileLayer("bg2", {513, 0, 0, 0}),
          tileLayer("fg", {0, 600, 0, 0}), tileLayer("obj", {1, 1, 1, 1}), tileLayer("col", {1, 1, 1, 1})},
         {18, 18, 512, 513},
         {1, 0, 0, 0},
         {0, 88, 0, 0},
         {},
         {1, 0, 1, 1},
         {},
         {}},
        {"mode 3 without a ground layer has no walls",
         3,
         {tileLayer("bg", {1, 2, 3, 4})},
         {1, 2, 3, 4},
         {},
         {},
         {},
         {},
         {},
         {"region 2: no collision layer, every tile is open"}},
        {"an unknown mode reads nothing",
         7,
         {tileLayer("bg", {1, 2, 3, 4}), tileLayer("ground", {0, 0, 0, 0}), kHeroAt1x2},
         {},
         {},
         {},
         {},
         {},
         {},
         {"region 2: unknown mode 7, no layer read"}},
    };
    // The mode and the map are both rewritten before each start(), so no case depends on what the
    // one before it loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mode(c.mode);
        map(mapJson(4, 1, c.layers));
        LogCapture log;
        start();
        EXPECT_EQ(log.problems(), c.warnings);
        // The size comes from the map even for mode 7, which reads no layer.
        EXPECT_EQ(region.width, 4);
        EXPECT_EQ(region.height, 1);
        EXPECT_EQ(region.mode, c.mode);
        EXPECT_EQ(layer(region.bg), c.bg);
        EXPECT_EQ(layer(region.bg2), c.bg2);
        EXPECT_EQ(layer(region.fg), c.fg);
        EXPECT_EQ(layer(region.obj), c.obj);
        EXPECT_EQ(layer(region.col), c.col);
        EXPECT_EQ(spawned(), c.entities);
    }
}

// Of the six objects, only hero, the two signs and barrel spawn: the two shapes have gid 0 and
// ghost's prefab is missing. The four that spawn take slots 0 to 3 in that order.
TEST_F(RegionTest, TileObjectsSpawnWithTheirHints) {
    const std::string longText(200, 'w');
    mode(2);
    // The x of -0.9 pixels times 16 is -14.4, which truncates to -14. The x of 40.5 gives 648 and
    // the y of 100 gives 1600.
    map(mapJson(3, 3,
                {tileLayer("ground", std::vector<long>(9, 17)),
                 objectLayer("things",
                             mapObject("hero", 5, "40.5", "100") + "," +
                                 // shapes without a tile place nothing, whatever their type
                                 mapObject("hero", 0, "8", "8") + "," + mapObject("ghost", 3, "0", "0") + "," +
                                 mapObject("sign", 7, "-0.9", "16",
                                           stringProperty("hintText", "Mind_the__gap") + "," +
                                               intProperty("hintRadius", 3) + "," +
                                               stringProperty("npcName", "Ada")) +
                                 "," + mapObject("sign", 7, "0", "0", stringProperty("hintText", longText)) + "," +
                                 mapObject("barrel", 2, "1", "1"))}));
    LogCapture log;
    start();
    // The tree has no villagers, so the sign's "npcName" names nobody.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find prefab ghost", "Cannot find villager Ada"}));
    // Pixels become subpixels, truncated towards zero.
    EXPECT_EQ(spawned(), (std::vector<Spawned>{{"hero", 648, 1600}, {"sign", -14, 256}, {"sign", 0, 0},
                                               {"barrel", 16, 16}}));

    // Slot 1 is the first sign, because hero took slot 0 and neither shape nor ghost took a slot.
    EntityId sign = _entityMake(1, componentStore.generation[1]);
    const Hint* hint = _componentGet<Hint>(sign, cHint);
    ASSERT_NE(hint, nullptr);
    // Each underscore becomes a space, so the double underscore in "Mind_the__gap" gives two
    // spaces.
    EXPECT_STREQ(hint->text, "Mind the  gap");
    // A hintRadius of 3 in the map becomes 48, sixteen times as much.
    EXPECT_EQ(hint->radius, 48);
    const Hint* longHint = _componentGet<Hint>(_entityMake(2, componentStore.generation[2]), cHint);
    ASSERT_NE(longHint, nullptr);
    // Text longer than the hint's buffer is cut to kHintTextSize - 1 characters.
    EXPECT_EQ(std::string(longHint->text), longText.substr(0, kHintTextSize - 1));
    // A prefab without a hint gains none from the map.
    EXPECT_EQ(_componentGet<Hint>(_entityMake(3, componentStore.generation[3]), cHint), nullptr);
}

// The first barrel lists three items with three counts. The second barrel has counts but no items.
TEST_F(RegionTest, ObjectsCarryTheItemsTheMapGivesThem) {
    mode(2);
    map(mapJson(2, 1,
                {tileLayer("ground", {17, 17}),
                 objectLayer("things", mapObject("barrel", 2, "0", "16",
                                                 stringProperty("invitems", "Berry, Ghost, WoodSword") + "," +
                                                     stringProperty("invqty", "5, x, 300")) +
                                           "," + mapObject("barrel", 2, "16", "16", intProperty("invqty", 4)))}));
    LogCapture log;
    start();
    // Every unit may drop as an entity, so a count is held at the store's size.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find item Ghost",
                                                        "invqty of map: 300 is out of -2147483648..256, using 256"}));
    const auto* inv = _componentGet<Inventory>(_entityMake(0, componentStore.generation[0]), cInventory);
    ASSERT_NE(inv, nullptr);
    // Berry gives 2 and WoodSword gives 0, while the unknown Ghost and the unlisted fourth slot
    // give -1.
    EXPECT_EQ(std::vector<int>(inv->items, inv->items + 4), (std::vector<int>{2, -1, 0, -1}));
    // The count "x" reads as 0, 300 is clamped to 256 with a warning, and a slot past both lists
    // keeps a count of 1.
    EXPECT_EQ(std::vector<int>(inv->qty, inv->qty + 4), (std::vector<int>{5, 0, 256, 1}));
    EXPECT_FALSE(inv->dropOnDestroy);
    // Counts alone make an inventory of nothing, not of the table's first item.
    const auto* counts = _componentGet<Inventory>(_entityMake(1, componentStore.generation[1]), cInventory);
    ASSERT_NE(counts, nullptr);
    // Slot 0 stays -1 instead of becoming item 0, although its count of 4 is applied.
    EXPECT_EQ(counts->items[0], -1);
    EXPECT_EQ(counts->qty[0], 4);
    EXPECT_EQ(counts->qty[1], 1);
}

// Only cells holding 18 become edge tiles here. Bit 1 of ends marks an open left neighbour and bit
// 2 an open right one.
TEST_F(RegionTest, EdgeTilesLookAtTheirRowMajorNeighbours) {
    mode(2);
    // The last cell of row 0 sees row 1's first cell as its right neighbour,
    // and that one sees it as its left; outside the map counts as open.
    map(mapJson(4, 3, {tileLayer("ground", {0, 18, 18, 18, /**/ 18, 0, 18, 0, /**/ 0, 0, 0, 18})}));
    start();
    struct Want {
        int column, row, ends;
    };
    // Worked through: (1,0) has 0 on its left and 18 on its right, so ends is 1. (0,1) has the 18
    // at (3,0) on its left and 0 on its right, so ends is 2. (3,2) has 0 on its left and the
    // outside of the map on its right, so ends is 3.
    const Want want[] = {{1, 0, 1}, {2, 0, 0}, {3, 0, 0}, {0, 1, 2}, {2, 1, 3}, {3, 2, 3}};
    ASSERT_EQ(region.edgeTileCount, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(region.edgeTiles[i].column, want[i].column);
        EXPECT_EQ(region.edgeTiles[i].row, want[i].row);
        EXPECT_EQ(region.edgeTiles[i].ends, want[i].ends);
    }
    // A new game starts the list again.
    start();
    // The count is 6 again, not 12, because the second start() does not add to the first game's
    // list.
    EXPECT_EQ(region.edgeTileCount, 6);

    // Beyond 1024 the rest are only drawn as tiles.
    map(mapJson(33, 33, {tileLayer("ground", std::vector<long>(33 * 33, 18))}));
    start();
    ASSERT_EQ(region.edgeTileCount, kMaxEdgeTiles);
    EXPECT_EQ(region.edgeTiles[kMaxEdgeTiles - 1].column, 0);
    EXPECT_EQ(region.edgeTiles[kMaxEdgeTiles - 1].row, 31);

    mode(1);
    map(mapJson(4, 1, {tileLayer("bg", {18, 18, 18, 18})}));
    start();
    // The same tile 18 yields no edge tiles in mode 1.
    EXPECT_EQ(region.edgeTileCount, 0);
}

// The map is 140 columns wide. The wall at column 130 lies outside the grid, and the one at (5,1)
// lies inside it.
TEST_F(RegionTest, NavigationGridStopsAt128Tiles) {
    mode(1);
    std::vector<long> col(140 * 3, 0);
    col[1 * 140 + 5] = 1;
    col[0 * 140 + 130] = 1;
    map(mapJson(140, 3, {tileLayer("col", col)}));
    start();
    // The grid is indexed column-major, x times kNavGridSize plus y.
    auto nav = [](int x, int y) { return region.navGrid[x * kNavGridSize + y]; };
    EXPECT_EQ(nav(5, 1), 1);
    EXPECT_EQ(nav(4, 1), 0);
    // Cells past the map's last row read as blocked, while open cells inside the map read 0.
    EXPECT_EQ(nav(1, 5), 1);  // row 5 is below the map
    EXPECT_EQ(nav(127, 0), 0);
    EXPECT_EQ(nav(127, 2), 0);
    EXPECT_EQ(nav(127, 3), 1);
    // The walls stop where the grid does.
    ASSERT_GT(outlines.edgeCount, 0);
    for (int i = 0; i < outlines.edgeCount; ++i) {
        // Outline x values are in subpixels, 256 to a tile, so no edge may pass the grid's right
        // side.
        EXPECT_LE(outlines.edges[i].x1, kNavGridSize * 256);
        EXPECT_LE(outlines.edges[i].x2, kNavGridSize * 256);
    }
}

// Only a mode line before any section header counts. An unreadable INI, a mode that is not a
// number, or a mode under [other] all leave the map in mode 1.
TEST_F(RegionTest, ModeComesFromTheRegionIni) {
    map(mapJson(1, 1, {tileLayer("bg", {1})}));
    struct Case {
        const char* ini;  // nullptr: no file
        int mode;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"mode = 3\n", 3, {"region 2: no collision layer, every tile is open"}},
        {"mode = two\n", 1, {"invalid integer 'two'", "region 2: no collision layer, every tile is open"}},
        {"[other]\nmode = 3\n", 1, {"region 2: no collision layer, every tile is open"}},
        {nullptr,
         1,
         {"Failed to open file \"assets/regions/region02.ini\"!", "region 2: no collision layer, every tile is open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // The INI is removed first so the nullptr case really has no file, whatever the case
        // before it wrote.
        unlink((tree.dir.path() + "/assets/regions/region02.ini").c_str());
        if (c.ini) tree.file("regions/region02.ini", c.ini);
        LogCapture log;
        start();
        EXPECT_EQ(region.mode, c.mode);
        EXPECT_EQ(log.problems(), c.problems);
    }
}

TEST_F(RegionTest, AMapThatCannotBeReadLoadsNothing) {
    struct Case {
        const char* what;
        const char* json;  // nullptr: no file
        std::string out;
    };
    const Case cases[] = {
        {"missing", nullptr, "tiled: Unable to find map file.\nfailed to load region 2\n"},
        {"not JSON", "{\"width\":",
         "tiled: JSON syntax error at line 1, column 10: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal\nfailed to load region 2\n"},
        {"Base64 tiles",
         R"({"width":1,"height":1,"layers":[{"name":"ground","type":"tilelayer","encoding":"base64","data":"AQAAAA=="}]})",
         "tiled: tile layer 'ground' uses base64 encoding; save the map with the CSV tile layer format\n"
         "failed to load region 2\n"},
    };
    mode(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good game first, so the failed one has something to wipe out.
        map(mapJson(2, 1, {tileLayer("ground", {17, 18}), kHeroAt1x2}));
        start();
        ASSERT_EQ(spawned().size(), 1u);
        // The JSON is removed so the "missing" case finds no file. The other cases write their own
        // text afterwards.
        unlink((tree.dir.path() + "/assets/regions/region02.json").c_str());
        if (c.json) map(c.json);

        test::StdoutCapture out;
        start();
        EXPECT_EQ(out.text(), c.out);
        EXPECT_EQ(region.width, 0);
        EXPECT_EQ(region.bg, nullptr);
        EXPECT_EQ(region.col, nullptr);
        EXPECT_EQ(region.edgeTileCount, 0);
        EXPECT_EQ(outlines.edgeCount, 0);
        // With no map loaded, the first grid cell reads as blocked.
        EXPECT_EQ(region.navGrid[0], 1);
        EXPECT_TRUE(spawned().empty());
    }

    // Too big for the layers the game keeps.
    map(mapJson(600, 600, {}));
    test::StdoutCapture out;
    start();
    // 600 x 600 is 360000 tiles, which is over the 262144 limit, so nothing loads even though the
    // JSON itself is valid.
    EXPECT_EQ(out.text(), "region 2: a map of 600 x 600 tiles is larger than 262144 tiles\nfailed to load region 2\n");
    EXPECT_EQ(region.width, 0);
}

TEST_F(RegionTest, GameStartBuildsAFreshWorld) {
    mode(2);
    map(mapJson(3, 2, {tileLayer("ground", {17, 17, 0, 17, 17, 17}), kHeroAt1x2}));
    start();
    int edges = outlines.edgeCount;
    ASSERT_GT(edges, 0);
    // The stray entity and the changed world counters must all be gone after the next start().
    EntityId stray = _entityCreate();
    ASSERT_NE(stray, 0);
    world.killCount = 12;
    world.bossDefeated = true;

    start();
    EXPECT_EQ(spawned(), (std::vector<Spawned>{{"hero", 256, 512}}));
    // The store restarted: the hero is the first handle ever given out again.
    EXPECT_EQ(_entityGeneration(_entityMake(0, componentStore.generation[0])), 1);
    // The outline count equals the first game's count, so outlines are rebuilt, not appended.
    EXPECT_EQ(outlines.edgeCount, edges);
    EXPECT_EQ(world.killCount, 0);
    EXPECT_FALSE(world.bossDefeated);
}

// The real editor as a peer: a map drawn in Tiled and saved as JSON by it
// loads to the same region as the JSON we write by hand.
std::string peerTmx(const std::string& encoding, const std::string& ground, const std::string& bg) {
    // Builds one 3 x 2 layer element with the given encoding around the given data.
    auto layer = [&](int id, const char* name, const std::string& data) {
        return std::string(" <layer id=\"") + std::to_string(id) + "\" name=\"" + name +
               "\" width=\"3\" height=\"2\">\n  <data encoding=\"" + encoding + "\">" + data + "</data>\n </layer>\n";
    };
    // The sign is a tile object with the same hint properties as the hand-written map. The hero
    // object has no gid, so it spawns nothing.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="4" nextobjectid="3">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="1024" columns="32">
  <image source="t.bmp" width="512" height="512"/>
 </tileset>
)" + layer(1, "ground", ground) +
           layer(2, "bg", bg) + R"( <objectgroup id="3" name="things">
  <object id="1" type="sign" gid="5" x="40.5" y="100" width="16" height="16">
   <properties>
    <property name="hintRadius" type="int" value="3"/>
    <property name="hintText" value="Read_me"/>
   </properties>
  </object>
  <object id="2" type="hero" x="8" y="8" width="16" height="16"/>
 </objectgroup>
</map>
)";
}

// A snapshot of one load that can be compared after the next load has replaced the globals.
struct Loaded {
    Cells bg, col;
    std::vector<Spawned> entities;
    std::string hintText;
    int hintRadius;
    int edgeTiles;
};

TEST_F(RegionTest, MapsSavedByTheEditorLoadLikeOurOwn) {
    if (access("/usr/bin/tiled", X_OK) != 0) GTEST_SKIP() << "the Tiled editor is not installed";
    const std::string& dir = tree.dir.path();
    tree.dir.write("csv.tmx", peerTmx("csv", "\n29,17,17,\n0,17,16\n", "\n530,18,18,\n1,0,0\n"));
    // gids 29, 17, 17, 0, 17, 16 and 530, 18, 18, 1, 0, 0 as little-endian words
    tree.dir.write("b64.tmx", peerTmx("base64", "HQAAABEAAAARAAAAAAAAABEAAAAQAAAA", "EgIAABIAAAASAAAAAQAAAAAAAAAAAAAA"));
    for (const char* name : {"csv", "b64"}) {
        // QT_QPA_PLATFORM=offscreen lets the Qt-based editor run with no display. Its output is
        // discarded and only the exit status is checked.
        std::string cmd = "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen /usr/bin/tiled --export-map json " + name +
                          ".tmx " + name + ".json >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
    }
    mode(3);
    auto loadFrom = [&](const std::string& json) {
        map(json);
        start();
        // A hintRadius of -1 and empty text remain when slot 0 has no Hint.
        Loaded out{layer(region.bg), layer(region.col), spawned(), "", -1, region.edgeTileCount};
        // Slot 0 is the sign, since the hero object has no tile and does not spawn.
        if (const Hint* h = _componentGet<Hint>(_entityMake(0, componentStore.generation[0]), cHint)) {
            out.hintText = h->text;
            out.hintRadius = h->radius;
        }
        return out;
    };
    auto slurp = [&](const std::string& path) {
        // A file that cannot be opened gives an empty string, which then fails to load instead of
        // crashing the test.
        FILE* f = fopen(path.c_str(), "rb");
        std::string text;
        char buf[4096];
        size_t n;
        while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        if (f) fclose(f);
        return text;
    };

    Loaded editor = loadFrom(slurp(dir + "/csv.json"));
    Loaded ours = loadFrom(mapJson(
        3, 2,
        {tileLayer("ground", {29, 17, 17, 0, 17, 16}), tileLayer("bg", {530, 18, 18, 1, 0, 0}),
         objectLayer("things", mapObject("sign", 5, "40.5", "100",
                                         intProperty("hintRadius", 3) + "," + stringProperty("hintText", "Read_me")) +
                                   "," + mapObject("hero", 0, "8", "8"))}));
    // In mode 3, 530 is lowered to 18 while the values below 512 stay as they are. col comes from
    // the ground layer, where 29, 0 and 16 are walls and 17 is open.
    EXPECT_EQ(editor.bg, (Cells{18, 18, 18, 1, 0, 0}));
    EXPECT_EQ(editor.col, (Cells{1, 0, 0, 1, 0, 1}));
    // The sign's 40.5, 100 pixels become 648, 1600 subpixels, as in the hand-written tests.
    EXPECT_EQ(editor.entities, (std::vector<Spawned>{{"sign", 648, 1600}}));
    EXPECT_EQ(editor.hintText, "Read me");
    EXPECT_EQ(editor.hintRadius, 48);
    EXPECT_EQ(editor.edgeTiles, 3);
    EXPECT_EQ(ours.bg, editor.bg);
    EXPECT_EQ(ours.col, editor.col);
    EXPECT_EQ(ours.entities, editor.entities);
    EXPECT_EQ(ours.hintText, editor.hintText);
    EXPECT_EQ(ours.hintRadius, editor.hintRadius);
    EXPECT_EQ(ours.edgeTiles, editor.edgeTiles);

    // The editor's base64 export is refused with the same message as the hand-written base64 map.
    map(slurp(dir + "/b64.json"));
    test::StdoutCapture out;
    start();
    EXPECT_EQ(out.text(),
              "tiled: tile layer 'ground' uses base64 encoding; save the map with the CSV tile layer format\n"
              "failed to load region 2\n");
    EXPECT_EQ(region.width, 0);
    EXPECT_TRUE(spawned().empty());
}

}  // namespace
}  // namespace vh
