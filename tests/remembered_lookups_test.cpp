// What the game remembers between frames and between new games instead of
// working it out again must answer exactly like working it out again: names
// looked up by index, and the map read from the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/registry.h"
#include "support/support.h"
#include "world/zz_tiled.h"

namespace vh {
namespace {

struct Thing {
    char name[kNameSize];
};
Registry<Thing, 8> things;

void loadThings(const test::TempDir& dir, const std::string& sections) {
    dir.write("assets/things.ini", sections);
    things.count = 0;
    registryLoad("things.ini", things, "Max things exceeded", [](Thing&, const char*) {});
}

int findThing(const char* name) { return registryFind(things.entries, things.count, name, "thing"); }
int recallThing(const char* name) { return registryRecall(things, name, findThing); }

TEST(RememberedLookupsTest, NamesAnswerLikeTheFinderThroughReloadsAndChanges) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    loadThings(dir, "[torch]\n[door]\n[key]\n");
    const char* door = "door";
    EXPECT_EQ(recallThing(door), 1);
    EXPECT_EQ(recallThing(door), 1);

    // As many entries, the name still where it was and now also before it:
    // after a reload the first one wins again.
    loadThings(dir, "[door]\n[door]\n[key]\n");
    EXPECT_EQ(recallThing(door), 0);

    // Entries dropped behind the loader's back: the count tells.
    things.count = 0;
    EXPECT_EQ(recallThing(door), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find thing door"}));
    log.clear();
    things.count = 3;
    EXPECT_EQ(recallThing(door), 0);

    // One buffer holding one name after another.
    char buffer[kNameSize] = "key";
    EXPECT_EQ(recallThing(buffer), 2);
    snprintf(buffer, sizeof buffer, "door");
    EXPECT_EQ(recallThing(buffer), 0);
    EXPECT_TRUE(log.problems().empty());

    // A name that is not there warns every time it is asked for.
    EXPECT_EQ(recallThing("lamp"), -1);
    EXPECT_EQ(recallThing("lamp"), -1);
    EXPECT_EQ(recallThing(nullptr), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find thing lamp", "Cannot find thing lamp"}));
    things.count = 0;
}

std::string mapOf(int width, int tile) {
    std::string data;
    for (int i = 0; i < width; ++i) data += (i ? "," : "") + std::to_string(tile);
    return "{\"width\":" + std::to_string(width) +
           ",\"height\":1,\"tilewidth\":16,\"tileheight\":16,\"orientation\":\"orthogonal\",\"layers\":["
           "{\"name\":\"bg\",\"type\":\"tilelayer\",\"width\":" +
           std::to_string(width) + ",\"height\":1,\"data\":[" + data + "]}]}";
}

TEST(RememberedLookupsTest, TheMapFileIsReadAgainWhenItsBytesChange) {
    test::TempDir dir;
    const std::string path = dir.path() + "/map.json";
    struct Step {
        std::string text;
        int width;  // 0: refused
        std::string said;
    };
    const Step steps[] = {
        {mapOf(3, 5), 3, ""},
        {mapOf(3, 5), 3, ""},
        {mapOf(3, 6), 3, ""},  // the same size, another tile
        {mapOf(4, 6), 4, ""},
        {"{", 0, "tiled: JSON syntax error"},
        {"{", 0, "tiled: JSON syntax error"},  // said again, every time
        {mapOf(4, 6), 4, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        dir.write("map.json", s.text);
        test::StdoutCapture out;
        std::optional<TiledMap> map = tiledLoadFile(path.c_str());
        std::string said = out.text();
        EXPECT_EQ(said.substr(0, s.said.size()), s.said);
        EXPECT_EQ(said.empty(), s.said.empty());
        ASSERT_EQ(map.has_value(), s.width > 0);
        if (!map) continue;
        EXPECT_EQ(map->width, s.width);
        ASSERT_EQ(map->layers.size(), 1u);
        EXPECT_EQ(map->layers[0].data, std::vector<uint32_t>(s.width, s.text == mapOf(3, 5) ? 5u : 6u));
    }
}

}  // namespace
}  // namespace vh
