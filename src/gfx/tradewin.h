// The crafting, chest and shop windows: a list of items in a panel at the
// top-left of the canvas, one row each with the item's icon and name, and a
// mark beside the chosen row. The crafting window adds what the chosen recipe
// needs in a box under the list; the shop adds prices and the purse.
#pragma once

namespace vh {

// The whole screen, the world behind it included: the unlocked recipes,
// grey while the hero lacks something for them, and the chosen one's inputs
// with how many of each are held and needed.
void _craftDraw();

// The whole screen: the chest's rows with their quantities.
void _chestDraw();

// The whole screen: the shop's rows with stock and price, grey when the
// purse is too light or the item has no price ("not for sale"), and the
// purse in the top-right corner.
void _shopDraw();

}  // namespace vh
