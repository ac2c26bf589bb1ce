// Connected areas of the navigation grid: free tiles that reach each other
// by steps to any of their eight neighbours share an area number. The path
// search asks it first, so that a goal it can never reach is answered at once
// instead of by searching every tile around the goal.
//
// Numbered at region load. The numbers are only trusted after checking them
// against the grid as it is now (tests and tools write the grid directly);
// a changed grid is numbered again.
#pragma once

#include <cstdint>

#include "world/region.h"

namespace vh {

constexpr int kNavCells = kNavGridSize * kNavGridSize;

struct NavAreas {
    uint8_t numbered[kNavCells];  // the grid the numbers were given for
    uint16_t area[kNavCells];     // index x * 128 + y like the grid; 0 on a blocked tile
    bool built;
};
extern NavAreas navAreas;

void navAreasBuild();

// Whether a search from the goal tile can never come to the start tile: the
// start is free and lies in none of the areas the goal seeds (the goal's own
// or, for a blocked goal, those of its free neighbours). Tiles must be inside
// the grid and differ.
bool navAreasApart(int sx, int sy, int gx, int gy);

}  // namespace vh
