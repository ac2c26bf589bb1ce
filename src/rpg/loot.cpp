#include "rpg/loot.h"

#include "data/keys.h"
#include "entity/spawn.h"
#include "rpg/items.h"
#include "sim/world_step.h"

namespace vh {

Registry<LootTable, kMaxLootTables> lootTables;

namespace {

// Fills the numbers past those written with the filler; a list of another
// length than the items is worth a warning. A quantity is held at the
// entity store's size: every unit of a drop is an entity, and a larger one
// would only keep the game busy (below 1 drops nothing).
void readNumbers(const char* section, const char* key, int (&out)[kLootEntries], int count, int filler,
                 const char* mismatch) {
    int n = dataInts(DataFile_loottables, section, key, out, kLootEntries);
    if (n > 0 && n != count) logWarn(mismatch, section);
    for (int i = n; i < kLootEntries; ++i) out[i] = filler;
}

void readLootTable(LootTable& t, const char* name) {
    for (int& item : t.items) item = -1;
    t.count = dataNames(DataFile_loottables, name, "items", t.items, kLootEntries);
    readNumbers(name, "chance", t.chance, t.count, 100, "Chance count doesnt match amount of items in %s");
    readNumbers(name, "quantity", t.quantity, t.count, 1, "Quantity count doesnt match amount of items in %s");
}

}  // namespace

void loadLootTables() {
    dataReadingFile(DataFile_loottables);
    registryLoad("loottables.ini", lootTables, "Max loot tables exceeded", readLootTable);
}

int _lootTableFind(const char* name) {
    return registryFind(lootTables.entries, lootTables.count, name, "loot table");
}

void _lootRoll(int table, int x, int y) {
    if (table < 0 || table >= lootTables.count) return;
    const LootTable& t = lootTables.entries[table];
    for (int i = 0; i < t.count; ++i) {
        // One number per entry, whether it drops or not.
        if (rand() % 100 >= t.chance[i]) continue;
        for (int n = 0; n < t.quantity[i]; ++n) spawnItemDrop(x, y, t.items[i]);
    }
}

}  // namespace vh
