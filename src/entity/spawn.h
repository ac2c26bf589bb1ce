// Spawning: a prefab turned into a live entity at a point of the world.
#pragma once

#include "entity/entity.h"

namespace vh {

// A solid wider than this (4096 pixels, a screen and more in every
// direction) would only fling its neighbours off the map: the world's
// distances are kept far from the int limits.
constexpr int kSolidRadiusLimit = 4096 * 16;

// x, y in subpixels. The new entity, or 0 when the prefab index is not valid
// or the store is full (silently).
EntityId spawnPrefab(int x, int y, int prefab);
// One "item_drop" carrying the item and showing its icon; nothing for -1.
void spawnItemDrop(int x, int y, int item);
// count instances of "crown_drop" at the same point.
void spawnCrowns(int x, int y, int count);

}  // namespace vh
