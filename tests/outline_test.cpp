#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "main/log.h"
#include "support/support.h"
#include "world/outline.h"

namespace vh {
namespace {

constexpr int T = 256;  // subpixels per tile

// A collision layer drawn as text, one string per row: '#' solid, '.' open.
struct Map {
    std::vector<uint16_t> col;
    int width = 0;
    int height = 0;
};

Map mapFromRows(const std::vector<std::string>& rows) {
    Map m;
    m.height = (int)rows.size();
    m.width = rows.empty() ? 0 : (int)rows[0].size();
    for (const std::string& row : rows)
        for (char c : row) m.col.push_back(c == '#' ? 1 : 0);
    return m;
}

Map openMap(int width, int height) {
    Map m;
    m.width = width;
    m.height = height;
    m.col.assign((size_t)width * (size_t)height, 0);
    return m;
}

void setSolid(Map& m, int x, int y) { m.col[(size_t)y * m.width + x] = 1; }

void build(const Map& m) {
    outlinesClear();
    outlinesBuild(m.col.data(), m.width, m.height);
}

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// Start points of edges [first, first + count): the ring's vertices in order.
std::vector<Point> ringVertices(int first, int count) {
    std::vector<Point> out;
    for (int i = first; i < first + count; i++) out.push_back({outlines.edges[i].x1, outlines.edges[i].y1});
    return out;
}

std::vector<int> normals(int first, int count) {
    std::vector<int> out;
    for (int i = first; i < first + count; i++) out.push_back(outlines.edges[i].normal);
    return out;
}

bool hasCorner(int x, int y) {
    for (int i = 0; i < outlines.cornerCount; i++)
        if (outlines.corners[i].x == x && outlines.corners[i].y == y) return true;
    return false;
}

int countLines(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) n++;
    return n;
}

TEST(OutlineTest, OpenRoomIsOneClockwiseRingWithInwardNormalsAndBisectors) {
    test::LogCapture log;
    build(openMap(10, 10));
    ASSERT_EQ(outlines.edgeCount, 4);
    ASSERT_EQ(outlines.cornerCount, 4);
    // Traced from the left wall of the top-left cell, which turns at once
    // onto its top wall: the first vertex is the top-left corner.
    EXPECT_EQ(ringVertices(0, 4), (std::vector<Point>{{0, 0}, {2560, 0}, {2560, 2560}, {0, 2560}}));
    EXPECT_EQ(normals(0, 4), (std::vector<int>{270, 180, 90, 0}));
    for (int i = 0; i < 4; i++) {
        const OutlineEdge& e = outlines.edges[i];
        EXPECT_EQ(e.x2, outlines.edges[(i + 1) % 4].x1) << "edge " << i;
        EXPECT_EQ(e.y2, outlines.edges[(i + 1) % 4].y1) << "edge " << i;
    }
    EXPECT_EQ(outlines.edges[0].midX, 1280);
    EXPECT_EQ(outlines.edges[0].midY, 0);
    EXPECT_EQ(outlines.edges[3].midX, 0);
    EXPECT_EQ(outlines.edges[3].midY, 1280);

    // Corners go from the second vertex round to the first.
    struct Want {
        int x, y, angle;
    };
    const Want corners[] = {{2560, 0, 225}, {2560, 2560, 135}, {0, 2560, 45}, {0, 0, 315}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(outlines.corners[i].x, corners[i].x) << "corner " << i;
        EXPECT_EQ(outlines.corners[i].y, corners[i].y) << "corner " << i;
        EXPECT_EQ(outlines.corners[i].angle, corners[i].angle) << "corner " << i;
    }
    EXPECT_TRUE(log.problems().empty());
}

TEST(OutlineTest, BlockInsideRoomGetsRingWithNormalsPointingAway) {
    Map m = openMap(10, 10);
    setSolid(m, 4, 4);
    build(m);
    ASSERT_EQ(outlines.edgeCount, 8);
    EXPECT_EQ(ringVertices(0, 4), (std::vector<Point>{{0, 0}, {2560, 0}, {2560, 2560}, {0, 2560}}));
    // Traced from the bottom wall of the cell above the block.
    EXPECT_EQ(ringVertices(4, 4), (std::vector<Point>{{1024, 1024}, {1024, 1280}, {1280, 1280}, {1280, 1024}}));
    EXPECT_EQ(normals(4, 4), (std::vector<int>{180, 270, 0, 90}));
    // Outward corners of the block bisect away from it: the first corner
    // listed is its bottom-left one, pointing down and left.
    EXPECT_EQ(outlines.corners[4].x, 1024);
    EXPECT_EQ(outlines.corners[4].y, 1280);
    EXPECT_EQ(outlines.corners[4].angle, 225);
}

TEST(OutlineTest, ShapesOfWallsGiveTheirRings) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::vector<Point>> rings;  // in scan order, each from its first vertex
    };
    const Case cases[] = {
        {"a solid row splits the map into two rooms",
         {"......", "......", "######", "......"},
         {{{0, 0}, {6 * T, 0}, {6 * T, 2 * T}, {0, 2 * T}}, {{0, 3 * T}, {6 * T, 3 * T}, {6 * T, 4 * T}, {0, 4 * T}}}},
        {"an inner corner of an L-shaped room",
         {"...#", "...#", "...."},
         {{{0, 0}, {3 * T, 0}, {3 * T, 2 * T}, {4 * T, 2 * T}, {4 * T, 3 * T}, {0, 3 * T}}}},
        {"a pillar touching the wall is part of the room's ring",
         {"..#..", ".....", "....."},
         {{{0, 0}, {2 * T, 0}, {2 * T, T}, {3 * T, T}, {3 * T, 0}, {5 * T, 0}, {5 * T, 3 * T}, {0, 3 * T}}}},
        {"a closed cell of its own",
         {"###", "#.#", "###"},
         {{{T, T}, {2 * T, T}, {2 * T, 2 * T}, {T, 2 * T}}}},
        {"rooms touching only at a corner stay apart",
         {".#", "#."},
         {{{0, 0}, {T, 0}, {T, T}, {0, T}}, {{T, T}, {2 * T, T}, {2 * T, 2 * T}, {T, 2 * T}}}},
        {"no open cell, no ring", {"##", "##"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        build(mapFromRows(c.rows));
        int first = 0;
        for (const auto& ring : c.rings) {
            EXPECT_EQ(ringVertices(first, (int)ring.size()), ring);
            first += (int)ring.size();
        }
        EXPECT_EQ(outlines.edgeCount, first);
        EXPECT_EQ(outlines.cornerCount, first);
        EXPECT_TRUE(log.problems().empty());
    }
}

TEST(OutlineTest, StraightWallRunOfAnyLengthIsOneEdge) {
    for (int width : {1, 2, 17, 128}) {
        build(openMap(width, 3));
        ASSERT_EQ(outlines.edgeCount, 4) << width;
        const OutlineEdge& top = outlines.edges[0];
        EXPECT_EQ(top.x1, 0) << width;
        EXPECT_EQ(top.x2, width * T) << width;
        EXPECT_EQ(top.y1, 0) << width;
        EXPECT_EQ(top.y2, 0) << width;
        // Halving an odd number of subpixels would truncate; tile corners never give one.
        EXPECT_EQ(top.midX, width * T / 2) << width;
    }
}

TEST(OutlineTest, OnlyTheFirst128ColumnsAreTraced) {
    // 140 wide: a block at (5, 5) must land where its row-major cell says,
    // and one at (130, 5) is beyond what is traced.
    Map m = openMap(140, 10);
    setSolid(m, 5, 5);
    setSolid(m, 130, 5);
    build(m);
    ASSERT_EQ(outlines.edgeCount, 8);
    EXPECT_EQ(ringVertices(0, 4), (std::vector<Point>{{0, 0}, {128 * T, 0}, {128 * T, 10 * T}, {0, 10 * T}}));
    EXPECT_EQ(ringVertices(4, 4), (std::vector<Point>{{5 * T, 5 * T}, {5 * T, 6 * T}, {6 * T, 6 * T}, {6 * T, 5 * T}}));
}

TEST(OutlineTest, MapWithoutCollisionLayerOrWithAbsurdSizes) {
    struct Case {
        int width, height;
        int edges;
        int right, bottom;  // of the one ring, in tiles
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {-5, 10, 0, 0, 0},
        {10, -5, 0, 0, 0},
        {INT_MIN, INT_MIN, 0, 0, 0},
        {3, 2, 4, 3, 2},
        {INT_MAX, INT_MAX, 4, 128, 128},
        {INT_MAX, 1, 4, 128, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        test::LogCapture log;
        outlinesClear();
        outlinesBuild(nullptr, c.width, c.height);
        ASSERT_EQ(outlines.edgeCount, c.edges);
        if (c.edges) {
            EXPECT_EQ(ringVertices(0, 4),
                      (std::vector<Point>{{0, 0}, {c.right * T, 0}, {c.right * T, c.bottom * T}, {0, c.bottom * T}}));
        }
        EXPECT_TRUE(log.problems().empty());
    }
    // A real layer with a size that leaves nothing inside the map is never read.
    const uint16_t one = 0;
    for (int width : {0, -1, INT_MIN}) {
        outlinesClear();
        outlinesBuild(&one, width, 1);
        EXPECT_EQ(outlines.edgeCount, 0) << width;
    }
}

TEST(OutlineTest, BuildAppendsUntilCleared) {
    Map m = openMap(4, 4);
    build(m);
    outlinesBuild(m.col.data(), m.width, m.height);
    EXPECT_EQ(outlines.edgeCount, 8);
    outlinesClear();
    EXPECT_EQ(outlines.edgeCount, 0);
    EXPECT_EQ(outlines.cornerCount, 0);
}

// Pillars of one tile, two open tiles apart, in a 128 x 128 room: each is a
// ring of four. Scanning reaches them row by row from the top-left.
TEST(OutlineTest, PolygonThatWouldOverflowTheListsIsDroppedAndScanGoesOn) {
    Map m = openMap(128, 128);
    std::vector<Point> pillars;
    for (int y = 1; y < 126; y += 3)
        for (int x = 1; x < 126; x += 3) pillars.push_back({x, y});
    // The room takes 4 entries and 254 pillars 1016 more; the next shape is
    // an L of three tiles, six corners, which no longer fits in 1024.
    const Point l = pillars[254];
    const Point after = pillars[255];
    ASSERT_EQ(l.y, after.y);
    for (const Point& p : pillars) setSolid(m, p.x, p.y);
    setSolid(m, l.x + 1, l.y);
    setSolid(m, l.x, l.y + 1);

    test::LogCapture log;
    test::StdoutCapture out;
    build(m);
    std::string printed = out.text();

    EXPECT_EQ(outlines.edgeCount, 1024);
    EXPECT_EQ(outlines.cornerCount, 1024);
    // The whole L is gone, the pillar after it still fits, the rest do not.
    EXPECT_FALSE(hasCorner(l.x * T, (l.y + 2) * T));
    EXPECT_FALSE(hasCorner((l.x + 2) * T, l.y * T));
    EXPECT_TRUE(hasCorner(after.x * T, (after.y + 1) * T));
    const OutlineEdge& last = outlines.edges[1023];
    EXPECT_EQ(last.x1, (after.x + 1) * T);
    EXPECT_EQ(last.y1, after.y * T);
    const std::string line = "WARN ignoring field polygon (exceeded limit)\n";
    EXPECT_EQ(countLines(printed, line) * (int)line.size(), (int)printed.size());
    EXPECT_EQ(countLines(printed, line), (int)pillars.size() - 255);
    EXPECT_TRUE(log.problems().empty());
}

// A comb: solid teeth hang from the top of a 128 x 128 room, every tooth with
// knobs down its right side, so the room's single ring turns thousands of times.
TEST(OutlineTest, RingWithTooManyTurnsIsDroppedWithWarning) {
    Map m = openMap(128, 128);
    for (int x = 0; x < 128; x++) {
        for (int y = 0; y < 126; y++) {
            if (x % 4 == 1) setSolid(m, x, y);
            if (x % 4 == 2 && y % 2 == 0) setSolid(m, x, y);
        }
    }
    test::LogCapture log;
    test::StdoutCapture out;
    build(m);
    out.text();
    std::vector<std::string> warns = log.at(LogLevel_warn);
    ASSERT_FALSE(warns.empty());
    for (const std::string& w : warns) EXPECT_EQ(w, "exceeded edgeloop vtx limit");
    // The ring was abandoned; its walls stay marked as walked, so nothing
    // traced afterwards turns at the room's top-left corner where it began.
    EXPECT_FALSE(hasCorner(0, 0));
    EXPECT_TRUE(log.at(LogLevel_error).empty());
}

}  // namespace
}  // namespace vh
