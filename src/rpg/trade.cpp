#include "rpg/trade.h"

#include <cstring>

#include "audio/audio.h"
#include "entity/components.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"

namespace vh {

const ShopRow kShopStock[kShopRows] = {
    {"Potato", 20},     {"Bread", 10},       {"Log", 15},        {"Berry", 20},
    {"PotionAtkUp", 2}, {"PotionDefUp", 2}, {"IronHelmet", 1}, {"ChainmailArmor", 1},
};

// A chest's rows are its inventory slots, one for one.
static_assert(kGameUiListRows == kInventorySlots);

namespace {

const Recipe* recipeAt(int r) { return r >= 0 && r < recipes.count ? &recipes.entries[r] : nullptr; }

// Takes one unit out of a slot; a weapon or armour empties it.
void slotTakeOne(InventorySlot& slot) {
    if (itemStackable(slot.item) && slot.count > 1) {
        slot.count -= 1;
    } else {
        slot.count = 0;
        slot.equipped = EquipSlot_none;
    }
}

// An upgrade replaces the item it improves where it lies, so a worn sword
// stays worn; but an output that stacks joins the stack of it already held
// (or takes a slot as any gift does) rather than start a second one.
bool improvedInPlace(const Recipe& r, const InventorySlot& improved) {
    return improved.count == 1 && !itemStackable(r.output);
}

// The inputs are taken before the output is given, so a craft that found no
// room for its output would eat the inputs and give nothing. This plays the
// craft on the real inventory and puts everything back afterwards: taking
// the inputs may free the slot the output needs.
bool outputFits(const Recipe& r) {
    PlayerInventory saved = playerInventory;
    for (int i = 0; i < r.inputCount; ++i) _inventoryRemove(r.inputs[i], r.inputQty[i]);
    bool fits;
    if (r.upgrade == -1) {
        fits = _inventoryFits(r.output, r.outputQty);
    } else {
        int s = _inventoryFindSlot(r.upgrade);
        if (s < 0) {
            fits = false;  // the inputs took the item to improve as well
        } else if (improvedInPlace(r, playerInventory.slots[s])) {
            fits = true;  // the output takes the upgraded item's place
        } else {
            slotTakeOne(playerInventory.slots[s]);
            fits = _inventoryFits(r.output, 1);
        }
    }
    playerInventory = saved;
    return fits;
}

// Says why a recipe cannot be made now: the first input short, the item it
// improves, or the room for what it makes.
void craftRefused(int recipe) {
    const Recipe* r = recipeAt(recipe);
    if (!r) return;
    if (recipeRefused(*r)) {
        noticePush("This cannot be made");
        return;
    }
    for (int i = 0; i < r->inputCount; ++i) {
        int s = _inventoryFindSlot(r->inputs[i]);
        int held = s < 0 ? 0 : playerInventory.slots[s].count;
        if (held >= r->inputQty[i]) continue;
        const Item* item = itemGet(r->inputs[i]);
        noticePush("Need %d more %s", r->inputQty[i] - held, item ? item->name : "of something");
        return;
    }
    if (r->upgrade != -1 && _inventoryFindSlot(r->upgrade) < 0) {
        const Item* item = itemGet(r->upgrade);
        noticePush("Need a %s to improve", item ? item->name : "thing");
        return;
    }
    noticePush("Bag full");
}

bool windowClosed() {
    if (!actionReleased(Action_back) && !actionReleased(Action_inventory)) return false;
    _gameStateSet(GameState_play);
    return true;
}

void cursorMove(int rows) {
    if (actionPressed(Action_up) && gameUi.cursor > 0) gameUi.cursor -= 1;
    if (actionPressed(Action_down) && gameUi.cursor < rows - 1) gameUi.cursor += 1;
}

}  // namespace

namespace {

// The prefab a station was spawned from: its name without the instance
// number ("anvil.2" is an anvil).
bool spawnedFrom(EntityId e, const char* prefab) {
    const auto* name = _componentGet<Name>(e, cName);
    if (!name) return false;
    const char* dot = strrchr(name->name, '.');
    size_t n = dot ? static_cast<size_t>(dot - name->name) : strlen(name->name);
    return strlen(prefab) == n && strncmp(name->name, prefab, n) == 0;
}

}  // namespace

void _craftOpen(EntityId station) {
    _gameStateSet(GameState_craft);
    gameUi.recipeCount = 0;
    for (int r = 0; r < recipes.count && gameUi.recipeCount < kGameUiRecipeRows; ++r) {
        const Recipe& recipe = recipes.entries[r];
        // One the loader refused is never shown.
        if (!recipe.unlocked || recipe.refused) continue;
        // A recipe for another kind of station is not offered here.
        if (recipe.station[0] != '\0' && !spawnedFrom(station, recipe.station)) continue;
        gameUi.recipeList[gameUi.recipeCount++] = r;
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

void _shopReset() {
    for (int i = 0; i < kShopRows; ++i) gameUi.shopStock[i] = kShopStock[i].stock;
}

void _shopOpen() {
    gameUi.listCount = kShopRows;
    gameUi.cursor = 0;
    for (int i = 0; i < kShopRows; ++i) {
        gameUi.listItem[i] = _itemFind(kShopStock[i].item);
        gameUi.listQty[i] = gameUi.shopStock[i];
    }
    _gameStateSet(GameState_shop);
}

bool _craftCan(int recipe) {
    const Recipe* r = recipeAt(recipe);
    if (!r || recipeRefused(*r)) return false;
    for (int i = 0; i < r->inputCount; ++i) {
        int s = _inventoryFindSlot(r->inputs[i]);
        if (s < 0 || playerInventory.slots[s].count < r->inputQty[i]) return false;
    }
    if (r->upgrade != -1 && _inventoryFindSlot(r->upgrade) < 0) return false;
    return outputFits(*r);
}

void _craftDo(int recipe) {
    if (!_craftCan(recipe)) return;
    const Recipe& r = recipes.entries[recipe];
    for (int i = 0; i < r.inputCount; ++i) _inventoryRemove(r.inputs[i], r.inputQty[i]);
    if (r.upgrade == -1) {
        _inventoryGive(r.output, r.outputQty);
        return;
    }
    InventorySlot& slot = playerInventory.slots[_inventoryFindSlot(r.upgrade)];
    if (improvedInPlace(r, slot)) {
        // Still worn if it was, when the output is worn in the same place.
        slot.item = r.output;
        if (slot.equipped != itemEquipSlot(r.output)) slot.equipped = EquipSlot_none;
        if (const Item* made = itemGet(r.output)) noticePush("Made %s", made->name);
        return;
    }
    slotTakeOne(slot);
    _inventoryGive(r.output, 1);
}

void _craftUpdate() {
    if (windowClosed()) return;
    cursorMove(gameUi.recipeCount);
    if (windowConfirm() && gameUi.cursor < gameUi.recipeCount) {
        int r = gameUi.recipeList[gameUi.cursor];
        if (_craftCan(r)) {
            _craftDo(r);
            playSound("craft");
            _questEvent(ObjectiveKind_craft, r);
        } else {
            playSound("refuse");
            craftRefused(r);
        }
    }
}

void _shopUpdate() {
    if (windowClosed()) return;
    cursorMove(gameUi.listCount);
    if (!windowConfirm() || gameUi.cursor >= gameUi.listCount) return;
    int row = gameUi.cursor;
    int item = gameUi.listItem[row];
    const Item* it = itemGet(item);
    int price = it ? it->price : -1;
    if (gameUi.listQty[row] < 1) {
        noticePush("Sold out");
        playSound("refuse");
        return;
    }
    // Only a real item with a price is for sale: a price of -1 would pay
    // the buyer a crown.
    if (price < 0) {
        noticePush("Not for sale");
        playSound("refuse");
        return;
    }
    if (playerInventory.crowns < price) {
        noticePush("Not enough crowns");
        playSound("refuse");
        return;
    }
    if (!_inventoryGive(item, 1)) {
        noticePush("Bag full");
        playSound("refuse");
        return;
    }
    gameUi.listQty[row] -= 1;
    playerInventory.crowns -= price;
    noticeGain("crowns", -price);
    playSound("buy");
    gameUi.shopStock[row] = gameUi.listQty[row];
}

void _chestUpdate() {
    if (windowClosed()) return;
    cursorMove(gameUi.listCount);
    if (!windowConfirm() || gameUi.cursor >= gameUi.listCount) return;
    // A row is taken whole or not at all.
    if (!_inventoryGive(gameUi.listItem[gameUi.cursor], gameUi.listQty[gameUi.cursor])) {
        noticePush("Bag full");
        playSound("refuse");
        return;
    }
    playSound("pickup");
    for (int i = gameUi.cursor; i + 1 < gameUi.listCount; ++i) {
        gameUi.listItem[i] = gameUi.listItem[i + 1];
        gameUi.listQty[i] = gameUi.listQty[i + 1];
    }
    gameUi.listCount -= 1;
    for (int i = gameUi.listCount; i < kGameUiListRows; ++i) {
        gameUi.listItem[i] = -1;
        gameUi.listQty[i] = 0;
    }
    // The chest keeps what is left, packed, even when it lost its inventory.
    if (auto* inv = _componentEnsure<Inventory>(gameUi.partner, cInventory)) {
        for (int s = 0; s < kInventorySlots; ++s) {
            inv->items[s] = gameUi.listItem[s];
            inv->qty[s] = gameUi.listQty[s];
        }
    }
    if (gameUi.listCount == 0) {
        _gameStateSet(GameState_play);
    } else if (gameUi.cursor >= gameUi.listCount) {
        gameUi.cursor = gameUi.listCount - 1;
    }
}

}  // namespace vh
