/*
 * Turns the player's controls into a Command each step, then carries out every fighter's Command
 * according to its action state, and ends the hurt, rolling and alerted states when their time
 * runs out. systemPlayerSense refreshes the interaction target, draws nearby collectibles toward
 * the player and fills his Command. systemActionDispatch then acts on each entity with a Command
 * and an Actor. The action states are the Attacking, Hurt, Rolling and Alerted components, and
 * enterActionState removes all four before adding the new one. The timer systems count frames on
 * those records and call enterActionState(free) once the limit is passed.
 */
#include "sim/actions.h"

#include <cmath>
#include <cstdlib>

#include "audio/audio.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/config.h"
#include "main/input.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "sim/combat.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/interact.h"
#include "sim/pickups.h"
#include "world/worldview.h"

namespace vh {

namespace {

// One stick axis with its dead zone: the travel beyond the dead zone,
// stretched back to 0..1, with the stick's sign.
float stickAxis(int axis, float deadzone) {
    int raw = platform.controllerAxis(inputState.openController, axis);
    float v = raw / 32768.0f;
    // Example: raw 16384 gives v = 0.5; with dead zone 0.2, m = 0.3 / 0.8 = 0.375. Raw -32768
    // gives -1 exactly.
    float m = (std::fabs(v) - deadzone) / (1.0f - deadzone);
    // A dead zone of exactly 1 divides 0 by 0, which gives NaN; the negated test turns that into 0
    // as well.
    if (!(m > 0.0f)) m = 0.0f;  // also a dead zone of 1 or more
    if (m > 1.0f) m = 1.0f;
    return v < 0 ? -m : m;
}

// A zero vector is left at (0, 0), so callers that normalise a standing direction get no direction
// back.
void normalise(float& x, float& y) {
    float len = std::sqrt(x * x + y * y);
    if (len > 0.0f) {
        x /= len;
        y /= len;
    }
}

void setAnimState(EntityId e, int state) {
    if (auto* a = _componentGet<Animator>(e, cAnimator)) a->state = state;
}

// Starts a roll along the (already normalised) direction.
void startRoll(EntityId e, float dirX, float dirY) {
    // Returns quietly for an invalid entity. The per-step offset is truncated toward zero: speed
    // 30 along (0.707, 0.707) gives dx = dy = 21.
    auto* roll = static_cast<Rolling*>(enterActionState(e, ActionState_rolling));
    if (!roll) return;
    roll->dx = static_cast<int>(roll->speed * dirX);
    roll->dy = static_cast<int>(roll->speed * dirY);
}

// The attack a command asks for: the default attack, or for the player one
// of the worn weapon's skills. Only a weapon lends skills, so an armour
// worn in the weapon slot lends none.
int chosenAttack(EntityId e, const Actor& actor, const Command& cmd) {
    // Slot 0 is the default attack for any actor, enemies included. Slots 1 to 3 read the weapon's
    // skill[0..2]. -1 means no attack is started.
    if (cmd.attackSlot == 0) return actor.defaultAttack;
    if (cmd.attackSlot < 1 || cmd.attackSlot > 3 || !_componentGet(e, cPlayer)) return -1;
    int weapon = _inventoryEquippedItem(EquipSlot_weapon);
    if (itemCategory(weapon) != ItemCategory_weapon) return -1;
    return items.entries[weapon].skill[cmd.attackSlot - 1];
}

// Sideways when the direction is an even diagonal.
void faceDirection(Animator& a, float dirX, float dirY) {
    // Ties go sideways: (0.7, -0.7) faces right.
    if (std::fabs(dirX) >= std::fabs(dirY)) {
        a.facing = dirX > 0 ? Facing_right : Facing_left;
    } else {
        a.facing = dirY > 0 ? Facing_down : Facing_up;
    }
}

void dispatchFree(EntityId e, Command& cmd, Actor& actor) {
    // Movement is applied before the switch, so an entity that is free also keeps walking on the
    // step it attacks, interacts or starts a roll.
    if (cmd.dirX != 0.0f || cmd.dirY != 0.0f) {
        _displacementAdd(e, static_cast<int>(cmd.dirX * actor.moveSpeed),
                        static_cast<int>(cmd.dirY * actor.moveSpeed));
    }
    switch (cmd.command) {
        case CommandKind_none:
            setAnimState(e, AnimState_idle);
            break;
        case CommandKind_move:
            if (auto* a = _componentGet<Animator>(e, cAnimator)) {
                a->state = AnimState_walk;
                faceDirection(*a, cmd.dirX, cmd.dirY);
            }
            break;
        case CommandKind_attack: {
            int attack = chosenAttack(e, actor, cmd);
            if (attack != -1) {
                // An enemy turns to what it bites; the player attacks the
                // way he faces.
                auto* a = _componentGet<Animator>(e, cAnimator);
                if (a && _componentGet(e, cEnemy) && (cmd.dirX != 0.0f || cmd.dirY != 0.0f)) {
                    faceDirection(*a, cmd.dirX, cmd.dirY);
                }
                // enterActionState leaves nextAttack at -1; only the attack index is filled in
                // here.
                auto* atk = static_cast<Attacking*>(enterActionState(e, ActionState_attacking));
                if (atk) atk->attack = attack;
            }
            break;
        }
        case CommandKind_interact:
            // The target must still exist and still offer an Interaction, because it was chosen on
            // an earlier step.
            if (_entityValid(cmd.target) && _componentGet(cmd.target, cInteraction)) _interact(e, cmd.target);
            break;
        case CommandKind_roll:
            // A roll with no direction does nothing while free. While attacking, dispatchAttacking
            // rolls anyway, with dx = dy = 0.
            if (cmd.dirX != 0.0f || cmd.dirY != 0.0f) {
                float x = cmd.dirX, y = cmd.dirY;
                normalise(x, y);
                startRoll(e, x, y);
                playSound("roll");
            }
            break;
        default:
            break;
    }
}

void dispatchAttacking(EntityId e, Command& cmd) {
    // The roll replaces the Attacking record, so the attack branch below only runs when the
    // command is not a roll.
    if (cmd.command == CommandKind_roll) {
        // A roll cancels the attack, even in place.
        float x = cmd.dirX, y = cmd.dirY;
        normalise(x, y);
        startRoll(e, x, y);
    }
    // Pressing attack again queues the follow-up; more presses only queue it again.
    if (cmd.command == CommandKind_attack) {
        auto* atk = _componentGet<Attacking>(e, cAttacking);
        // The follow-up is whatever `next` the current attack names; -1 leaves no follow-up
        // queued.
        if (atk && atk->attack >= 0 && atk->attack < attacks.count) {
            atk->nextAttack = attacks.entries[atk->attack].next;
        }
    }
}

}  // namespace

void readPlayerInput(EntityId player) {
    auto* cmd = _componentGet<Command>(player, cCommand);
    if (!cmd) return;
    float x = 0.0f;
    float y = 0.0f;
    // Input is read from whichever device was used last, never from both.
    if (inputState.lastInputFromController) {
        x = stickAxis(0, config.deadzoneX);
        y = stickAxis(1, config.deadzoneY);
    } else {
        // Keyboard diagonals are not normalised.
        x = actionDown(Action_left) ? -1.0f : actionDown(Action_right) ? 1.0f : 0.0f;
        // Left is tested before right and up before down, so holding both keys of a pair gives -1.
        y = actionDown(Action_up) ? -1.0f : actionDown(Action_down) ? 1.0f : 0.0f;
    }
    cmd->dirX = x;
    cmd->dirY = y;
    // The command is reset every step; a press is only acted on during the step it is read.
    cmd->command = CommandKind_none;

    // The first that applies wins: attacks, then interact, then roll, then walking.
    constexpr Action kAttackSlots[] = {Action_attack, Action_attack1, Action_attack2, Action_attack3};
    // The loop index becomes attackSlot, so Action_attack maps to slot 0, the default attack.
    for (int slot = 0; slot < 4; ++slot) {
        if (actionPressed(kAttackSlots[slot])) {
            cmd->command = CommandKind_attack;
            cmd->attackSlot = slot;
            return;
        }
    }
    if (actionPressed(Action_interact)) {
        cmd->command = CommandKind_interact;
        cmd->target = world.interactionTarget;
        return;
    }
    if (actionPressed(Action_roll)) {
        cmd->command = CommandKind_roll;
        // Only a roll normalises the stored direction: keyboard (1, 1) becomes about (0.707,
        // 0.707).
        normalise(cmd->dirX, cmd->dirY);
        return;
    }
    // A small threshold, so stick values just past the dead zone still count as walking.
    if (std::fabs(x) > 0.01f || std::fabs(y) > 0.01f) cmd->command = CommandKind_move;
}

void* enterActionState(EntityId e, ActionState state) {
    // Nothing is removed from an invalid entity, and it is left as it was.
    if (!_entityValid(e)) return nullptr;
    // Clearing all four records first means that entering free leaves none of them, with a null
    // record and the idle animation.
    _componentRemove(e, cAttacking);
    _componentRemove(e, cHurt);
    _componentRemove(e, cRolling);
    _componentRemove(e, cAlerted);
    const auto* timings = _componentGet<ActionTimings>(e, cActionTimings);
    void* record = nullptr;
    int anim = AnimState_idle;
    switch (state) {
        case ActionState_attacking: {
            auto* a = _componentAdd<Attacking>(e, cAttacking);
            a->attack = -1;
            a->nextAttack = -1;
            record = a;
            anim = AnimState_attack;
            break;
        }
        case ActionState_hurt: {
            auto* h = _componentAdd<Hurt>(e, cHurt);
            // Without ActionTimings the duration, speed and roll length are 0, so such a roll
            // moves nowhere.
            h->duration = timings ? timings->hurtDuration : 0;
            record = h;
            anim = AnimState_hurt;
            break;
        }
        case ActionState_rolling: {
            auto* r = _componentAdd<Rolling>(e, cRolling);
            r->speed = timings ? timings->rollSpeed : 0;
            r->duration = timings ? timings->rollDuration : 0;
            record = r;
            anim = AnimState_roll;
            // Dust kicked up at the feet, 2 pixels above the ground.
            if (const auto* pos = _componentGet<Position>(e, cPosition)) {
                particleStart(_particleSystemFind("pt_dirtRoll"), pos->x, pos->y, 2);
            }
            break;
        }
        case ActionState_alerted:
            record = _componentAdd<Alerted>(e, cAlerted);
            anim = AnimState_alert;
            break;
        default:
            break;
    }
    setAnimState(e, anim);
    return record;
}

int animationLength(int animation) {
    // An out-of-range index gives 0, so a state timed by it ends on its first timer step.
    if (animation < 0 || animation >= animations.count) return 0;
    return animations.entries[animation].cycle;
}

namespace {

// Squared, so the check needs no square root.
constexpr long long kAttractDistSq = 256LL * 256LL;  // 16 pixels

// Collectibles lying within reach of the player start flying to him.
void attractCollectibles(EntityId player, const Position& at) {
    EntityId c;
    Position* pos;
    Collectible* item;
    _queryEntity(&c);
    _queryColumn(cPosition, &pos);
    _queryColumn(cCollectible, &item);
    _queryBegin();
    while (_queryNext()) {
        // Items already flying to the player are skipped.
        if (_componentGet(c, cPickup)) continue;
        long long dx = pos->x - at.x, dy = pos->y - at.y;
        if (dx * dx + dy * dy > kAttractDistSq) continue;
        // What the bag has no room for stays where it lies.
        if (!item->gold && item->item != -1 && !_inventoryFits(item->item, 1)) {
            noticePush("Bag full");
            continue;
        }
        beginPickup(player, c);
    }
    _queryEnd();
}

int currentAnimationLength(EntityId e) {
    const auto* a = _componentGet<Animator>(e, cAnimator);
    return a ? animationLength(animatorAnimation(*a)) : 0;
}

}  // namespace

void systemPlayerSense() {
    EntityId e;
    Position* pos;
    Player* player;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cPlayer, &player);
    _queryBegin();
    while (_queryNext()) {
        // The target is only refreshed while the player is free, so during an attack or roll it
        // keeps the last one found.
        if (actionState(e) == ActionState_free) world.interactionTarget = findInteractionTarget(e);
        attractCollectibles(e, *pos);
        readPlayerInput(e);
    }
    _queryEnd();
}

