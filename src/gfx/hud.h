// The heads-up display over the world while playing: the hero's hearts and
// the icons of the status effects running on them, the hint of what is near
// and the quests under way.
#pragma once

namespace vh {

// Draws an icon with its top-left corner at (x, y) + drawOffset, whatever
// pivot the art gives the sprite for standing in the world. Out-of-range
// sprites draw nothing.
void drawIcon(int sprite, int x, int y);

// Hearts along the top-left corner, each heart two hit points, and below
// them one icon per running status effect. Also drawn under the inventory
// window.
void _hudDrawVitals();

// Everything the display shows over the world; nothing without a player.
// Also types the hint out: each call shows it half a character further.
void _hudDraw();

}  // namespace vh
