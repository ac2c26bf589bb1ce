// The hero's inventory: 16 slots shown top to bottom on the inventory screen,
// and the purse of crowns. Game-wide, not a component; a new game resets it.
#pragma once

#include "entity/entity.h"

namespace vh {

constexpr int kPlayerInventorySlots = 16;
constexpr int kStartingCrowns = 20;

struct InventorySlot {
    int item;      // item index or -1; meaningless while count is 0
    int count;     // 0 = empty
    int equipped;  // EquipSlot the item is worn in, 0 when not worn
};

struct PlayerInventory {
    InventorySlot slots[kPlayerInventorySlots];
    int crowns;
};
extern PlayerInventory playerInventory;

// New game: "WoodSword" worn as weapon in slot 0, "Clothes" on the body in
// slot 1, the rest empty, 20 crowns.
void _inventoryReset();
// Gives n of the item; false (and nothing changes) when it does not fit,
// and when it is no item at all: a nameless thing never takes a slot.
// What is given shows as a notice ("+2 Herb").
bool _inventoryGive(int item, int n);
// Whether _inventoryGive(item, n) would take it, without giving anything.
bool _inventoryFits(int item, int n);
// Takes n of the item when the stack holds at least n (a weapon or armor only
// with n 1); otherwise nothing, and nothing for an n below 1.
void _inventoryRemove(int item, int n);
// First non-empty slot holding the item, or -1.
int _inventoryFindSlot(int item);
// The item worn in that EquipSlot, or -1.
int _inventoryEquippedItem(int slotKind);
// Wears slot s's item, taking off whatever was worn in the same place.
void _inventoryEquip(int s);
// Confirm on a row of the inventory screen: wear, take off, eat or drink;
// what happened, or why nothing could, shows as a notice.
void _inventoryActivate(int s);
// Throws slot s's whole stack away; a worn item must be taken off first.
// True when something was thrown away.
bool _inventoryDiscard(int s);
// Eats or drinks the item as entity e; true when it was used up.
bool _itemUse(int item, EntityId e);
// Moves the non-empty slots to the top, keeping their order.
void _inventoryCompact();

}  // namespace vh
