// The hero and the enemies shown through what hides them: their hidden
// pixels, and only those, are shaded over everything; where nothing hides
// them they are drawn exactly as before.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "entity/query.h"
#include "fixtures/world/world.h"
#include "rpg/gameui.h"
#include "world/plainscans.h"
#include "world/tiles.h"
#include "world/worldview.h"

namespace vh {
namespace {

using test::InDirectory;
using test::kBlack;

constexpr uint32_t kGrey = 0x808080, kLeaf = 0x40E040, kBlue = 0x4040E0;

// sheet.bmp, 24 x 8, three 8 x 8 frames:
//   0..7    a figure: a grey 6 x 6 square with a transparent pixel all round
//   8..15   a bush: its left half leaf green, its right half transparent
//   16..23  a blue block, opaque throughout
uint32_t sheetColour(int x, int y) {
    if (x < 8) return x >= 1 && x <= 6 && y >= 1 && y <= 6 ? kGrey : kBlack;
    if (x < 16) return x - 8 < 4 ? kLeaf : kBlack;
    return kBlue;
}

// Every sprite has its pivot at the middle of its bottom edge: one standing
// at (x, y) covers columns x - 4 .. x + 3 and rows y - 8 .. y - 1.
// Tall grass: the front half of an edge tile is a blue block drawn up from
// the tile's bottom edge; its back half a transparent pixel.
const char* kSpritesIni =
    "[figure]\nimage = sheet.bmp\nsize = 8, 8\norigin = 4, 8\n"
    "[bush]\nimage = sheet.bmp\noffset = 8, 0\nsize = 8, 8\norigin = 4, 8\n"
    "[block]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\norigin = 4, 8\n"
    "[tgFrontMid]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\norigin = 0, 8\n"
    "[tgFrontLeft]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\norigin = 0, 8\n"
    "[tgFrontRight]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\norigin = 0, 8\n"
    "[tgFrontSingle]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\norigin = 0, 8\n"
    "[tgBackMid]\nimage = sheet.bmp\nsize = 1, 1\n[tgBackLeft]\nimage = sheet.bmp\nsize = 1, 1\n"
    "[tgBackRight]\nimage = sheet.bmp\nsize = 1, 1\n[tgBackSingle]\nimage = sheet.bmp\nsize = 1, 1\n";
const char* kAnimationsIni = "[figureStill]\nsprites = figure\n";

struct Pixel {
    int x, y;
    auto operator<=>(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.x << ", " << p.y << ")"; }

// The figure's own pixels when it stands at (x, y).
std::set<Pixel> figureShape(int x, int y) {
    std::set<Pixel> shape;
    for (int v = 1; v <= 6; ++v) {
        for (int u = 1; u <= 6; ++u) shape.insert({x - 4 + u, y - 8 + v});
    }
    return shape;
}

// The pixels of a box, corners inclusive.
std::set<Pixel> box(int x1, int y1, int x2, int y2) {
    std::set<Pixel> pixels;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
    }
    return pixels;
}

class SilhouetteTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::regionReset();
        plainScans.on = false;
        tree.image("sheet.bmp", 24, 8, sheetColour);
        tree.file("sprites.ini", kSpritesIni);
        tree.file("animations.ini", kAnimationsIni);
        {
            InDirectory in(tree.dir.path());
            loadSprites();
            loadAnimations();
        }
        entityStoreStartup();
        _entityResetAll();
        // The camera on world pixel (213, 120): world pixels are canvas pixels.
        world.cameraX = 3408;
        world.cameraY = 1920;
        world.interactionTarget = -1;
        gameUi.hitstopFrames = 0;
    }
    void TearDown() override {
        _entityResetAll();
        test::regionReset();
        plainScans.on = false;
    }

    static EntityId at(int x, int y, const char* sprite) {
        EntityId e = _entityCreate();
        Position* pos = _componentAdd<Position>(e, cPosition);
        pos->x = x * 16;
        pos->y = y * 16;
        _componentAdd<Sprite>(e, cSprite)->sprite = _spriteFind(sprite);
        return e;
    }
    static EntityId hero(int x, int y) {
        EntityId e = at(x, y, "figure");
        _componentAdd<Player>(e, cPlayer);
        return e;
    }
    static EntityId enemy(int x, int y) {
        EntityId e = at(x, y, "figure");
        _componentAdd<Enemy>(e, cEnemy);
        return e;
    }

