#include "entity/prefab.h"

#include <climits>

#include "audio/audio.h"
#include "data/parse.h"
#include "gfx/sprite.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "sim/combat.h"
#include "sim/particles.h"

namespace vh {

Registry<Prefab, kMaxPrefabs> prefabs;

namespace {

// The limits that keep every sum and product of these numbers within an int
// wherever the game adds them up: a speed or an offset of more than 4096
// (subpixels a frame, pixels) leaves any map at once, and no fight needs a
// million hit points.
constexpr int kSpeedLimit = 4096;       // subpixels per frame
constexpr int kOffsetLimit = 4096;      // pixels
constexpr int kStatLimit = 1000000;     // hit points, attack, defence, hits
constexpr int kCarriedLimit = kMaxEntities;  // units carried: each may drop as an entity

struct IntKey {
    const char* key;
    int Prefab::*field;
    int def;
    int scale;   // distances are written in pixels and kept in subpixels
    int lo, hi;  // held there (as written, before scaling), with a warning;
                 // the others only meet wide or saturating arithmetic
};
constexpr IntKey kIntKeys[] = {
    {"weight", &Prefab::weight, 10, 1, INT_MIN, INT_MAX},
    {"moveSpeed", &Prefab::moveSpeed, 20, 1, -kSpeedLimit, kSpeedLimit},
    {"spawnXOffs", &Prefab::spawnXOffs, 0, 16, -kOffsetLimit, kOffsetLimit},
    {"spawnYOffs", &Prefab::spawnYOffs, 0, 16, -kOffsetLimit, kOffsetLimit},
    {"radius", &Prefab::radius, 8, 16, INT_MIN, INT_MAX},
    {"faction", &Prefab::faction, 0, 1, INT_MIN, INT_MAX},
    {"hp", &Prefab::hp, 10, 1, 0, kStatLimit},
    {"atk", &Prefab::atk, 0, 1, -kStatLimit, kStatLimit},
    {"def", &Prefab::def, 0, 1, -kStatLimit, kStatLimit},
    {"hurtDuration", &Prefab::hurtDuration, -1, 1, INT_MIN, INT_MAX},
    {"alertRadius", &Prefab::alertRadius, 0, 16, INT_MIN, INT_MAX},
    {"breakHits", &Prefab::breakHits, 1, 1, 0, kStatLimit},
    {"thrownAtk", &Prefab::thrownAtk, 1, 1, INT_MIN, INT_MAX},
    {"rollSpeed", &Prefab::rollSpeed, 1, 1, -kSpeedLimit, kSpeedLimit},
    {"rollDuration", &Prefab::rollDuration, 1, 1, INT_MIN, INT_MAX},
    {"hintRadius", &Prefab::hintRadius, 0, 16, INT_MIN, INT_MAX},
    {"spritex", &Prefab::spritex, 0, 1, -kOffsetLimit, kOffsetLimit},
    {"spritey", &Prefab::spritey, 0, 1, -kOffsetLimit, kOffsetLimit},
    {"spritez", &Prefab::spritez, 0, 1, -kOffsetLimit, kOffsetLimit},
    {"spriteBob", &Prefab::spriteBob, 0, 1, -kOffsetLimit, kOffsetLimit},
    {"bobDuration", &Prefab::bobDuration, 120, 1, INT_MIN, INT_MAX},
};

struct BoolKey {
    const char* key;
    bool Prefab::*field;
    bool def;
};
// "pushable" is read after these, since it follows "actor".
constexpr BoolKey kBoolKeys[] = {
    {"actor", &Prefab::actor, false},
    {"solid", &Prefab::solid, true},
    {"pathfinding", &Prefab::pathfinding, false},
    {"breakable", &Prefab::breakable, false},
    {"throwable", &Prefab::throwable, false},
    {"collectible", &Prefab::collectible, false},
    {"collectGold", &Prefab::collectGold, false},
    {"tentacle", &Prefab::tentacle, false},
    {"dropInvOnDestroy", &Prefab::dropInvOnDestroy, false},
};

struct RefKey {
    const char* key;
    int Prefab::*field;
    ParseConvert find;  // warns "Cannot find <kind> %s" and gives -1
};
// Names of registries read earlier.
constexpr RefKey kRefKeys[] = {
    {"defaultAttack", &Prefab::defaultAttack, _attackFind},
    {"item", &Prefab::item, _itemFind},
    {"lootTable", &Prefab::lootTable, _lootTableFind},
    {"soundDie", &Prefab::soundDie, _soundFind},
    {"particlesDie", &Prefab::particlesDie, _particleSystemFind},
    {"harvestedSprite", &Prefab::harvestedSprite, _spriteFind},
    {"sprite", &Prefab::sprite, _spriteFind},
    {"animIdle", &Prefab::animIdle, _animationFind},
};

struct DirectionalKey {
    const char* key;
    int (Prefab::*field)[Facing_count];
};
constexpr DirectionalKey kDirectionalKeys[] = {
    {"animWalk", &Prefab::animWalk},   {"animAttack", &Prefab::animAttack}, {"animHurt", &Prefab::animHurt},
    {"animRoll", &Prefab::animRoll},   {"animAlert", &Prefab::animAlert},
};

void readPrefab(Prefab& p, const char* name) {
    auto get = [name](const char* key) { return iniGet(name, key); };
    for (const IntKey& k : kIntKeys) {
        int written = holdInRange(parseInt(get(k.key), k.def), k.lo, k.hi, name, k.key);
        p.*k.field = scaleSaturated(written, k.scale);
    }
    for (const BoolKey& k : kBoolKeys) p.*k.field = parseBool(get(k.key), k.def);
    p.pushable = parseBool(get("pushable"), p.actor);
    p.controller = parseEnum(get("controller"), kControllerNames, Controller_none);
    p.interaction = parseEnum(get("interaction"), kInteractionKindNames, InteractionKind_none);
    for (const RefKey& k : kRefKeys) {
        const char* value = get(k.key);
        p.*k.field = value ? k.find(value) : -1;
    }
    for (const DirectionalKey& k : kDirectionalKeys) parseDirectional(get(k.key), p.*k.field, _animationFind);
    textCopy(p.hintText, get("hintText"));
    // Carried items: "invqty" only counts when "invitems" names at least one.
    for (int& item : p.invItems) item = -1;
    if (parseList(get("invitems"), p.invItems, kInventorySlots, _itemFind) > 0) {
        p.hasInventory = true;
        int n = parseList(get("invqty"), p.invQty, kInventorySlots, parseLeadingInt);
        for (int i = 0; i < n; ++i) p.invQty[i] = holdInRange(p.invQty[i], INT_MIN, kCarriedLimit, name, "invqty");
        for (int i = n; i < kInventorySlots; ++i) p.invQty[i] = 1;
    } else {
        for (int& item : p.invItems) item = 0;
    }
    if (p.dropInvOnDestroy) p.hasInventory = true;
}

}  // namespace

void prefabsLoad() {
    entityStoreStartup();
    registryLoad("prefabs.ini", prefabs, "Max prefabs exceeded", readPrefab);
}

int prefabFind(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < prefabs.count; ++i) {
        if (strcmp(prefabs.entries[i].name, name) == 0) return i;
    }
    return -1;
}

}  // namespace vh
