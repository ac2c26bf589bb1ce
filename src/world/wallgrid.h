// The wall grid: for every tile of the traced area, the outline edges and
// corners that can hold the nearest wall point of some place in that tile.
// Finding the nearest wall point then looks at the few candidates of one tile
// instead of every edge and corner of the region.
//
// A tile's list keeps every edge and corner that can be as near as the
// nearest one for some place in the tile, so also everything that can tie
// with it. It holds the edges first, then the corners, each in the order of
// the outline lists: walking it with "only a strictly nearer one replaces the
// best" gives the same point, normal and distance as walking the whole lists.
//
// Built with the outlines at region load; built again on the next lookup
// whenever the outlines changed since (tests trace maps of their own).
#pragma once

#include <cstdint>

#include "world/outline.h"

namespace vh {

constexpr int kWallGridCells = kOutlineGridSize * kOutlineGridSize;
// Candidates over all tiles. A region needing more is searched in full.
constexpr int kWallGridCapacity = 1 << 20;
// Candidate numbers: edge i is i, corner i is kWallGridCornerBase + i.
constexpr int kWallGridCornerBase = kMaxOutlineEdges;
static_assert(kMaxOutlineEdges + kMaxOutlineCorners <= 65536, "candidates are 16-bit");

struct WallGrid {
    bool built;                  // once built at all
    uint32_t version;            // outlines.version it was built from
    int edgeCount, cornerCount;  // the list lengths it was built from
    bool usable;                 // false: every lookup scans the whole lists
    // Tiles covered, inclusive; places outside them scan the whole lists.
    int tileX0, tileY0, tileX1, tileY1;
    // Tile (x, y) lists items[first[k]] .. items[first[k + 1] - 1], with
    // k = (y - tileY0) * (tileX1 - tileX0 + 1) + (x - tileX0).
    int first[kWallGridCells + 1];
    uint16_t items[kWallGridCapacity];
    int itemCount;
};
extern WallGrid wallGrid;

// Builds the grid from the current outline lists.
void wallGridBuild();

// The candidates of the tile holding (x, y) in subpixels. False when the
// grid does not cover that place or could not be built; then every edge and
// corner has to be looked at.
bool wallGridCandidates(int x, int y, const uint16_t** items, int* count);

}  // namespace vh