    // The top-left 128 x 128 pixels, where every scene here lies.
    std::vector<uint32_t> snapshot() {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) pixels.push_back(canvas.at(x, y));
        }
        return pixels;
    }
    std::vector<uint32_t> worldSnapshot() {
        canvas.clear();
        worldDraw();
        return snapshot();
    }
    // The pixels where two snapshots differ.
    static std::set<Pixel> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        std::set<Pixel> found;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) found.insert({(int)(i % 128), (int)(i / 128)});
        }
        return found;
    }
    // A scene drawn by hand, sprite after sprite, the way the world pass
    // drew it before anything was shown through its cover.
    struct Draw {
        const char* sprite;
        int x, y;
    };
    std::vector<uint32_t> drawnByHand(const std::vector<Draw>& draws) {
        canvas.clear();
        for (const Draw& d : draws) drawSprite(_spriteFind(d.sprite), d.x, d.y);
        return snapshot();
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

// Nothing hides the hero, or what might is drawn before him, or is no
// cover at all: the world looks exactly as the same sprites drawn by hand.
TEST_F(SilhouetteTest, NothingChangesWhereNothingHidesThem) {
    struct Case {
        const char* what;
        void (*build)();
        std::vector<Draw> byHand;  // back to front
    };
    const Case cases[] = {
        {"the hero in the open", [] { hero(50, 50); }, {{"figure", 50, 50}}},
        {"an animated hero in the open",
         [] {
             EntityId e = _entityCreate();
             Position* pos = _componentAdd<Position>(e, cPosition);
             pos->x = 50 * 16;
             pos->y = 50 * 16;
             _componentAdd<Animator>(e, cAnimator)->idle = _animationFind("figureStill");
             _componentAdd<Player>(e, cPlayer);
         },
         {{"figure", 50, 50}}},
        {"a bush behind the hero", [] {
             at(51, 47, "bush");
             hero(50, 50);
         },
         {{"bush", 51, 47}, {"figure", 50, 50}}},
        {"a bush beside the hero, not over him", [] {
             hero(50, 50);
             at(58, 52, "bush");
         },
         {{"figure", 50, 50}, {"bush", 58, 52}}},
        {"the transparent half of a bush over the hero", [] {
             hero(50, 50);
             at(46, 52, "bush");  // its leaves stop at column 45
         },
         {{"figure", 50, 50}, {"bush", 46, 52}}},
        {"a villager in front of a bush", [] {
             at(50, 50, "figure");
             at(52, 52, "bush");
         },
         {{"figure", 50, 50}, {"bush", 52, 52}}},
        {"the hero in front of an enemy", [] {
             enemy(50, 50);
             hero(52, 52);
         },
         {{"figure", 50, 50}, {"figure", 52, 52}}},
        {"an enemy in front of an enemy", [] {
             enemy(50, 50);
             enemy(52, 52);
         },
         {{"figure", 50, 50}, {"figure", 52, 52}}},
        {"a crown lying in front of the hero", [] {
             hero(50, 50);
             _componentAdd<Collectible>(at(52, 52, "block"), cCollectible)->gold = true;
         },
         {{"figure", 50, 50}, {"block", 52, 52}}},
        {"a crown flying to the hero", [] {
             EntityId h = hero(50, 50);
             _componentAdd<Pickup>(at(52, 52, "block"), cPickup)->collector = h;
         },
         {{"figure", 50, 50}, {"block", 52, 52}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        c.build();
        std::vector<uint32_t> world = worldSnapshot();
        EXPECT_EQ(differences(world, drawnByHand(c.byHand)), std::set<Pixel>{});
    }
}

// The hero stands at (50, 50): his shape covers columns 47..52, rows 43..48.
// A bush in front of him at (51, 52) has its leaves on columns 47..50, rows
// 44..51: they hide columns 47..50 of his rows 44..48.
TEST_F(SilhouetteTest, HiddenPixelsAreShadedAndNoOthers) {
    hero(50, 50);
    at(51, 52, "bush");
    std::vector<uint32_t> world = worldSnapshot();
    std::vector<uint32_t> before = drawnByHand({{"figure", 50, 50}, {"bush", 51, 52}});

    std::set<Pixel> hidden = box(47, 44, 50, 48);
    EXPECT_EQ(differences(world, before), hidden);
    for (const Pixel& p : hidden) {
        uint32_t c = world[(size_t)(p.y * 128 + p.x)];
        EXPECT_NE(c, kLeaf) << p.x << ", " << p.y;
        EXPECT_NE(c, kGrey) << p.x << ", " << p.y;
    }
    // Inside the shape the shade is flat; along its edge it is firmer.
    uint32_t inside = world[46 * 128 + 49];
    for (const Pixel& p : box(48, 44, 50, 47)) EXPECT_EQ(world[(size_t)(p.y * 128 + p.x)], inside);
    for (const Pixel& p : box(47, 44, 47, 48)) EXPECT_NE(world[(size_t)(p.y * 128 + p.x)], inside);

    // The same with the plain draw order, and again on the next frame.
    plainScans.on = true;
    EXPECT_EQ(worldSnapshot(), world);
    plainScans.on = false;
    EXPECT_EQ(worldSnapshot(), world);
}

// Scenery of every kind hides the hero: a prop, a villager, tall grass, a
// tile of the upper layer; and so does an enemy over him.
TEST_F(SilhouetteTest, EveryKindOfCoverShowsTheHeroBehindIt) {
    test::writeTileset(tree.dir, "assets/images/tiles.bmp", 4, 1);
    {
        InDirectory in(tree.dir.path());
        region.tileset = loadImage("assets/images/tiles.bmp");
    }
    region.mode = 2;
    region.width = 8;
    region.height = 8;
    for (uint16_t& c : region.cells[RegionLayer_fg]) c = 0;
    region.cells[RegionLayer_fg][5 * 8 + 1] = 2;  // the tile at pixels 16..31, 80..95
    region.fg = region.cells[RegionLayer_fg];

    struct Case {
        const char* what;
        void (*build)();
        std::set<Pixel> hidden;
    };
    const Case cases[] = {
        {"a prop", [] {
             hero(50, 50);
             at(51, 52, "block");
         },
         box(47, 44, 52, 48)},
        {"a villager", [] {
             hero(50, 50);
             at(51, 52, "figure");  // its shape starts at column 48, row 45
         },
         box(48, 45, 52, 48)},
        {"an animated villager", [] {
             hero(50, 50);
             EntityId v = _entityCreate();
             Position* pos = _componentAdd<Position>(v, cPosition);
             pos->x = 51 * 16;
             pos->y = 52 * 16;
             _componentAdd<Animator>(v, cAnimator)->idle = _animationFind("figureStill");
         },
         box(48, 45, 52, 48)},
        {"an enemy", [] {
             hero(50, 50);
             enemy(51, 52);
         },
         box(48, 45, 52, 48)},
        {"the upper layer", [] { hero(20, 84); }, box(17, 80, 22, 82)},
        {"tall grass", [] {
             // The tile at pixels 16..31, 16..31: its front half covers rows 24..31.
             region.edgeTiles[0] = EdgeTile{1, 1, 3};
             region.edgeTileCount = 1;
             hero(20, 30);
         },
         box(17, 24, 22, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        region.edgeTileCount = 0;
        c.build();
        std::vector<uint32_t> shown = worldSnapshot();
        // The hero taken away: what is left of the scene, which the shade
        // must not touch outside his hidden pixels.
        EntityId h = findPlayer();
        const Position* pos = _componentGet<Position>(h, cPosition);
        std::set<Pixel> shape = figureShape(pos->x / 16, pos->y / 16);
        _entityDestroy(h);
        std::vector<uint32_t> without = worldSnapshot();
        std::set<Pixel> changed = differences(shown, without);
        // He changes his own pixels and no others...
        for (const Pixel& p : changed) EXPECT_TRUE(shape.count(p)) << p.x << ", " << p.y;
        // ...showing his grey where he is seen, and a shade where he is not.
        std::set<Pixel> shaded;
        for (const Pixel& p : shape) {
            if (shown[(size_t)(p.y * 128 + p.x)] != kGrey) shaded.insert(p);
        }
        EXPECT_EQ(shaded, c.hidden);
        for (const Pixel& p : c.hidden) EXPECT_TRUE(changed.count(p)) << p.x << ", " << p.y;
    }
}

// An enemy behind a prop is shaded as the hero is, on the same pixels, in a
// colour of its own.
TEST_F(SilhouetteTest, EnemiesAreShownInAColourOfTheirOwn) {
    hero(50, 50);
    at(51, 52, "block");
    std::vector<uint32_t> heroBehind = worldSnapshot();
    _entityResetAll();
    enemy(50, 50);
    at(51, 52, "block");
    std::vector<uint32_t> enemyBehind = worldSnapshot();
    std::vector<uint32_t> before = drawnByHand({{"figure", 50, 50}, {"block", 51, 52}});
    std::set<Pixel> hidden = box(47, 44, 52, 48);
    EXPECT_EQ(differences(heroBehind, before), hidden);
    EXPECT_EQ(differences(enemyBehind, before), hidden);
    EXPECT_EQ(differences(heroBehind, enemyBehind), hidden);
}

}  // namespace
}  // namespace vh
