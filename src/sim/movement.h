// Movement and collision. Nothing moves an entity by writing its Position:
// every system adds its wish for this step to the entity's Displacement, the
// sum is applied once, and then solids are pushed apart from each other and
// out of the region's walls.
//
// Positions and distances are integer subpixels (16 per pixel). The trig runs
// in single-precision float with degrees turned into radians by 0.0174533 and
// back by 57.2958, and every float-to-int conversion truncates toward zero;
// the exact integer results below depend on all three.
#pragma once

#include "entity/entity.h"

namespace vh {

// The nearest wall point to a place, from the region's outline lists.
struct OutlinePoint {
    int x, y;     // subpixels, on an edge or a corner
    int normal;   // degrees: the edge's normal or the corner's bisector
    int distSq;   // squared distance from the asked place; INT_MAX when there are no outlines
    bool behind;  // the asked place lies on the wall side of that outline
};
// Looks only at the candidates the wall grid keeps for the place's tile, and
// remembers the answers for the places asked lately.
OutlinePoint nearestOutlinePoint(int x, int y);
// The same answer from a walk over every edge, then every corner: the first
// edge among equally near ones wins, and a corner only when strictly nearer.
OutlinePoint nearestOutlinePointScan(int x, int y);

// Adds to e's movement for this step, creating its Displacement if needed.
// Does nothing for an entity that is not valid.
void _displacementAdd(EntityId e, int dx, int dy);

// The movement systems of the world step, in the order it runs them.
// A decaying push: each step moves ceil(strength * 0.2) along the impulse's
// angle and spends as much; a spent impulse goes away the step after.
void systemImpulses();
// Adds every Displacement to its Position (remembering the old place in
// prevX, prevY) and removes it. A Displacement without a Position waits.
void systemApplyDisplacement();
// Pushes overlapping solid circles apart; the lighter of two pushable ones
// moves more, one that is not pushable is never moved. Noclip takes an entity
// out of it entirely. Every ordered pair is examined in query order (the
// outer solid, then each other one), and a push moves both at once, so later
// pairs see the corrected places; only pairs close enough to touch are
// actually looked at.
void systemSolidVsSolid();
// The same by looking at every ordered pair, with an inner query per solid.
void systemSolidVsSolidAllPairs();
// Puts every solid that overlaps or is inside a wall back at exactly its
// radius from the nearest wall point, on the open side. Noclip skips it.
void systemSolidVsWalls();

}  // namespace vh
