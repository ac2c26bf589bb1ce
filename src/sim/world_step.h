// The world step: one fixed simulation step per frame, as an ordered list of
// systems over the entity store, plus the little state kept outside it.
#pragma once

#include "entity/components.h"

namespace vh {

struct WorldState {
    EntityId interactionTarget;  // what the player would use now, -1 = none
    bool hintVisible;
    char hintText[kHintTextSize];
    int hintTimer;
    int cameraX, cameraY;  // subpixels: the point the world view centres on
    int killCount;         // actors killed by attacks since the game began
    bool bossDefeated;
};
extern WorldState world;

// Which of the exclusive action components an entity holds.
enum ActionState : int {
    ActionState_free = 0,
    ActionState_attacking = 1,
    ActionState_hurt = 2,
    ActionState_rolling = 4,
    ActionState_alerted = 5,
};
ActionState actionState(EntityId e);

// The game's one shared random generator: the same sequence every run.
int rand();
// Back to the state at start (tests only; the game never reseeds).
void randReset();

void worldStep();

}  // namespace vh
