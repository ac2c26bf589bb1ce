// Prefabs: named entity templates from assets/prefabs.ini, saying which
// components an entity gets and with which values.
#pragma once

#include "data/registry.h"
#include "entity/components.h"

namespace vh {

struct Prefab {
    char name[kNameSize];
    bool actor;
    bool solid;
    bool pushable;  // follows actor unless written
    int weight;
    int moveSpeed;
    int instanceCount;  // instances spawned in this run, across games
    int spawnXOffs, spawnYOffs;  // subpixels
    int controller;              // Controller
    int radius;                  // subpixels
    int faction;
    int hp, atk, def;
    int defaultAttack;  // attack index or -1
    int hurtDuration;   // frames, -1 = the hurt animation's length
    int alertRadius;    // subpixels
    bool pathfinding;
    int fleeBelow;     // percent of hp
    int keepDistance;  // subpixels
    int armor;         // Armor
    int interaction;  // InteractionKind
    bool breakable;
    int breakHits;
    bool throwable;  // kept in the definition; nothing throws yet
    int thrownAtk;
    int rollSpeed;     // subpixels per frame
    int rollDuration;  // frames
    bool collectible;
    int item;  // item index or -1
    bool collectGold;
    int lootTable;     // loot-table index or -1
    int soundDie;      // sound index or -1
    int particlesDie;  // particle-system index or -1
    int harvestedSprite;
    bool tentacle;
    bool hasInventory;
    int invItems[kInventorySlots];
    int invQty[kInventorySlots];
    bool dropInvOnDestroy;
    char hintText[kHintTextSize];
    int hintRadius;  // subpixels
    int sprite;
    int spritex, spritey, spritez;  // pixels
    int spriteBob;                  // pixels
    int bobDuration;                // frames
    int animIdle;
    int animWalk[Facing_count];
    int animStand[Facing_count];  // standing still, facing each way; -1: the idle animation
    int animAttack[Facing_count];
    int animHurt[Facing_count];
    int animRoll[Facing_count];
    int animAlert[Facing_count];
};

constexpr int kMaxPrefabs = 256;
extern Registry<Prefab, kMaxPrefabs> prefabs;

// Sets up the entity store (self-check, then the component catalogue) and
// reads assets/prefabs.ini.
void prefabsLoad();
// The prefab's index or -1; callers report a missing name themselves.
int prefabFind(const char* name);

}  // namespace vh
