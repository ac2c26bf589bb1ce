/*
 * Checks drawPanel's nine-piece frame against a sprite sheet in which each piece is one flat
 * colour, so one probed canvas pixel tells which piece covered it. The fixture writes the sheet
 * and sprites.ini into an asset tree and loads the sprites before each test. Cases then draw
 * rectangles of several sizes and compare probed pixels with the expected piece, where None
 * expects test::kBlack. Pieces are 8 px squares: corners stay that size and edges and centre fill
 * what lies between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/gfx/canvas.h"
#include "gfx/panel.h"
#include "support/support.h"

namespace vh {
namespace {

using test::AssetTree;
using test::Canvas;
using test::InDirectory;
using test::LogCapture;

// One solid colour per piece, in registry order from "menu/9ptl".
enum Piece { TL, T, TR, L, C, R, BL, B, BR, None };
constexpr uint32_t kPieceColour[] = {0x101080, 0x2020A0, 0x3030C0, 0x40A040, 0x808080,
                                     0x60C060, 0xA04040, 0xC05050, 0xE06060, test::kBlack};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Column x of the 80 x 8 image takes piece x / 8, so x = 20 is piece 2 (TR). Columns 72 to
        // 79 are white and are used only by "menu/other".
        tree.image("panel.bmp", 80, 8, [](int x, int) { return x < 72 ? kPieceColour[x / 8] : 0xFFFFFF; });
        // Another sprite first, so the pieces are found relative to "menu/9ptl".
        std::string ini = "[menu/other]\nimage = panel.bmp\noffset = 72, 0\nsize = 8, 8\n";
        const char* names[] = {"menu/9ptl", "menu/9pt", "menu/9ptr", "menu/9pl", "menu/9pc",
                               "menu/9pr",  "menu/9pbl", "menu/9pb", "menu/9pbr"};
        // Piece k is the 8 x 8 square at offset 8k, matching the colour bands painted above.
        for (int k = 0; k < 9; ++k) {
            ini += "[" + std::string(names[k]) + "]\nimage = panel.bmp\noffset = " + std::to_string(8 * k) +
                   ", 0\nsize = 8, 8\n";
        }
        tree.file("sprites.ini", ini);
        // loadSprites runs while this guard is alive, with the tree's directory as the place the
        // relative "panel.bmp" is read from.
        InDirectory in(tree.dir.path());
        loadSprites();
    }

    Canvas canvas;
    AssetTree tree;
};

TEST_F(PanelTest, PiecesCoverTheRectangleBySize) {
    struct Probe {
        int x, y;
        Piece piece;
    };
    struct Case {
        const char* what;
        int x, y, w, h;
        std::vector<Probe> probes;
    };
    // Worked for the first case: corners are 8 px, so the top edge runs from x = 18 to 41 (40 - 16
    // = 24 wide), the right column starts at 10 + 40 - 8 = 42, and the centre covers rows 28 to 41
    // (30 - 16 = 14). The probes one pixel outside stay None.
    const Case cases[] = {
        {"40 x 30: centre at (18, 28), 24 x 14",
         10, 20, 40, 30,
         {{10, 20, TL}, {17, 27, TL}, {18, 20, T}, {41, 27, T}, {42, 20, TR}, {49, 27, TR},
          {10, 28, L}, {17, 41, L}, {18, 28, C}, {41, 41, C}, {42, 28, R}, {49, 41, R},
          {10, 42, BL}, {18, 49, B}, {41, 42, B}, {49, 49, BR},
          {50, 20, None}, {10, 50, None}, {9, 20, None}, {10, 19, None}}},
        {"100 x 16: corners and top and bottom edges only",
         0, 0, 100, 16,
         {{0, 0, TL}, {8, 0, T}, {91, 7, T}, {92, 0, TR}, {0, 8, BL}, {8, 15, B}, {91, 8, B}, {99, 15, BR},
          {100, 0, None}, {0, 16, None}}},
        {"16 x 16: the four corners",
         0, 0, 16, 16,
         {{7, 7, TL}, {8, 0, TR}, {0, 8, BL}, {15, 15, BR}}},
        {"12 x 12: corners overlap, the last drawn on top",
         20, 20, 12, 12,
         {{20, 20, TL}, {31, 20, TR}, {20, 31, BL}, {24, 24, BR}, {27, 27, BR}, {32, 20, None}}},
        {"16 x 40: corners and side edges only",
         0, 0, 16, 40,
         {{0, 8, L}, {7, 31, L}, {8, 8, R}, {15, 31, R}, {0, 32, BL}, {8, 39, BR}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so pixels from an earlier, larger panel cannot satisfy a None probe.
        canvas.clear();
        drawPanel(c.x, c.y, c.w, c.h);
        for (const auto& p : c.probes) {
            EXPECT_EQ(canvas.at(p.x, p.y), kPieceColour[p.piece]) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(PanelTest, SmallPanelsDrawNoEdgeOrCentre) {
    drawPanel(0, 0, 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint32_t c = canvas.at(x, y);
            EXPECT_TRUE(c == kPieceColour[TL] || c == kPieceColour[TR] || c == kPieceColour[BL] ||
                        c == kPieceColour[BR])
                << x << ", " << y;
        }
    }
}

TEST_F(PanelTest, FollowsDrawOffset) {
    // drawOffset is shared state and is reset straight after, so later tests draw unshifted. (13,
    // 24) is (10 + 3, 20 + 4), the panel's top-left pixel, and (21, 32) is the centre's first
    // pixel shifted the same way.
    drawOffset = DrawOffset{3, 4};
    drawPanel(10, 20, 40, 30);
    drawOffset = DrawOffset{0, 0};
    EXPECT_EQ(canvas.at(13, 24), kPieceColour[TL]);
    EXPECT_EQ(canvas.at(21, 32), kPieceColour[C]);
}

// No fixture loads the sheet here, so the lookup of the first piece fails. The panel then stops
// without drawing, and rows it would have covered report no ink span.
TEST(PanelMissing, WithoutTheFirstPieceNothingIsDrawnAndTheLookupWarns) {
    Canvas canvas;
    LogCapture log;
    drawPanel(0, 0, 40, 40);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite menu/9ptl"}));
    EXPECT_EQ(canvas.inkSpan(0), std::make_pair(-1, -1));
    EXPECT_EQ(canvas.inkSpan(20), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace vh
