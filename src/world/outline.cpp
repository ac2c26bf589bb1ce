#include "world/outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "main/log.h"

namespace vh {

Outlines outlines;

namespace {

constexpr int N = kOutlineGridSize;
constexpr int kTile = 256;  // subpixels per tile

// Wall sides of an open cell, one bit each.
constexpr uint8_t kWallLeft = 1;
constexpr uint8_t kWallRight = 2;
constexpr uint8_t kWallTop = 4;
constexpr uint8_t kWallBottom = 8;

// Sides in tracing order. Walking a side keeps its open cell on the right, so
// a ring goes clockwise on the screen.
struct Side {
    uint8_t bit;
    int stepX, stepY;          // to the next cell along the same wall
    int cornerX, cornerY;      // tile corner where walking this side begins
    int diagonalX, diagonalY;  // the cell the wall continues in when it turns outwards
};
constexpr int kSideCount = 4;
constexpr Side kSides[kSideCount] = {
    {kWallLeft, 0, -1, 0, 1, -1, -1},
    {kWallTop, 1, 0, 0, 0, 1, -1},
    {kWallRight, 0, 1, 1, 0, 1, 1},
    {kWallBottom, -1, 0, 1, 1, -1, 1},
};

// Scratch for one build; [y][x] like the map.
struct OutlineGrid {
    uint8_t solid[N][N];
    uint8_t walls[N][N];   // sides of each open cell that face a wall
    uint8_t traced[N][N];  // of those, the ones already walked
    int vertexX[kMaxOutlineLoopVertices];
    int vertexY[kMaxOutlineLoopVertices];
};
OutlineGrid grid;

// The cells traced last and the lists that came of them, when they were
// traced into empty lists without a word said: a region loaded again (every
// new game) has the same cells and gets the same lists.
struct LastTrace {
    bool held;
    bool said;  // a warning during the trace under way
    uint8_t solid[N][N];
    int edgeCount, cornerCount;
    OutlineEdge edges[kMaxOutlineEdges];
    OutlineCorner corners[kMaxOutlineCorners];
};
LastTrace last;

uint8_t wallsAt(int x, int y) {
    if (x < 0 || y < 0 || x >= N || y >= N) return 0;
    return grid.walls[y][x];
}

// Into 0..359 the way every outline angle is wrapped.
int wrapDegrees(int r) { return r < 0 ? 360 - ((-r) % 360) : r % 360; }

int edgeNormal(int x1, int y1, int x2, int y2) {
    int a = (int)(std::atan2((double)(y1 - y2), (double)(x2 - x1)) * 57.2958);
    if (a < 0) a += 360;
    return wrapDegrees(a - 90);
}

void addPolygon(const int* xs, const int* ys, int n) {
    if (outlines.edgeCount + n > kMaxOutlineEdges || outlines.cornerCount + n > kMaxOutlineCorners) {
        last.said = true;
        fputs("WARN ignoring field polygon (exceeded limit)\n", stdout);
        return;
    }
    int firstEdge = outlines.edgeCount;
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        OutlineEdge& e = outlines.edges[outlines.edgeCount++];
        e.x1 = xs[i];
        e.y1 = ys[i];
        e.x2 = xs[j];
        e.y2 = ys[j];
        e.midX = e.x1 + (e.x2 - e.x1) / 2;
        e.midY = e.y1 + (e.y2 - e.y1) / 2;
        e.normal = edgeNormal(e.x1, e.y1, e.x2, e.y2);
    }
    // Vertex j sits between edge j - 1 and edge j; starting at vertex 1 keeps
    // both of them inside the ring without wrapping the edge index backwards.
    for (int k = 1; k <= n; k++) {
        int j = k % n;
        int p = outlines.edges[firstEdge + k - 1].normal;
        int q = outlines.edges[firstEdge + j].normal;
        int diff = wrapDegrees(p - q + 180);
        OutlineCorner& c = outlines.corners[outlines.cornerCount++];
        c.x = xs[j];
        c.y = ys[j];
        c.angle = wrapDegrees(q + (diff - 180) / 2);
    }
}

// Walks the wall from side d of cell (x, y) until it meets a side already
// walked, collecting a vertex at every turn, and adds the ring.
void traceLoop(int x, int y, int d) {
    int count = 0;
    do {
        grid.traced[y][x] |= kSides[d].bit;
        const Side& side = kSides[d];
        int n = (d + 1) % kSideCount;
        int e;
        if (grid.walls[y][x] & kSides[n].bit) {
            // The wall turns inwards around this cell's corner.
            e = n;
        } else if (wallsAt(x + side.stepX, y + side.stepY) & side.bit) {
            // Straight on: a run of wall is one edge, so no vertex.
            x += side.stepX;
            y += side.stepY;
            continue;
        } else {
            // The wall turns outwards around a solid cell's corner, onto the
            // diagonal neighbour's side.
            e = (d + 3) % kSideCount;
            int nx = x + side.diagonalX;
            int ny = y + side.diagonalY;
            if (!(wallsAt(nx, ny) & kSides[e].bit)) {
                last.said = true;
                logWarn("failed to complete edge loop, should be impossible");
                return;
            }
            x = nx;
            y = ny;
        }
        if (count == kMaxOutlineLoopVertices) {
            last.said = true;
            logWarn("exceeded edgeloop vtx limit");
            return;
        }
        grid.vertexX[count] = (x + kSides[e].cornerX) * kTile;
        grid.vertexY[count] = (y + kSides[e].cornerY) * kTile;
        count++;
        d = e;
    } while (!(grid.traced[y][x] & kSides[d].bit));
    addPolygon(grid.vertexX, grid.vertexY, count);
}

}  // namespace

