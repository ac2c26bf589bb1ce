// Loading the game's data: every registry in its order, and forgetting it
// all again. The data layer below knows files, values and tables; which
// tables there are and in what order they load is the application's.
#pragma once

namespace vh {

// Reads every data file in the fixed order; each file may refer by name to
// entries of the files read before it.
void dataLoadAll();

// Empties every registry (textures are left to their renderer), without
// touching the loaded map.
void dataForgetRegistries();

// Empties every registry and the loaded map, so a test can load the data
// again on a fresh renderer.
void dataForget();

}  // namespace vh
