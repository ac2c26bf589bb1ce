// The nearest wall point through the wall grid against the walk over every
// edge and corner: the same point, normal, distance and side, always.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/movement.h"
#include "world/outline.h"
#include "world/plainscans.h"
#include "world/wallgrid.h"

namespace vh {
namespace {

constexpr int T = 256;  // subpixels per tile

struct Rng {
    uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return (int)((state >> 8) % (uint32_t)n);
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

void build(const std::vector<uint16_t>& col, int width, int height) {
    outlinesClear();
    outlinesBuild(col.data(), width, height);
}

void buildRows(const std::vector<std::string>& rows) {
    std::vector<uint16_t> col;
    for (const std::string& row : rows)
        for (char c : row) col.push_back(c == '#' ? 1 : 0);
    build(col, (int)rows[0].size(), (int)rows.size());
}

std::string describe(const OutlinePoint& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") normal " + std::to_string(p.normal) +
           " distSq " + std::to_string(p.distSq) + (p.behind ? " behind" : " open");
}

// Both ways of finding the point agree at (x, y); returns the point.
OutlinePoint expectSame(int x, int y) {
    OutlinePoint grid = nearestOutlinePoint(x, y);
    OutlinePoint scan = nearestOutlinePointScan(x, y);
    EXPECT_EQ(describe(grid), describe(scan)) << "at (" << x << ", " << y << ")";
    return grid;
}

class NearestWallTest : public ::testing::Test {
protected:
    void SetUp() override {
        plainScans.on = false;
        outlinesClear();
    }
    void TearDown() override { outlinesClear(); }
};

// Random maps from nearly empty to nearly solid, of every shape from a single
// row or column to the full traced area and beyond it, asked at random places
// and at the awkward ones: tile corners and borders, a subpixel either side,
// and outside the map.
TEST_F(NearestWallTest, RandomMapsAgreeWithTheFullWalk) {
    Rng rng{12345};
    int asked = 0;
    for (int map = 0; map < 120; map++) {
        int width, height;
        switch (map % 6) {
            case 0: width = 1; height = rng.between(1, 40); break;
            case 1: width = rng.between(1, 40); height = 1; break;
            case 2: width = rng.between(120, 140); height = rng.between(2, 8); break;
            default: width = rng.between(2, 40); height = rng.between(2, 40); break;
        }
        int density = rng.below(70);
        std::vector<uint16_t> col((size_t)width * height);
        for (uint16_t& c : col) c = rng.below(100) < density ? 1 : 0;
        build(col, width, height);
        SCOPED_TRACE(testing::Message() << "map " << map << ": " << width << " x " << height << ", "
                                        << outlines.edgeCount << " edges");

        int spanX = std::min(width, kOutlineGridSize) * T, spanY = std::min(height, kOutlineGridSize) * T;
        for (int i = 0; i < 40; i++) {
            int x, y;
            switch (i % 4) {
                case 0:  // anywhere, a little outside included
                    x = rng.between(-300, spanX + 300);
                    y = rng.between(-300, spanY + 300);
                    break;
                case 1:  // on a tile corner or a subpixel off it
                    x = rng.between(0, width) * T + rng.between(-1, 1);
                    y = rng.between(0, height) * T + rng.between(-1, 1);
                    break;
                case 2:  // on a tile border
                    x = rng.between(0, width) * T;
                    y = rng.between(0, spanY);
                    break;
                default:  // the middle of a tile
                    x = rng.below(width) * T + T / 2;
                    y = rng.below(height) * T + T / 2;
                    break;
            }
            expectSame(x, y);
            asked++;
        }
    }
    EXPECT_EQ(asked, 4800);
}

// Places where two candidates are exactly as near: the earlier edge wins, a
// corner loses to an edge as near, the earlier corner wins over a later one.
TEST_F(NearestWallTest, TiesGoWhereTheFullWalkSendsThem) {
    // A corridor two tiles wide: its middle is as near the top as the bottom.
    buildRows({
        "########",
        "#......#",
        "#......#",
        "########",
    });
    OutlinePoint middle = expectSame(4 * T, 2 * T);
    EXPECT_EQ(middle.distSq, T * T);
    // As near the top wall as the left one, and the corner farther.
    OutlinePoint corner = expectSame(T + 100, T + 100);
    EXPECT_EQ(corner.distSq, 100 * 100);

    // Diagonally off a block's corner, beside it and beyond its sides: the
    // corner and the end of an edge are the same point.
    buildRows({
        ".....",
        ".....",
        "..#..",
        ".....",
        ".....",
    });
    for (int d : {-300, -256, -1, 0, 1, 128, 255, 256, 257, 511, 512, 513, 768, 1000}) {
        expectSame(2 * T + d, 2 * T - 50);
        expectSame(2 * T - 50, 2 * T + d);
        expectSame(2 * T + d, 2 * T + d);
        expectSame(3 * T + d, 2 * T + d);
    }
}

TEST_F(NearestWallTest, PlacesTheGridDoesNotCoverAreWalkedInFull) {
    buildRows({
        "....",
        ".#..",
        "....",
    });
    for (int v : {INT_MIN, -INT_MAX, -100000, -1, 32768, 32769, 100000, INT_MAX}) {
        expectSame(v, 300);
        expectSame(300, v);
        expectSame(v, v);
    }
    // Outlines of a map wider than the traced area end on its far border.
    std::vector<uint16_t> wide(140 * 3, 0);
    build(wide, 140, 3);
    for (int x : {32767, 32768, 32769, 33000}) expectSame(x, 300);
}

TEST_F(NearestWallTest, TheGridFollowsTheOutlinesItWasBuiltFrom) {
    buildRows({"...", "...", "..."});
    EXPECT_EQ(expectSame(384, 300).distSq, 300 * 300);  // the top wall
    buildRows({"#..", "...", "..."});
    EXPECT_EQ(expectSame(384, 300).distSq, 128 * 128 + 44 * 44);  // the new block's corner
    // As many edges and corners as before, elsewhere.
    buildRows({"..#", "...", "..."});
    EXPECT_EQ(expectSame(384, 300).distSq, 128 * 128 + 44 * 44);
    EXPECT_EQ(nearestOutlinePoint(384, 300).x, 512);
    outlinesClear();
    OutlinePoint none = expectSame(384, 300);
    EXPECT_EQ(none.distSq, INT_MAX);
}

TEST_F(NearestWallTest, TheGridKeepsFewCandidatesPerTile) {
    // Open ground with scattered blocks: each tile needs only the walls
    // around it, not the whole map's.
    Rng rng{77};
    std::vector<uint16_t> col(64 * 64, 0);
    for (int i = 0; i < 60; i++) col[(size_t)rng.below(64) * 64 + rng.below(64)] = 1;
    build(col, 64, 64);
    expectSame(1000, 1000);
    ASSERT_TRUE(wallGrid.usable);
    int tiles = (wallGrid.tileX1 - wallGrid.tileX0 + 1) * (wallGrid.tileY1 - wallGrid.tileY0 + 1);
    int items = outlines.edgeCount + outlines.cornerCount;
    EXPECT_LT(wallGrid.itemCount / tiles, items / 8) << wallGrid.itemCount << " candidates over " << tiles
                                                     << " tiles, " << items << " edges and corners";
}

}  // namespace
}  // namespace vh
