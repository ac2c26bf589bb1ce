// Villagers: the people the hero can talk to. An entry of villagers.ini
// gives a display name and the line said when there is nothing else to say;
// a villager in the world is an entity whose Villager component holds the
// entry's index (the map's "npcName").
#pragma once

#include "data/registry.h"

namespace vh {

struct VillagerDef {
    char name[kNameSize];   // the section name: how other files name the villager
    char title[kNameSize];  // shown on the dialog's name plate and in "Talk to %s"
    char dialog[64];        // said when no conversation applies
};

constexpr int kMaxVillagers = 128;
extern Registry<VillagerDef, kMaxVillagers> villagers;

// villagers.ini; after the prefabs, before quests and conversations.
void loadVillagers();
// Index or -1 warning "Cannot find villager %s"; nullptr gives -1 quietly.
int _villagerFind(const char* name);
// The entry, or nullptr for an index outside the table.
const VillagerDef* villagerGet(int v);

}  // namespace vh
