#include "sim/world_step.h"

#include <cstdint>

namespace vh {

WorldState world = {-1, false, "", 0, 0, 0, 0, false};

namespace {
uint32_t randState = 1;
}  // namespace

int rand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 32767u);
}

void randReset() { randState = 1; }

ActionState actionState(EntityId e) {
    if (!_entityValid(e)) return ActionState_free;
    if (_componentGet(e, cAttacking)) return ActionState_attacking;
    if (_componentGet(e, cHurt)) return ActionState_hurt;
    if (_componentGet(e, cRolling)) return ActionState_rolling;
    if (_componentGet(e, cAlerted)) return ActionState_alerted;
    return ActionState_free;
}

}  // namespace vh
