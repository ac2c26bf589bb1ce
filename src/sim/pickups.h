// Things lying in the world: collectibles that fly to the hero and are
// taken in, and breakable objects that shake under hits and then break.
#pragma once

#include "entity/entity.h"

namespace vh {

// Starts c flying to the collector: it stops being solid and lifts a little.
void beginPickup(EntityId collector, EntityId c);
// Spawns one drop per unit carried in t's Inventory when it drops on destroy.
void dropCarriedItems(EntityId t, int x, int y);
// Drops t's loot, crowns and carried items, then destroys it.
void breakObject(EntityId t);

void systemPickupFlight();  // 11
void systemShake();         // 12

}  // namespace vh
