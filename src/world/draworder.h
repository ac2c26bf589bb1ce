// The order the world is drawn in: the draw queue sorted by y exactly as the
// selection sort of flushDrawQueue leaves it, equal depths included, without
// its n² comparisons.
#pragma once

namespace vh {

// Puts the queue in that order (by the selection sort itself while
// plainScans is on); drawQueueDraw then draws it.
void drawQueueOrder();

}  // namespace vh
