// Enemy behaviour: notice the player, play the alert, then chase and attack
// by writing the enemy's Command, which the action dispatch carries out just
// as it does for the player. Enemies that path-find chase around walls along
// waypoints found on the region's navigation grid.
#pragma once

#include "entity/components.h"

namespace vh {

// Squared distances in subpixels.
constexpr long long kEnemyLoseDistSq = 3840LL * 3840;  // 240 pixels: the target is forgotten
constexpr long long kEnemyPathDistSq = 768LL * 768;    // 48 pixels: beyond this, plan a path
constexpr long long kWaypointReachedSq = 128LL * 128;  // 8 pixels: on to the next waypoint

// One decision per entity with Enemy (and Actor, Command, Position).
// Hurt to its fleeBelow share of its health or less: it runs from its
// target and never attacks.
bool enemyFleeing(const Enemy& enemy, const Actor& actor);

void systemEnemyBehaviour();
// Steers every entity with Position and Path towards its next waypoint.
void systemPathFollowing();

// Greedy best-first search on the navigation grid, from the goal tile back to
// the start tile, 8-connected. Returns the number of steps from start to goal
// and writes at most maxOut of the tiles passed (the start tile first, the
// goal tile never) to outX/outY. 0 when a tile lies outside the grid or start
// equals goal; -1 when the goal cannot be reached. The path found is not
// always the shortest, and diagonal steps may squeeze between two blocked
// tiles that touch at a corner.
//
// Each round takes the open tile nearest the start by Manhattan distance, the
// earliest in the open list on a tie; taking an entry out moves the last one
// into its place. The paths found depend on that order. This version needs
// no linear scan of a long open list (it keeps it in a heap), and answers a
// goal in another connected area at once.
int findPath(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY);
// The same search scanning the whole open list every round.
int findPathScan(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY);

}  // namespace vh
