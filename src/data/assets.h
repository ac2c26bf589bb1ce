#pragma once

namespace vh {

// Reads every data file in the fixed order; each file may refer by name to
// entries of the files read before it.
void loadAssets();

}  // namespace vh
