// What the world's objects do when the hero uses them (talk, harvest, open),
// and the hint markers that put a word on screen when he comes near.
#pragma once

#include "entity/entity.h"

namespace vh {

// e uses target by its Interaction kind; a target that is gone or lost its
// interaction since it was chosen does nothing.
void _interact(EntityId e, EntityId target);

void systemHints();  // 14

}  // namespace vh