void outlinesClear() {
    outlines.edgeCount = 0;
    outlines.cornerCount = 0;
    outlines.version += 1;
}

void outlinesBuild(const uint16_t* col, int width, int height) {
    outlines.version += 1;
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            bool solid = x >= width || y >= height;
            if (!solid && col) solid = col[(size_t)y * (size_t)width + (size_t)x] != 0;
            grid.solid[y][x] = solid;
        }
    }
    bool fresh = outlines.edgeCount == 0 && outlines.cornerCount == 0;
    if (fresh && last.held && memcmp(last.solid, grid.solid, sizeof grid.solid) == 0) {
        std::copy(last.edges, last.edges + last.edgeCount, outlines.edges);
        std::copy(last.corners, last.corners + last.cornerCount, outlines.corners);
        outlines.edgeCount = last.edgeCount;
        outlines.cornerCount = last.cornerCount;
        return;
    }
    last.said = false;
    // The grid's own border is a wall even where the map goes on.
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            uint8_t w = 0;
            if (!grid.solid[y][x]) {
                if (x == 0 || grid.solid[y][x - 1]) w |= kWallLeft;
                if (x == N - 1 || grid.solid[y][x + 1]) w |= kWallRight;
                if (y == 0 || grid.solid[y - 1][x]) w |= kWallTop;
                if (y == N - 1 || grid.solid[y + 1][x]) w |= kWallBottom;
            }
            grid.walls[y][x] = w;
            grid.traced[y][x] = 0;
        }
    }
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            if (!(grid.walls[y][x] & ~grid.traced[y][x])) continue;
            // A side walked by a ring traced from an earlier side of this
            // same cell is not started again.
            for (int d = 0; d < kSideCount; d++) {
                uint8_t bit = kSides[d].bit;
                if ((grid.walls[y][x] & bit) && !(grid.traced[y][x] & bit)) traceLoop(x, y, d);
            }
        }
    }
    last.held = fresh && !last.said;
    if (last.held) {
        memcpy(last.solid, grid.solid, sizeof grid.solid);
        last.edgeCount = outlines.edgeCount;
        last.cornerCount = outlines.cornerCount;
        std::copy(outlines.edges, outlines.edges + outlines.edgeCount, last.edges);
        std::copy(outlines.corners, outlines.corners + outlines.cornerCount, last.corners);
    }
}

}  // namespace vh
