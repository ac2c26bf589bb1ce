#include "rpg/game_state.h"

#include "entity/entity.h"
#include "rpg/dialog.h"
#include "rpg/inventory.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/trade.h"
#include "sim/world_step.h"
#include "world/outline.h"
#include "world/region.h"

namespace vh {

namespace {

void worldCounters() {
    world.killCount = 0;
    world.bossDefeated = false;
    world.interactionTarget = -1;
    world.hintVisible = false;
    world.hintText[0] = '\0';
    world.hintTimer = 0;
}

void entities() {
    _entityResetAll();
    outlinesClear();
    region.edgeTileCount = 0;
}

}  // namespace

// The prefab instance numbers, the random generators and the console's
// history and variables belong to the run, not to a game: they go on.
const GamePiece kGamePieces[] = {
    {"entities", entities},
    {"inventory", _inventoryReset},
    {"shop", _shopReset},
    {"quests", _questReset},
    {"recipes", _recipesReset},
    {"dialog triggers", _dialogTriggersReset},
    {"world counters", worldCounters},
    {"notices", noticeReset},
};
const int kGamePieceCount = sizeof kGamePieces / sizeof kGamePieces[0];

void gameStateReset() {
    for (int i = 0; i < kGamePieceCount; ++i) kGamePieces[i].reset();
}

}  // namespace vh
