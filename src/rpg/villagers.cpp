/*
 * Fills the villagers registry from villagers.ini and looks villagers up by name or by index.
 * loadVillagers must run before lookups can find anything.
 */
#include "rpg/villagers.h"

#include "data/keys.h"

namespace vh {

Registry<VillagerDef, kMaxVillagers> villagers;

namespace {

// Copies the villager's title and dialog text from its own section of the villagers data.
void readVillager(VillagerDef& v, const char* name) {
    dataText(DataFile_villagers, name, "title", v.title);
    dataText(DataFile_villagers, name, "dialog", v.dialog);
}

}  // namespace

void loadVillagers() {
    dataReadingFile(DataFile_villagers);
    registryLoad("villagers.ini", villagers, "Max villagers exceeded", readVillager);
}

int _villagerFind(const char* name) { return registryFind(villagers.entries, villagers.count, name, "villager"); }

// An index out of range, such as -1, gives nullptr.
const VillagerDef* villagerGet(int v) { return v >= 0 && v < villagers.count ? &villagers.entries[v] : nullptr; }

}  // namespace vh
