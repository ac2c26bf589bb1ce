#include "sim/world_step.h"

#include <algorithm>
#include <cstdint>

#include "audio/audio.h"
#include "entity/query.h"
#include "main/app.h"
#include "sim/actions.h"
#include "sim/boss.h"
#include "sim/combat.h"
#include "sim/enemy.h"
#include "sim/interact.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/pickups.h"
#include "world/region.h"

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

namespace {

constexpr int kPixelSubpixels = 16;
constexpr int kTileSubpixels = 16 * kPixelSubpixels;

// The camera's place along one axis of the map: on the player, but never so
// near an edge that the canvas shows what lies beyond it. A map narrower than
// the canvas sits in its middle. Without a map it simply follows.
int cameraAxis(int player, int mapTiles, int canvasPixels) {
    if (mapTiles <= 0) return player;
    int64_t map = (int64_t)mapTiles * kTileSubpixels;
    int64_t half = (int64_t)canvasPixels / 2 * kPixelSubpixels;
    if (map <= 2 * half) return (int)(map / 2);
    return (int)std::clamp<int64_t>(player, half, map - half);
}

// The camera centres on the player, held inside the map, and stays where it
// was without one.
void cameraFollow() {
    EntityId player = findPlayer();
    if (!_entityValid(player)) return;
    const auto* pos = _componentGet<Position>(player, cPosition);
    world.cameraX = cameraAxis(pos ? pos->x : 0, region.width, kCanvasWidth);
    world.cameraY = cameraAxis(pos ? pos->y : 0, region.height, kCanvasHeight);
    if (pos) regionMusicUpdate(pos->x, pos->y);
}

}  // namespace

// One fixed step. Movement of every kind is only gathered in Displacement,
// applied once near the end and then corrected by collision, so the order of
// these lines is the game's physics.
void worldStep() {
    _queryFrameCheck();
    world.interactionTarget = -1;
    systemPlayerSense();          // 1: interaction target, input into Command
    systemEnemyBehaviour();       // 2: notice, chase, attack, plan paths
    systemPathFollowing();        // 3: steer along the planned waypoints
    systemBoss();                 // 4: phases, summons, vulnerability
    systemActionDispatch();       // 5: walking, facing, attacks, interactions, rolls
    systemAttacks();              // 6: lunges, hits, damage, deaths, combos
    systemHurtTimer();            // 7
    systemRollTimer();            // 8
    systemAlertTimer();           // 9
    systemStatusEffects();        // 10
    systemPickupFlight();         // 11
    systemShake();                // 12
    systemImpulses();             // 13
    systemHints();                // 14
    systemApplyDisplacement();    // 15
    systemSolidVsSolid();         // 16
    systemSolidVsWalls();         // 17
    particlesUpdate();            // 18: decoration only, frozen with the world
    cameraFollow();               // 19
}

}  // namespace vh