void systemActionDispatch() {
    EntityId e;
    Command* cmd;
    Actor* actor;
    _queryEntity(&e);
    _queryColumn(cCommand, &cmd);
    _queryColumn(cActor, &actor);
    _queryBegin();
    while (_queryNext()) {
        switch (actionState(e)) {
            case ActionState_free: dispatchFree(e, *cmd, *actor); break;
            case ActionState_attacking: dispatchAttacking(e, *cmd); break;
            default: break;  // hurt, rolling and alerted ignore their Command
        }
    }
    _queryEnd();
}

void systemHurtTimer() {
    EntityId e;
    Hurt* hurt;
    _queryEntity(&e);
    _queryColumn(cHurt, &hurt);
    _queryBegin();
    while (_queryNext()) {
        hurt->frame += 1;
        // A duration of -1 means the hurt lasts as long as the current animation.
        int limit = hurt->duration == -1 ? currentAnimationLength(e) : hurt->duration;
        // The state ends only once the frame passes the limit. From frame 0 with a limit of 10,
        // the exit comes on the 11th step.
        if (hurt->frame > limit) enterActionState(e, ActionState_free);
    }
    _queryEnd();
}

void systemRollTimer() {
    EntityId e;
    Rolling* roll;
    _queryEntity(&e);
    _queryColumn(cRolling, &roll);
    _queryBegin();
    while (_queryNext()) {
        roll->frame += 1;
        // The step that ends the roll adds no displacement, so a roll moves on at most `duration`
        // steps.
        if (roll->frame > roll->duration) {
            enterActionState(e, ActionState_free);
        } else {
            _displacementAdd(e, roll->dx, roll->dy);
        }
    }
    _queryEnd();
}

void systemAlertTimer() {
    EntityId e;
    Alerted* alert;
    _queryEntity(&e);
    _queryColumn(cAlerted, &alert);
    _queryBegin();
    while (_queryNext()) {
        alert->frame += 1;
        // Alerted always lasts for the length of its animation, since it has no duration of its
        // own.
        if (alert->frame > currentAnimationLength(e)) enterActionState(e, ActionState_free);
    }
    _queryEnd();
}

}  // namespace vh
