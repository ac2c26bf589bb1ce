/*
 * Tests for drawing tile layers and queueing edge-tile sprites, run against the game's shared
 * region, draw offset, draw queue and sprite table. Each test fills the global region by hand,
 * calls tileLayerDraw or edgeTilesQueue, and then reads either canvas pixels or the draw-queue
 * entries. The fixture resets the region before and after each test so globals don't leak between
 * tests. Cells are 16 pixels square, and a cell value v draws tile v - 1 of the tileset, with 0
 * meaning an empty cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/world.h"
#include "world/tiles.h"
#include "world/worldview.h"

namespace vh {
namespace {

using test::InDirectory;
using test::kBlack;
using test::LogCapture;
using test::tileColour;

class TilesTest : public ::testing::Test {
protected:
    // Both tilesets are written into the asset tree before any test runs, so region2x2 can load
    // either of them from inside the tree's directory.
    void SetUp() override {
        test::regionReset();
        test::writeTileset(tree.dir, "assets/images/twenty.bmp", 20, 2);
        test::writeTileset(tree.dir, "assets/images/sixteen.bmp", 16, 2);
    }
    void TearDown() override { test::regionReset(); }

    // A 2 x 2 region in `mode` with `value` in the bottom-right cell of bg.
    void region2x2(int mode, uint16_t value) {
        InDirectory in(tree.dir.path());
        region.mode = mode;
        region.width = 2;
        region.height = 2;
        // Mode 1 cuts from the twenty-wide sheet and every other mode from the sixteen-wide one,
        // so the same value can pick a different tile position per mode.
        region.tileset = loadImage(mode == 1 ? "assets/images/twenty.bmp" : "assets/images/sixteen.bmp");
        // The layer points into the region's own cell storage, and with a width of 2 the row-major
        // index 3 is column 1, row 1.
        uint16_t* bg = region.cells[RegionLayer_bg];
        bg[0] = bg[1] = bg[2] = 0;
        bg[3] = value;
        region.bg = bg;
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(TilesTest, CellsCutTheirTileFromTheTileset) {
    struct Case {
        int mode;
        uint16_t value;
        int tile;  // index in the image
    };
    // Values map to tile value - 1. For example 21 in mode 1 becomes tile 20, the first tile of
    // the second row of a twenty-wide sheet, while 17 becomes tile 16 in both sheets.
    const Case cases[] = {
        {1, 1, 0}, {1, 17, 16}, {1, 21, 20},  // twenty tiles a row
        {2, 1, 0}, {2, 17, 16}, {3, 17, 16},  // sixteen tiles a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
        canvas.clear();
        region2x2(c.mode, c.value);
        drawOffset = DrawOffset{30, 40};
        tileLayerDraw(RegionLayer_bg);
        // The offset is put back right after drawing so the next case and later tests start at the
        // origin.
        drawOffset = DrawOffset{0, 0};
        // The cell at column 1, row 1 covers (16..31, 16..31) plus the offset.
        EXPECT_EQ(canvas.at(46, 56), tileColour(c.tile));
        EXPECT_EQ(canvas.at(61, 71), tileColour(c.tile));
        // (45, 55) is the last pixel of cell 0, which holds 0, and (62, 72) lies just past the 2 x
        // 2 map.
        EXPECT_EQ(canvas.at(45, 55), kBlack);  // empty cells draw nothing
        EXPECT_EQ(canvas.at(62, 72), kBlack);
    }
}

TEST_F(TilesTest, OnlyPresentLayersDraw) {
    // bg gets value 1, so tile 0, and fg gets value 2, so tile 1. With no offset, pixel (20, 20)
    // falls inside cell 3 (16..31).
    region2x2(2, 1);
    region.cells[RegionLayer_fg][3] = 2;
    region.fg = region.cells[RegionLayer_fg];
    region.bg2 = nullptr;
    struct Case {
        int layer;
        uint32_t colour;
    };
    // bg2 is set to null, obj is never set after the reset, and -1 and 99 are not layers, so all
    // four must leave the canvas black.
    const Case cases[] = {{RegionLayer_bg, tileColour(0)}, {RegionLayer_bg2, kBlack}, {RegionLayer_fg, tileColour(1)},
                          {RegionLayer_obj, kBlack},       {-1, kBlack},            {99, kBlack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        canvas.clear();
        tileLayerDraw(c.layer);
        EXPECT_EQ(canvas.at(20, 20), c.colour);
    }
}

// Eight sections for the back and front halves of the four edge kinds, all sharing one image.
const char* kEdgeSprites =
    "[tgBackMid]\nimage = e.bmp\n[tgFrontMid]\nimage = e.bmp\n"
    "[tgBackLeft]\nimage = e.bmp\n[tgFrontLeft]\nimage = e.bmp\n"
    "[tgBackRight]\nimage = e.bmp\n[tgFrontRight]\nimage = e.bmp\n"
    "[tgBackSingle]\nimage = e.bmp\n[tgFrontSingle]\nimage = e.bmp\n";

struct Queued {
    std::string sprite;
    int x, y;
    bool operator==(const Queued&) const = default;
};

// Turns the draw queue into sprite names and positions, and checks along the way that every entry
// is an untinted sprite at z 0.
std::vector<Queued> queued() {
    std::vector<Queued> out;
    for (int i = 0; i < drawQueue.count; ++i) {
        const DrawQueueEntry& q = drawQueue.entries[i];
        EXPECT_EQ(q.kind, DrawKind_sprite);
        EXPECT_EQ(q.z, 0);
        EXPECT_FALSE(q.tinted);
        out.push_back({sprites.entries[q.index].name, q.x, q.y});
    }
    return out;
}

TEST_F(TilesTest, EdgeTilesQueueABackAndAFrontHalf) {
    tree.image("e.bmp", 16, 16, [](int, int) { return 0xFFFFFF; });
    tree.file("sprites.ini", kEdgeSprites);
    {
        InDirectory in(tree.dir.path());
        loadSprites();
    }
    // The queued positions show the fields as column, row and kind: kind 0 is mid, 1 is left, 2 is
    // right and 3 is single. Each tile queues its back half at row * 16 + 8 and then its front
    // half at row * 16 + 16. For example {5, 2, 3} gives x 80, back y 40 and front y 48.
    const EdgeTile tiles[] = {{1, 0, 1}, {2, 0, 0}, {3, 0, 2}, {5, 2, 3}};
    for (const EdgeTile& t : tiles) region.edgeTiles[region.edgeTileCount++] = t;

    LogCapture log;
    drawQueue.count = 0;
    edgeTilesQueue();
    EXPECT_EQ(queued(), (std::vector<Queued>{{"tgBackLeft", 16, 8},
                                             {"tgFrontLeft", 16, 16},
                                             {"tgBackMid", 32, 8},
                                             {"tgFrontMid", 32, 16},
                                             {"tgBackRight", 48, 8},
                                             {"tgFrontRight", 48, 16},
                                             {"tgBackSingle", 80, 40},
                                             {"tgFrontSingle", 80, 48}}));
    EXPECT_TRUE(log.problems().empty());
}

TEST_F(TilesTest, AMissingEdgeSpriteWarnsOnEveryPass) {
    tree.image("e.bmp", 16, 16, [](int, int) { return 0xFFFFFF; });
    std::string ini = kEdgeSprites;
    // 12 is the length of "[tgFrontMid]", so the whole header is renamed and no sprite called
    // tgFrontMid loads.
    ini.replace(ini.find("[tgFrontMid]"), 12, "[tgFrontMiddle]");
    tree.file("sprites.ini", ini);
    {
        InDirectory in(tree.dir.path());
        loadSprites();
    }
    const EdgeTile tiles[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {3, 0, 2}};
    for (const EdgeTile& t : tiles) region.edgeTiles[region.edgeTileCount++] = t;

    LogCapture log;
    for (int pass = 0; pass < 2; ++pass) {
        drawQueue.count = 0;
        edgeTilesQueue();
        // Both mid tiles still queue their back halves, and only the missing front halves are
        // dropped.
        EXPECT_EQ(queued(), (std::vector<Queued>{{"tgBackLeft", 0, 8},
                                                 {"tgFrontLeft", 0, 16},
                                                 {"tgBackMid", 16, 8},
                                                 {"tgBackMid", 32, 8},
                                                 {"tgBackRight", 48, 8},
                                                 {"tgFrontRight", 48, 16}}));
    }
    // Two mid tiles per pass still give one warning per pass, two in all, so the failed lookup is
    // reported again on every call.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite tgFrontMid", "Cannot find sprite tgFrontMid"}));
}

}  // namespace
}  // namespace vh
