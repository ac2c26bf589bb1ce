#include "main/dataload.h"

#include "audio/audio.h"
#include "entity/prefab.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "rpg/dialog.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "world/region.h"

namespace vh {

void dataLoadAll() {
    // A file may refer by name to entries of the files read before it, so
    // this order is part of the data format.
    loadSprites();        // sprites.ini, with the images it names
    loadAnimations();     // animations.ini
    loadBFonts();         // bfonts.ini, then the font atlas
    loadMusic();          // music.ini
    loadSounds();         // sounds.ini
    loadParticles();      // particles.ini
    loadAttacks();        // attacks.ini
    loadStatusEffects();  // statusfx.ini
    loadItemTypes();      // itemtypes.ini
    loadItems();          // items.ini
    loadLootTables();     // loottables.ini
    loadRecipes();        // recipes.ini
    prefabsLoad();        // prefabs.ini, after setting up the entity store
    loadVillagers();      // villagers.ini
    loadQuests();         // quest_objs.ini, quests.ini
    loadDialog();         // dlgconvos.ini, dlgtrigger.ini
}

void dataForgetRegistries() {
    sprites.count = 0;
    spriteImages.count = 0;
    animations.count = 0;
    bfonts.count = 0;
    fontAtlas = nullptr;
    music.count = 0;
    sounds.count = 0;
    particleSystems.count = 0;
    attacks.count = 0;
    statusEffects.count = 0;
    itemTypes.count = 0;
    items.count = 0;
    lootTables.count = 0;
    recipes.count = 0;
    villagers.count = 0;
    questObjectives.count = 0;
    quests.count = 0;
    convos.count = 0;
    dialogTriggers.count = 0;
    prefabs.count = 0;
    registryGeneration += 1;
}

void dataForget() {
    dataForgetRegistries();
    regionClear();
}

}  // namespace vh
