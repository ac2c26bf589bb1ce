#include "rpg/trade.h"

#include "entity/components.h"
#include "rpg/gameui.h"
#include "rpg/recipes.h"

namespace vh {

void _craftOpen() {
    _gameStateSet(GameState_craft);
    gameUi.recipeCount = 0;
    for (int r = 0; r < recipes.count && gameUi.recipeCount < kGameUiRecipeRows; ++r) {
        if (recipes.entries[r].unlocked) gameUi.recipeList[gameUi.recipeCount++] = r;
    }
}

void _chestOpen(EntityId e) {
    gameUi.listCount = 0;
    gameUi.partner = e;
    const auto* inv = _componentEnsure<Inventory>(e, cInventory);
    for (int s = 0; inv && s < kInventorySlots; ++s) {
        if (inv->items[s] == -1 || inv->qty[s] == 0) continue;
        gameUi.listItem[gameUi.listCount] = inv->items[s];
        gameUi.listQty[gameUi.listCount] = inv->qty[s];
        gameUi.listCount += 1;
    }
    _gameStateSet(GameState_chest);  // also when there is nothing inside
}

void _shopOpen() {
    gameUi.listCount = 0;
    _gameStateSet(GameState_shop);
}

}  // namespace vh
