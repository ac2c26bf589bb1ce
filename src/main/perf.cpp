#include "main/perf.h"

namespace vh {

// Drawn once the bitmap fonts exist.
void perfOverlayDraw(int, int, int, double) {}

}  // namespace vh
