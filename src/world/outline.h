// Collision outlines: the solid tiles of a region traced into closed rings
// around the walkable area, once per region load. Straight wall runs become
// single edges; every edge and every corner carries the direction from the
// wall into open space, which wall collision pushes entities along.
//
// Coordinates are subpixels (256 per tile) and always tile corners. Angles are
// whole degrees 0..359, 0 pointing right and 90 up the screen. Rings are
// walked clockwise on the screen with the open side on the right.
#pragma once

#include <cstdint>

namespace vh {

constexpr int kMaxOutlineEdges = 1024;
constexpr int kMaxOutlineCorners = 1024;
// Only this many tiles in either direction are traced; the rest of a larger
// map has no walls.
constexpr int kOutlineGridSize = 128;
// A single ring with more turns than this is dropped with a warning.
constexpr int kMaxOutlineLoopVertices = 1024;

struct OutlineEdge {
    int x1, y1, x2, y2;  // walking order
    int midX, midY;      // halfway, rounded towards the start
    int normal;          // from the wall into open space
};

struct OutlineCorner {
    int x, y;
    int angle;  // between the normals of the two edges meeting here
};

struct Outlines {
    OutlineEdge edges[kMaxOutlineEdges];
    int edgeCount;
    OutlineCorner corners[kMaxOutlineCorners];
    int cornerCount;
    // Advanced by every clear and build, so that what is derived from the
    // lists (the wall grid, answers remembered) knows when it is out of date.
    uint32_t version;
};
extern Outlines outlines;

void outlinesClear();

// Traces the collision cells (row-major, width x height, non-zero = solid)
// and appends the rings to the lists; the caller clears them first. Cells
// outside the map count as solid. col may be null for a map without a
// collision layer: then every cell inside the map is open. Otherwise col must
// hold width x height cells.
void outlinesBuild(const uint16_t* col, int width, int height);

}  // namespace vh
