// The game's costlier searches run fast versions that give exactly the
// results of the plain scans kept beside them:
//
//   nearestOutlinePoint   wall grid            every edge and corner
//   systemSolidVsSolid    grid of nearby pairs every ordered pair
//   findPath              indexed open list    a linear scan of the open list
//   systemEnemyBehaviour  one player lookup    a lookup per enemy
//   the draw order        per-depth heaps      the selection sort
//   tileLayerDraw         tiles on the canvas  every tile of the layer
//   the tile layers       a cached picture     every tile drawn (tileCacheDraw off)
//
// Setting `on` makes the game run the plain scans instead: the benchmarks time
// both in one run, and the tests compare them.
#pragma once

namespace vh {

struct PlainScans {
    bool on;
};
extern PlainScans plainScans;

}  // namespace vh
