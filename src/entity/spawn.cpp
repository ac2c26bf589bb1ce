/*
 * Turns a prefab into a live entity. spawnPrefab creates an entity and then attaches components
 * one at a time, each only when the prefab's fields call for it, copying the values across. Item
 * drops and crowns are spawns of fixed-name prefabs; an item drop's collectible and sprite are
 * then adjusted after the spawn. Each spawn raises the prefab's instanceCount. That count names
 * the instance and limits the radius warning to the prefab's first spawn.
 */
#include "entity/spawn.h"

#include <cstdio>
#include <cstring>

#include "entity/prefab.h"
#include "main/log.h"
#include "rpg/items.h"

namespace vh {

namespace {


// A place plus an offset, held where places are kept.
int offsetPlace(int at, int offset) { return positionHold(static_cast<long long>(at) + offset); }

// The prefab of that name, warning when the data lacks it.
int prefabFindOrWarn(const char* name) {
    // -1 when the name is missing. spawnPrefab's range check then rejects it, so after the warning
    // nothing spawns.
    int p = prefabFind(name);
    if (p < 0) logWarn("Cannot find prefab %s", name);
    return p;
}

}  // namespace

EntityId spawnPrefab(int x, int y, int prefab) {
    if (prefab < 0 || prefab >= prefabs.count) return 0;
    EntityId e = _entityCreate();
    // 0 is the null handle, which _entityCreate returns when every slot is in use.
    if (e == 0) return 0;
    Prefab& p = prefabs.entries[prefab];

    // The count is raised before naming, so the first instance is ".1". Nothing here resets it
    // between games.
    p.instanceCount += 1;
    // "prefab.instance", cut to the 31 characters a name holds.
    char name[kNameSize + 16];
    // For example, the third spawn of a prefab named "slime" is named "slime.3".
    snprintf(name, sizeof name, "%s.%d", p.name, p.instanceCount);
    textCopy(_componentAdd<Name>(e, cName)->name, name);

    auto* pos = _componentAdd<Position>(e, cPosition);
    // The previous place starts equal to the current one, so the entity begins with no recorded
    // movement.
    pos->x = pos->prevX = offsetPlace(x, p.spawnXOffs);
    pos->y = pos->prevY = offsetPlace(y, p.spawnYOffs);
    pos->z = 0;

    if (p.collectible) {
        auto* c = _componentAdd<Collectible>(e, cCollectible);
        c->item = p.item;
        c->gold = p.collectGold;
    }
    // -1 means no sprite, just as an animIdle of -1 means no animator.
    if (p.sprite != -1) {
        auto* s = _componentAdd<Sprite>(e, cSprite);
        s->sprite = p.sprite;
        s->offsetX = p.spritex;
        s->offsetY = p.spritey;
        s->z = p.spritez;
        s->bob = p.spriteBob;
        s->bobDuration = p.bobDuration;
        s->bobFrame = 0;
    }
    if (p.animIdle != -1) {
        auto* a = _componentAdd<Animator>(e, cAnimator);
        a->idle = p.animIdle;
        memcpy(a->walk, p.animWalk, sizeof a->walk);
        memcpy(a->attack, p.animAttack, sizeof a->attack);
        memcpy(a->hurt, p.animHurt, sizeof a->hurt);
        memcpy(a->roll, p.animRoll, sizeof a->roll);
        memcpy(a->alert, p.animAlert, sizeof a->alert);
        memcpy(a->stand, p.animStand, sizeof a->stand);
    }
    if (p.interaction != InteractionKind_none) {
        _componentAdd<Interaction>(e, cInteraction)->kind = p.interaction;
    }
    // hurtDuration -1 (use the hurt animation's length) is nonzero, so a prefab that writes it
    // still gets timings.
    if (p.rollSpeed != 0 || p.rollDuration != 0 || p.hurtDuration != 0) {
        auto* t = _componentAdd<ActionTimings>(e, cActionTimings);
        t->rollSpeed = p.rollSpeed;
        t->rollDuration = p.rollDuration;
        t->hurtDuration = p.hurtDuration;
    }
    if (p.actor) {
        auto* a = _componentAdd<Actor>(e, cActor);
        a->faction = p.faction;
        a->maxHp = p.hp;
        a->atk = p.atk;
        a->def = p.def;
        a->defaultAttack = p.defaultAttack;
        // Every actor starts at full health.
        a->hp = p.hp;
        a->moveSpeed = p.moveSpeed;
    }
    switch (p.controller) {
        case Controller_player:
            // These records are attached zeroed. A boss gets no Command, and any other controller
            // value attaches nothing.
            _componentAdd(e, cPlayer);
            _componentAdd(e, cCommand);
            _componentAdd(e, cCheats);
            break;
        case Controller_enemy: {
            auto* en = _componentAdd<Enemy>(e, cEnemy);
            en->alertRadius = p.alertRadius;
            en->pathfinding = p.pathfinding;
            en->fleeBelow = p.fleeBelow;
            en->keepDistance = p.keepDistance;
            en->armor = p.armor;
            _componentAdd(e, cCommand);
            break;
        }
        case Controller_boss:
            _componentAdd(e, cBoss);
            _componentAdd(e, cCheats);
            break;
        default:
            break;
    }
    if (p.breakable) _componentAdd<Breakable>(e, cBreakable)->hitsLeft = p.breakHits;
    if (p.solid) {
        auto* s = _componentAdd<Solid>(e, cSolid);
        s->radius = p.radius;
        // A negative radius would put the solid that far behind the nearest
        // wall, anywhere up to the int limits.
        if (p.radius > kSolidRadiusLimit || p.radius < 0) {
            // Out-of-range radii are clamped. For example, -5 becomes 0 and 70000 becomes 65536;
            // the warning still reports the value that was written.
            s->radius = p.radius < 0 ? 0 : kSolidRadiusLimit;
            // Once per prefab, not for every slime of a swarm.
            if (p.instanceCount == 1) {
                logWarn("radius of %s: %d subpixels is out of 0..%d, using %d", p.name, p.radius, kSolidRadiusLimit,
                        s->radius);
            }
        }
        s->weight = p.weight;
        s->pushable = p.pushable;
    }
    // Every entity gets OnDestroy, holding whatever the prefab has, including -1 for an absent
    // loot table, sound or particles.
    auto* d = _componentAdd<OnDestroy>(e, cOnDestroy);
    d->lootTable = p.lootTable;
    d->soundDie = p.soundDie;
    d->particlesDie = p.particlesDie;
    d->harvestedSprite = p.harvestedSprite;
    d->tentacle = p.tentacle;
    // The slots are copied into the entity's own record, so changing one entity's inventory never
    // alters the prefab or any other entity spawned from it.
    if (p.hasInventory) {
        auto* inv = _componentAdd<Inventory>(e, cInventory);
        memcpy(inv->items, p.invItems, sizeof inv->items);
        memcpy(inv->qty, p.invQty, sizeof inv->qty);
        inv->dropOnDestroy = p.dropInvOnDestroy;
    }
    // A hint exists only with a positive radius; the whole text buffer is copied.
    if (p.hintRadius > 0) {
        auto* h = _componentAdd<Hint>(e, cHint);
        memcpy(h->text, p.hintText, sizeof h->text);
        h->radius = p.hintRadius;
    }
    return e;
}

void spawnItemDrop(int x, int y, int item) {
    if (item == -1) return;
    EntityId e = spawnPrefab(x, y, prefabFindOrWarn("item_drop"));
    // 0 covers both a missing "item_drop" prefab and a full store.
    if (e == 0) return;
    // Ensure keeps the record, including its gold flag, when the prefab already made the drop
    // collectible, and attaches a zeroed one otherwise.
    _componentEnsure<Collectible>(e, cCollectible)->item = item;
    const Item* it = itemGet(item);
    // The item's icon, placed and bobbing as the prefab says.
    auto* s = _componentEnsure<Sprite>(e, cSprite);
    // The index is valid here: a missing prefab would already have made spawnPrefab return 0.
    const Prefab& p = prefabs.entries[prefabFindOrWarn("item_drop")];
    // An item with no definition shows no sprite (-1). bobFrame keeps the value it already had.
    s->sprite = it ? it->icon : -1;
    s->offsetX = p.spritex;
    s->offsetY = p.spritey;
    s->z = p.spritez;
    s->bob = p.spriteBob;
    s->bobDuration = p.bobDuration;
}

void spawnCrowns(int x, int y, int count) {
    // Each crown is a separate entity at the same point. A count of 0 or less spawns none, and a
    // missing prefab warns once per crown.
    for (int i = 0; i < count; ++i) spawnPrefab(x, y, prefabFindOrWarn("crown_drop"));
}

}  // namespace vh
