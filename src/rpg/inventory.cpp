/*
 * Keeps the player's bag as a fixed array of slots, each an item id, a count and the equip kind it
 * is worn as, plus the crowns. A slot with count 0 is empty but keeps its item id, which lets a
 * stackable item refill the slot it last used. Giving, checking room and removing work by item id
 * and stacking rules; equipping, using and discarding work on one slot's index, the order the bag
 * screen shows after compacting.
 */
#include "rpg/inventory.h"

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/query.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "sim/combat.h"

namespace vh {

PlayerInventory playerInventory;

namespace {

// Any index outside the bag, including the -1 that _inventoryFindSlot returns, gives nullptr, so
// callers test for null instead of bounds.
InventorySlot* slotAt(int s) { return s >= 0 && s < kPlayerInventorySlots ? &playerInventory.slots[s] : nullptr; }

void slotEmpty(InventorySlot& slot) {
    // The item id stays, so _inventoryGive and _inventoryFits still find this slot for that item.
    slot.count = 0;
    slot.equipped = EquipSlot_none;
}

// Takes one unit out of a slot: the last one, or anything that does not
// stack, empties it.
void slotTakeOne(InventorySlot& slot) {
    if (itemStackable(slot.item) && slot.count > 1) {
        slot.count -= 1;
    } else {
        slotEmpty(slot);
    }
}

}  // namespace

void _inventoryReset() {
    // Item -1 marks a slot that never held anything.
    for (InventorySlot& slot : playerInventory.slots) slot = {-1, 0, EquipSlot_none};
    playerInventory.slots[0] = {_itemFind("WoodSword"), 1, EquipSlot_weapon};
    playerInventory.slots[1] = {_itemFind("Clothes"), 1, EquipSlot_body};
    playerInventory.crowns = kStartingCrowns;
}

bool _inventoryGive(int item, int n) {
    // Nothing to give; a count below 1 would otherwise shrink a stack.
    if (n < 1 || !itemGet(item)) return false;
    int limit = itemStackLimit(item);
    if (n > limit) return false;
    InventorySlot* target = nullptr;
    if (itemStackable(item)) {
        // A stack keeps its slot even after it was emptied, so it refills there.
        for (InventorySlot& slot : playerInventory.slots) {
            if (slot.item != item) continue;
            // A full stack refuses instead of spilling into a new slot: limit 10, count 8, n 3
            // gives 11, so false and nothing changes.
            if (slot.count + n > limit) return false;
            slot.count += n;
            target = &slot;
            break;
        }
    }
    if (!target) {
        for (InventorySlot& slot : playerInventory.slots) {
            // Non-stackable items, and stackable ones never held before, take the first empty
            // slot.
            if (slot.count == 0) {
                slot = {item, n, EquipSlot_none};
                target = &slot;
                break;
            }
        }
        if (!target) return false;
    }
    if (const Item* it = itemGet(item)) noticeGain(it->name, n);
    // Each unit gained is one "collect" step for the quests.
    for (int i = 0; i < n; ++i) _questEvent(ObjectiveKind_collect, item);
    return true;
}

// Makes the same slot choice as _inventoryGive without changing anything, so a caller can check
// for room before committing a trade or craft.
bool _inventoryFits(int item, int n) {
    int limit = itemStackLimit(item);
    if (n < 1 || n > limit || !itemGet(item)) return false;
    if (itemStackable(item)) {
        // The first slot that held the item is where it goes, emptied or not.
        for (const InventorySlot& slot : playerInventory.slots) {
            // Only the first slot with this item counts, matching the break in _inventoryGive.
            if (slot.item == item) return slot.count + n <= limit;
        }
    }
    for (const InventorySlot& slot : playerInventory.slots) {
        if (slot.count == 0) return true;
    }
    return false;
}

int _inventoryFindSlot(int item) {
    for (int s = 0; s < kPlayerInventorySlots; ++s) {
        const InventorySlot& slot = playerInventory.slots[s];
        if (slot.count > 0 && slot.item == item) return s;
    }
    return -1;
}

void _inventoryRemove(int item, int n) {
    InventorySlot* slot = slotAt(_inventoryFindSlot(item));
    // Taking a negative count would add to the stack.
    if (!slot || n < 1) return;
    // Asking for more than the stack holds leaves it untouched: count 3, n 5 removes nothing.
    if (itemStackable(item)) {
        if (slot->count > n) {
            slot->count -= n;
        } else if (slot->count == n) {
            slotEmpty(*slot);
        }
    } else if (n == 1) {
        slotEmpty(*slot);
    }
}

// Returns -1 when no filled slot is worn as that kind.
int _inventoryEquippedItem(int slotKind) {
    for (const InventorySlot& slot : playerInventory.slots) {
        if (slot.count != 0 && slot.equipped == slotKind) return slot.item;
    }
    return -1;
}

void _inventoryEquip(int s) {
    InventorySlot* target = slotAt(s);
    if (!target) return;
    int kind = itemEquipSlot(target->item);
    // Other filled slots worn as this kind come off first, so at most one filled slot carries each
    // equip kind.
    for (InventorySlot& slot : playerInventory.slots) {
        if (slot.count != 0 && slot.equipped == kind) slot.equipped = EquipSlot_none;
    }
    target->equipped = kind;
}

void _inventoryActivate(int s) {
    InventorySlot* slot = slotAt(s);
    if (!slot || slot->count == 0 || !itemGet(slot->item)) return;
    const Item& item = items.entries[slot->item];
    // Wearable items toggle on or off instead of being used.
    if (itemEquipSlot(slot->item) != EquipSlot_none) {
        playSound("wear");
        if (slot->equipped != EquipSlot_none) {
            slot->equipped = EquipSlot_none;
            noticePush("Took off %s", item.name);
        } else {
            _inventoryEquip(s);
            noticePush("Wearing %s", item.name);
        }
        return;
    }
    EntityId player = findPlayer();
    if (!_entityValid(player)) return;
    int category = itemCategory(slot->item);
    // One unit is taken only when the use had an effect.
    if (_itemUse(slot->item, player)) {
        noticePush(category == ItemCategory_food ? "Ate %s" : "Drank %s", item.name);
        playSound(category == ItemCategory_food ? "eat" : "drink");
        slotTakeOne(*slot);
        return;
    }
    // Why nothing happened.
    playSound("refuse");
    if (category == ItemCategory_food) {
        noticePush("Your health is full");
    } else {
        noticePush("%s is for crafting or trade", item.name);
    }
}

bool _inventoryDiscard(int s) {
    InventorySlot* slot = slotAt(s);
    if (!slot || slot->count == 0) return false;
    const Item* item = itemGet(slot->item);
    // A worn item must be taken off before it can be thrown away.
    if (slot->equipped != EquipSlot_none) {
        noticePush("Take %s off first", item ? item->name : "it");
        return false;
    }
    // The negative count makes the notice report a loss of the whole stack.
    if (item) noticeGain(item->name, -slot->count);
    slotEmpty(*slot);
    return true;
}

bool _itemUse(int item, EntityId e) {
    switch (itemCategory(item)) {
        case ItemCategory_food: {
            auto* actor = _componentGet<Actor>(e, cActor);
            if (!actor || actor->hp == actor->maxHp) return false;
            int hp = actor->hp + items.entries[item].value;
            // Health is capped at the maximum: hp 8, max 10, value 5 gives 13, stored as 10.
            actor->hp = hp < actor->maxHp ? hp : actor->maxHp;
            return true;
        }
        case ItemCategory_potion:
            // Drunk even when every effect slot is busy: it is used up for nothing.
            statusEffectAdd(e, items.entries[item].value);
            return true;
        default:
            return false;
    }
}

// Each empty slot pulls in the next filled slot after it, keeping order: A, empty, B, empty, C
// becomes A, B, C, empty, empty. The last slot has nothing after it, so the loop stops before it.
void _inventoryCompact() {
    for (int i = 0; i < kPlayerInventorySlots - 1; ++i) {
        InventorySlot& slot = playerInventory.slots[i];
        if (slot.count != 0) continue;
        for (int j = i + 1; j < kPlayerInventorySlots; ++j) {
            InventorySlot& later = playerInventory.slots[j];
            if (later.count > 0) {
                // The whole slot moves, equip kind included; the vacated slot keeps its item id
                // with count 0.
                slot = later;
                later.count = 0;
                break;
            }
        }
    }
}

}  // namespace vh
