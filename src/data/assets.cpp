#include "data/assets.h"

namespace vh {

void loadAssets() {
    // Registries are read in this order as their modules arrive:
    // sprites.ini (with its images), animations.ini, bfonts.ini (then the font
    // atlas), music.ini, sounds.ini, particles.ini, attacks.ini, statusfx.ini,
    // itemtypes.ini, items.ini, loottables.ini, recipes.ini, prefabs.ini,
    // villagers.ini, quest_objs.ini, quests.ini, dlgconvos.ini, dlgtrigger.ini.
}

}  // namespace vh
