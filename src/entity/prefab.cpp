/*
 * Fills the prefabs registry from the prefabs data file. Tables pair each key with a member
 * pointer, so readPrefab loops over them instead of making one call per field. prefabsLoad starts
 * the entity store, marks the prefabs file as the one being read, and lets registryLoad call
 * readPrefab for each entry. prefabFind resolves a name to an entry's index by a plain scan.
 */
#include "entity/prefab.h"

#include <cstring>

#include "data/keys.h"

namespace vh {

Registry<Prefab, kMaxPrefabs> prefabs;

namespace {

// A key and the field it fills.
template <typename Field>
struct KeyField {
    const char* key;
    // A member pointer, so `p.*k.field` writes that member of whichever Prefab is being read.
    Field Prefab::*field;
};

// The numbers; their rows say which are held to a range and which are
// written in pixels.
constexpr KeyField<int> kIntKeys[] = {
    {"weight", &Prefab::weight},
    {"moveSpeed", &Prefab::moveSpeed},
    {"spawnXOffs", &Prefab::spawnXOffs},
    {"spawnYOffs", &Prefab::spawnYOffs},
    {"radius", &Prefab::radius},
    {"faction", &Prefab::faction},
    {"hp", &Prefab::hp},
    {"atk", &Prefab::atk},
    {"def", &Prefab::def},
    {"hurtDuration", &Prefab::hurtDuration},
    {"alertRadius", &Prefab::alertRadius},
    {"fleeBelow", &Prefab::fleeBelow},
    {"keepDistance", &Prefab::keepDistance},
    {"breakHits", &Prefab::breakHits},
    {"thrownAtk", &Prefab::thrownAtk},
    {"rollSpeed", &Prefab::rollSpeed},
    {"rollDuration", &Prefab::rollDuration},
    {"hintRadius", &Prefab::hintRadius},
    {"spritex", &Prefab::spritex},
    {"spritey", &Prefab::spritey},
    {"spritez", &Prefab::spritez},
    {"spriteBob", &Prefab::spriteBob},
    {"bobDuration", &Prefab::bobDuration},
};

// "pushable" is read after these, since it follows "actor".
constexpr KeyField<bool> kBoolKeys[] = {
    {"actor", &Prefab::actor},
    {"solid", &Prefab::solid},
    {"pathfinding", &Prefab::pathfinding},
    {"breakable", &Prefab::breakable},
    {"throwable", &Prefab::throwable},
    {"collectible", &Prefab::collectible},
    {"collectGold", &Prefab::collectGold},
    {"tentacle", &Prefab::tentacle},
    {"dropInvOnDestroy", &Prefab::dropInvOnDestroy},
};

// Names of entries of registries read earlier.
constexpr KeyField<int> kNameKeys[] = {
    {"defaultAttack", &Prefab::defaultAttack},
    {"item", &Prefab::item},
    {"lootTable", &Prefab::lootTable},
    {"soundDie", &Prefab::soundDie},
    {"particlesDie", &Prefab::particlesDie},
    {"harvestedSprite", &Prefab::harvestedSprite},
    {"sprite", &Prefab::sprite},
    {"animIdle", &Prefab::animIdle},
};

// A pointer to a whole array member; dataDirectional fills its Facing_count entries in one call.
constexpr KeyField<int[Facing_count]> kDirectionalKeys[] = {
    {"animWalk", &Prefab::animWalk},   {"animAttack", &Prefab::animAttack}, {"animHurt", &Prefab::animHurt},
    {"animRoll", &Prefab::animRoll},   {"animAlert", &Prefab::animAlert},   {"animStand", &Prefab::animStand},
};

// Fields are read in table order. Order matters only for pushable, whose default is the already
// read actor flag.
void readPrefab(Prefab& p, const char* name) {
    constexpr int f = DataFile_prefabs;
    for (const KeyField<int>& k : kIntKeys) p.*k.field = dataInt(f, name, k.key);
    for (const KeyField<bool>& k : kBoolKeys) p.*k.field = dataBool(f, name, k.key);
    p.pushable = dataBool(f, name, "pushable", p.actor);
    p.controller = dataEnum(f, name, "controller");
    p.interaction = dataEnum(f, name, "interaction");
    p.armor = dataEnum(f, name, "armor");
    for (const KeyField<int>& k : kNameKeys) p.*k.field = dataName(f, name, k.key);
    for (const KeyField<int[Facing_count]>& k : kDirectionalKeys) dataDirectional(f, name, k.key, p.*k.field);
    dataText(f, name, "hintText", p.hintText);
    // Carried items: "invqty" only counts when "invitems" names at least one.
    for (int& item : p.invItems) item = -1;
    if (dataNames(f, name, "invitems", p.invItems, kInventorySlots) > 0) {
        p.hasInventory = true;
        int n = dataInts(f, name, "invqty", p.invQty, kInventorySlots);
        // Quantities that "invqty" leaves out default to 1. For example, with three items named
        // and "invqty = 5", the quantities become 5, 1, 1.
        for (int i = n; i < kInventorySlots; ++i) p.invQty[i] = 1;
    } else {
        // With no items named, every item slot is set to 0 instead of -1.
        for (int& item : p.invItems) item = 0;
    }
    // A prefab that drops its inventory gets an inventory even when the data names no items.
    if (p.dropInvOnDestroy) p.hasInventory = true;
}

}  // namespace

void prefabsLoad() {
    // Starts the store before any prefab is read. The self-check must register its components
    // before anything else registers any.
    entityStoreStartup();
    dataReadingFile(DataFile_prefabs);
    registryLoad("prefabs.ini", prefabs, "Max prefabs exceeded", readPrefab);
}

// A null name gives -1. If two entries share a name, the earlier one wins, because the scan stops
// at the first exact match.
int prefabFind(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < prefabs.count; ++i) {
        if (strcmp(prefabs.entries[i].name, name) == 0) return i;
    }
    return -1;
}

}  // namespace vh
