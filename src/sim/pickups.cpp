/*
 * These routines handle what follows when objects break and collectibles are taken. breakObject
 * rolls loot, starts a burst, plays a sound and scatters crowns, then spills carried items and
 * destroys the entity. beginPickup turns a collectible into a flyer bound for its collector. Each
 * step, systemPickupFlight steers the flyer through _displacementAdd, raises it, and at frame 55
 * credits the player and destroys it. A full bag lands the flyer instead through landPickup.
 * systemShake jitters the sprites of shaking entities.
 */
#include "sim/pickups.h"

#include <climits>
#include <cmath>

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "rpg/inventory.h"
#include "rpg/loot.h"
#include "rpg/notice.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/world_step.h"

namespace vh {

namespace {

// These are the same conversion factors movement.h uses, so the truncated results match across
// systems.
constexpr float kRadToDeg = 57.2958f;
constexpr float kDegToRad = 0.0174533f;
// Speed grows by one subpixel per frame until it reaches 40, and the height rise starts on the
// frame after.
constexpr int kMaxFlightSpeed = 40;  // subpixels per step; also the frame the rise begins
constexpr int kFastRiseFrame = 50;
constexpr int kConsumeFrame = 55;
constexpr int kPickupLift = 4;       // pixels a collectible lifts when it starts flying
constexpr int kParticleHeight = 4;   // pixels above the ground for the break burst

}  // namespace

void dropCarriedItems(EntityId t, int x, int y) {
    const auto* inv = _componentGet<Inventory>(t, cInventory);
    if (!inv || !inv->dropOnDestroy) return;
    for (int s = 0; s < kInventorySlots; ++s) {
        if (inv->items[s] == -1) continue;
        // A slot holding n items spawns n separate drops at the same place; empty slots (-1) are
        // skipped.
        for (int n = 0; n < inv->qty[s]; ++n) spawnItemDrop(x, y, inv->items[s]);
    }
}

void beginPickup(EntityId collector, EntityId c) {
    auto* p = _componentAdd<Pickup>(c, cPickup);
    if (!p) return;
    p->collector = collector;
    p->frames = 0;
    // Removing Solid keeps the flyer out of the solid pushing, so it can pass other solids on its
    // way.
    _componentRemove(c, cSolid);
    if (auto* s = _componentGet<Sprite>(c, cSprite)) {
        s->offsetY -= kPickupLift;
        s->z -= kPickupLift;
    }
}

// A collectible in flight lands where it is and lies there again.
void landPickup(EntityId c, Position& pos) {
    // Undoes beginPickup's 4-pixel sprite lift and puts the entity back on the ground.
    _componentRemove(c, cPickup);
    pos.z = 0;
    if (auto* s = _componentGet<Sprite>(c, cSprite)) {
        s->offsetY += kPickupLift;
        s->z += kPickupLift;
    }
}

void breakObject(EntityId t) {
    const auto* pos = _componentGet<Position>(t, cPosition);
    // An entity without a Position breaks at a default-constructed Position.
    Position at = pos ? *pos : Position{};
    if (const auto* od = _componentGet<OnDestroy>(t, cOnDestroy)) {
        _lootRoll(od->lootTable, at.x, at.y);
        particleStart(od->particlesDie, at.x, at.y, kParticleHeight);
        _soundPlay(od->soundDie);
        // rand() % 3 scatters 0 to 2 crowns.
        spawnCrowns(at.x, at.y, rand() % 3);
    }
    dropCarriedItems(t, at.x, at.y);
    // Destruction comes last because the steps above still read the entity's components.
    _entityDestroy(t);
}

void systemPickupFlight() {
    EntityId c;
    Pickup* pickup;
    Position* pos;
    _queryEntity(&c);
    _queryColumn(cPickup, &pickup);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        const auto* col = _componentGet<Position>(pickup->collector, cPosition);
        if (!col) {
            // The collector is gone: the collectible lies where it is.
            _componentRemove(c, cPickup);
            continue;
        }
        // The distances are kept as long long so the squared distance below cannot overflow.
        long long dx = col->x - pos->x, dy = col->y - pos->y;
        // Screen y grows downward, so y is flipped: a collector straight above gives 90 degrees.
        // The result is truncated and then moved into 0..359.
        int angle = static_cast<int>(std::atan2(static_cast<float>(pos->y - col->y),
                                                static_cast<float>(col->x - pos->x)) * kRadToDeg);
        if (angle < 0) angle += 360;
        long long speed = pickup->frames < kMaxFlightSpeed ? pickup->frames : kMaxFlightSpeed;
        // Once the collector is within one step, the flyer moves the exact remainder and speed
        // jumps to the maximum. With frames 5 and an offset of (3, 3), 18 < 25 snaps, while (3, 4)
        // gives 25, which is not less, so it flies on. At frame 0 the speed is 0 and nothing
        // moves.
        if (dx * dx + dy * dy < speed * speed) {
            _displacementAdd(c, static_cast<int>(dx), static_cast<int>(dy));
            if (pickup->frames < kMaxFlightSpeed) pickup->frames = kMaxFlightSpeed;
        } else {
            float a = static_cast<float>(angle) * kDegToRad;
            _displacementAdd(c, static_cast<int>(std::cos(a) * static_cast<float>(speed)),
                             -static_cast<int>(std::sin(a) * static_cast<float>(speed)));
        }
        // Checked before the increment: frames 41 to 54 each add 1 and frames 51 to 54 add
        // another, so the flyer rises 18 before it is consumed.
        if (pickup->frames > kMaxFlightSpeed) pos->z += 1;
        if (pickup->frames > kFastRiseFrame) pos->z += 1;
        pickup->frames += 1;
        // The snap only raises frames to 40, so the count still passes through 55 exactly once.
        if (pickup->frames == kConsumeFrame) {
            if (const auto* item = _componentGet<Collectible>(c, cCollectible)) {
                if (item->gold) {
                    // A purse that data filled to the brim stays full.
                    if (playerInventory.crowns < INT_MAX) {
                        playerInventory.crowns += 1;
                        noticeGain("crowns", 1);
                        playSound("crown");
                    }
                } else if (item->item != -1 && !_inventoryGive(item->item, 1)) {
                    // The bag filled up during the flight: the item drops
                    // back where it is, to be picked up once there is room.
                    landPickup(c, *pos);
                    noticePush("Bag full");
                    // The continue skips destruction, so the landed item stays in the world.
                    continue;
                } else if (item->item != -1) {
                    playSound("pickup");
                }
            }
            // A flyer without a Collectible, or with item -1 and no gold, is simply destroyed.
            _entityDestroy(c);
        }
    }
    _queryEnd();
}

void systemShake() {
    EntityId e;
    Shake* shake;
    Sprite* sprite;
    _queryEntity(&e);
    _queryColumn(cShake, &shake);
    _queryColumn(cSprite, &sprite);
    _queryBegin();
    while (_queryNext()) {
        shake->framesLeft -= 1;
        if (shake->framesLeft == 0) {
            _componentRemove(e, cShake);
            continue;
        }
        // While counting down, the offset moves +1 at remainder 5 and -1 at remainder 1, so each
        // full cycle of 6 returns the sprite to where it started.
        int r = shake->framesLeft % 6;
        if (r == 1) sprite->offsetX -= 1;
        if (r == 5) sprite->offsetX += 1;
    }
    _queryEnd();
}

}  // namespace vh
