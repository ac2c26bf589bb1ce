#include "main/menu.h"

namespace vh {

Menu menu;

void menuReset() { menu = Menu{0, 0, -100, 50}; }

// The menu's screens arrive with the sprites and fonts they are drawn with.
void menuUpdate() {}
void menuDraw() {}

}  // namespace vh
