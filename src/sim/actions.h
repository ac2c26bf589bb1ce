// The player's input turned into a Command, and the Commands of every fighter
// carried out: walking, facing, attacks, interactions and the dodge roll,
// with the action states (attacking, hurt, rolling, alerted) and their timers.
#pragma once

#include "entity/components.h"
#include "sim/world_step.h"

namespace vh {

// Fills the player's Command from this frame's input actions.
void readPlayerInput(EntityId player);

// Leaves whatever action state e is in and enters `state`; the new state's
// record (null for free or an invalid entity).
void* enterActionState(EntityId e, ActionState state);

// An animation's length in frames (its whole cycle); 0 for none.
int animationLength(int animation);

// The systems, in the order the world step runs them.
void systemPlayerSense();     // interaction target and input of the player
void systemActionDispatch();  // walking, facing, attacks, interactions, rolls
void systemHurtTimer();
void systemRollTimer();
void systemAlertTimer();

}  // namespace vh
