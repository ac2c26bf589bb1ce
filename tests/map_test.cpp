// The shipped region: what a player walks through must be something the game
// can read and the editor can open.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>
#include <string>

#include "data/ini.h"
#include "support/support.h"
#include "world/zz_tiled.h"

namespace vh {
namespace {

constexpr const char* kMapPath = "assets/regions/region02.json";
constexpr uint32_t kArtFirstGid = 513;  // the art tiles follow the 512 collision tiles
constexpr int kTallGrass = 18;          // drawn cell value of the tall-grass tile

// A ground cell is solid when its tile is 0 to 16 or 29.
bool solidGround(uint32_t gid) {
    uint32_t t = gid & 0xffff;
    return t <= 16 || t == 29;
}

const TiledLayer* findLayer(const TiledMap& map, const std::string& name) {
    for (const TiledLayer& l : map.layers) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

TiledMap loadShipped() {
    test::StdoutCapture out;
    std::optional<TiledMap> map = tiledLoadFile(kMapPath);
    EXPECT_EQ(out.text(), "");
    if (!map) ADD_FAILURE() << kMapPath << " does not load";
    return map.value_or(TiledMap{});
}

TEST(MapTest, RegionIsReadLayerByLayer) {
    iniClear();
    ASSERT_TRUE(iniLoad("assets/regions/region02.ini"));
    const char* mode = iniGet("", "mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode, "3");
    iniClear();

    TiledMap map = loadShipped();
    EXPECT_LE(map.width, 128);  // the navigation grid stops there
    EXPECT_LE(map.height, 128);
    for (const char* name : {"ground", "bg", "bg2", "fg"}) {
        const TiledLayer* l = findLayer(map, name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->type, "tilelayer") << name;
    }
    const TiledLayer* objects = findLayer(map, "objects");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->type, "objectgroup");

    // Every drawn cell shows a tile of the art set, and the ground layer is
    // painted everywhere: an empty ground cell would be a hidden wall.
    SDL_Surface* art = SDL_LoadBMP("assets/images/tsDEMONew.bmp");
    ASSERT_NE(art, nullptr) << SDL_GetError();
    uint32_t artTiles = uint32_t((art->w / 16) * (art->h / 16));
    EXPECT_EQ(art->w, 16 * 16);  // 16 tiles to a row
    SDL_FreeSurface(art);
    int tallGrass = 0;
    for (const char* name : {"bg", "bg2", "fg"}) {
        const TiledLayer* l = findLayer(map, name);
        for (size_t i = 0; i < l->data.size(); ++i) {
            uint32_t gid = l->data[i];
            if (gid == 0 && std::string(name) != "bg") continue;
            ASSERT_GE(gid, kArtFirstGid) << name << " cell " << i;
            ASSERT_LT(gid - kArtFirstGid, artTiles) << name << " cell " << i;
            if (std::string(name) == "bg" && gid - 512 == kTallGrass) tallGrass++;
        }
    }
    EXPECT_GT(tallGrass, 0);
    for (uint32_t gid : findLayer(map, "ground")->data) ASSERT_LT(gid, kArtFirstGid);
}

TEST(MapTest, ObjectsNamePrefabsAndStartOnOpenGround) {
    TiledMap map = loadShipped();
    const TiledLayer* objects = findLayer(map, "objects");
    const TiledLayer* ground = findLayer(map, "ground");
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(ground, nullptr);

    iniClear();
    ASSERT_TRUE(iniLoad("assets/prefabs.ini"));
    std::map<std::string, int> count;
    for (const TiledObject& o : objects->objects) {
        EXPECT_NE(o.gid, 0u) << o.type << ": only tile objects spawn";
        EXPECT_GE(iniFindSection(o.type.c_str()), 0) << "no prefab " << o.type;
        count[o.type]++;
        // Whatever stands on the map starts clear of walls: every cell its
        // body overlaps is open.
        const char* radiusText = iniGet(o.type.c_str(), "radius");
        int r = radiusText ? std::atoi(radiusText) : 0;
        int x = int(o.x), y = int(o.y);
        for (int cy = (y - r) / 16; cy <= (y + r) / 16; ++cy) {
            for (int cx = (x - r) / 16; cx <= (x + r) / 16; ++cx) {
                ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < map.width && cy < map.height) << o.type;
                EXPECT_FALSE(solidGround(ground->data[size_t(cy * map.width + cx)]))
                    << o.type << " at (" << o.x << ", " << o.y << ") overlaps solid cell " << cx << "," << cy;
            }
        }
    }
    iniClear();
    EXPECT_EQ(count["player"], 1);
    EXPECT_GE(count["slime"], 3);
}

// What the player sees is what stops him: every solid ground cell shows
// something that stands there (a prop, trunk or wall of the house in bg2, a
// roof over it in fg, or water, rock or wood in bg, at least half of a
// terrain edge), and no open cell shows a prop or more than a corner of
// water or rock. Tiles are told apart by their names in the editor's tile set.
TEST(MapTest, SolidCellsShowAnObstacleAndOpenCellsShowNone) {
    std::ifstream tsx("assets/regions/tsDEMONew.tsx");
    std::stringstream text;
    text << tsx.rdbuf();
    std::map<uint32_t, std::string> names;  // by drawn cell value
    std::regex tile(R"re(<tile id="(\d+)" type="([^"]*)")re");
    std::string all = text.str();
    for (std::sregex_iterator i(all.begin(), all.end(), tile), end; i != end; ++i)
        names[uint32_t(std::stoi((*i)[1])) + kArtFirstGid] = (*i)[2];
    ASSERT_GT(names.size(), 100u);

    TiledMap map = loadShipped();
    const TiledLayer* ground = findLayer(map, "ground");
    const TiledLayer* bg = findLayer(map, "bg");
    const TiledLayer* bg2 = findLayer(map, "bg2");
    const TiledLayer* fg = findLayer(map, "fg");
    ASSERT_TRUE(ground && bg && bg2 && fg);
    // How many of a cell's four corners show an obstacle. A roof counts on
    // solid cells only: its top row overhangs ground the hero walks behind.
    auto obstacleCorners = [&](size_t i, bool roofs) {
        const std::string& prop = names[bg2->data[i]];
        if (bg2->data[i] != 0) return prop.rfind("bridge/", 0) == 0 ? 0 : 4;
        if (roofs && fg->data[i] != 0 && names[fg->data[i]].rfind("roof/", 0) == 0) return 4;
        const std::string& floor = names[bg->data[i]];
        for (const char* whole : {"water", "water2", "rock", "forest"})
            if (floor == whole) return 4;
        for (const char* edge : {"shore/", "cliff/", "crag/"}) {
            if (floor.rfind(edge, 0) == 0) {
                int n = 0;
                for (char c : floor.substr(floor.find('/') + 1)) n += c == '1';
                return n;
            }
        }
        return 0;
    };
    std::vector<std::string> hidden, walkable;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            size_t i = size_t(y * map.width + x);
            bool solid = solidGround(ground->data[i]);
            int corners = obstacleCorners(i, solid);
            std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + names[bg->data[i]];
            if (solid && corners < 2) hidden.push_back(where);
            if (!solid && corners > 1) walkable.push_back(where);
        }
    }
    EXPECT_EQ(hidden, std::vector<std::string>{}) << "solid, but nothing stands there";
    EXPECT_EQ(walkable, std::vector<std::string>{}) << "an obstacle drawn on open ground";
}

// The tall grass needs both halves of each of its four shapes.
TEST(MapTest, TallGrassHalvesAreDefined) {
    iniClear();
    ASSERT_TRUE(iniLoad("assets/sprites.ini"));
    for (const char* half : {"Back", "Front"}) {
        for (const char* shape : {"Mid", "Left", "Right", "Single"}) {
            std::string name = std::string("tg") + half + shape;
            EXPECT_GE(iniFindSection(name.c_str()), 0) << name;
        }
    }
    iniClear();
}

// A modder opens the map in the editor: it must load there and save back the
// same layers and objects.
TEST(MapTest, EditorOpensTheShippedMap) {
    if (access("/usr/bin/tiled", X_OK) != 0) GTEST_SKIP() << "the Tiled editor is not installed";
    test::TempDir dir;
    std::string out = dir.path() + "/export.json";
    std::string cmd = "QT_QPA_PLATFORM=offscreen /usr/bin/tiled --export-map json " + std::string(kMapPath) + " '" +
                      out + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    TiledMap shipped = loadShipped();
    std::optional<TiledMap> saved = tiledLoadFile(out.c_str());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, shipped.width);
    EXPECT_EQ(saved->height, shipped.height);
    ASSERT_EQ(saved->layers.size(), shipped.layers.size());
    for (size_t i = 0; i < shipped.layers.size(); ++i) {
        const TiledLayer& a = shipped.layers[i];
        const TiledLayer& b = saved->layers[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.type, a.type);
        EXPECT_TRUE(b.data == a.data) << a.name;
        ASSERT_EQ(b.objects.size(), a.objects.size()) << a.name;
        for (size_t j = 0; j < a.objects.size(); ++j) {
            EXPECT_EQ(b.objects[j].gid, a.objects[j].gid);
            EXPECT_EQ(b.objects[j].type, a.objects[j].type);
            EXPECT_EQ(b.objects[j].x, a.objects[j].x);
            EXPECT_EQ(b.objects[j].y, a.objects[j].y);
        }
    }
}

}  // namespace
}  // namespace vh
