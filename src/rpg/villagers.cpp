#include "rpg/villagers.h"

namespace vh {

Registry<VillagerDef, kMaxVillagers> villagers;

namespace {

void readVillager(VillagerDef& v, const char* name) {
    const char* title = iniGet(name, "title");
    const char* dialog = iniGet(name, "dialog");
    textCopy(v.title, title ? title : "Charlie");
    textCopy(v.dialog, dialog ? dialog : "uwu whats this?");
}

}  // namespace

void loadVillagers() { registryLoad("villagers.ini", villagers, "Max villagers exceeded", readVillager); }

int _villagerFind(const char* name) { return registryFind(villagers.entries, villagers.count, name, "villager"); }

const VillagerDef* villagerGet(int v) { return v >= 0 && v < villagers.count ? &villagers.entries[v] : nullptr; }

}  // namespace vh
