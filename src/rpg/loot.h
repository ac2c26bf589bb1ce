// Loot tables: what falls out of a slime killed, a crate broken or a bush
// harvested. Each entry is an item with a percent chance and a quantity.
#pragma once

#include "data/registry.h"

namespace vh {

constexpr int kLootEntries = 16;

struct LootTable {
    char name[kNameSize];
    int count;
    int items[kLootEntries];  // item index, -1 when the name was not found
    int chance[kLootEntries];  // percent
    int quantity[kLootEntries];
};

constexpr int kMaxLootTables = 64;
extern Registry<LootTable, kMaxLootTables> lootTables;

// loottables.ini; items come first.
void loadLootTables();
// Index or -1 warning "Cannot find loot table %s".
int _lootTableFind(const char* name);
// Rolls every entry once with rand() and drops what comes up at (x, y) in
// subpixels. A table index outside the table does nothing.
void _lootRoll(int table, int x, int y);

}  // namespace vh
