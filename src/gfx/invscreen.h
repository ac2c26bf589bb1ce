// The inventory window: the hero's sixteen slots as a scrolling list on the
// left, the chosen item's name, picture and description on the right, and
// the purse in the top-right corner, all over the world view.
#pragma once

namespace vh {

// One frame of input while the window is open: close, move the cursor, use
// the chosen row, and glide the list after the cursor.
void _inventoryUpdate();

// The whole screen, the world behind it included.
void _inventoryDraw();

}  // namespace vh
