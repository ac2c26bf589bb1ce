// Opening the windows that move items into the hero's inventory: the
// crafting station with the recipes known so far, a chest with its rows,
// and the shop.
#pragma once

#include "entity/entity.h"

namespace vh {

// The crafting window with every unlocked recipe, in table order (64 at most).
void _craftOpen();
// The chest window listing e's carried items, even when there are none.
void _chestOpen(EntityId e);
// The shop window. Its stock arrives with the shop itself; until then it
// opens with no rows.
void _shopOpen();

}  // namespace vh
