// Opening the windows that move items into the hero's inventory: the
// crafting station with the recipes known so far, a chest with its rows,
// and the shop.
#pragma once

#include "entity/entity.h"

namespace vh {

// The crafting window with the unlocked recipes of this kind of station
// (or of every station), in table order (64 at most).
void _craftOpen(EntityId station);
// The chest window listing e's carried items, even when there are none.
void _chestOpen(EntityId e);
// The shop window with its fixed stock.
void _shopOpen();

// The player holds everything the recipe needs, and there is room for what
// it makes; never for a recipe the data got wrong (recipeRefused).
bool _craftCan(int recipe);
// Crafts the recipe once (when _craftCan holds).
void _craftDo(int recipe);
// A new game: the shop's stock as it was.
void _shopReset();

// The per-frame input of the crafting, chest and shop windows.
void _craftUpdate();
void _chestUpdate();
void _shopUpdate();

// The shop's fixed rows: item id and stock at a new game.
struct ShopRow {
    const char* item;
    int stock;
};
constexpr int kShopRows = 8;
extern const ShopRow kShopStock[kShopRows];

}  // namespace vh
