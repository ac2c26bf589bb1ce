#pragma once

namespace vh {

// Reads every data file in the fixed order; each file may refer by name to
// entries of the files read before it. Called once per run.
void loadAssets();

// Empties every registry and the loaded region (textures are left to their
// renderer), so a test can load the data again on a fresh renderer.
void assetsForget();

}  // namespace vh
