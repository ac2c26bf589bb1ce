#include "data/assets.h"

#include "audio/audio.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace vh {

void loadAssets() {
    // A file may refer by name to entries of the files read before it, so
    // this order is part of the data format.
    loadSprites();     // sprites.ini, with the images it names
    loadAnimations();  // animations.ini
    loadBFonts();      // bfonts.ini, then the font atlas
    loadMusic();       // music.ini
    loadSounds();      // sounds.ini
    // Still to come, in this order: particles.ini, attacks.ini, statusfx.ini,
    // itemtypes.ini, items.ini, loottables.ini, recipes.ini, prefabs.ini,
    // villagers.ini, quest_objs.ini, quests.ini, dlgconvos.ini, dlgtrigger.ini.
}

}  // namespace vh
