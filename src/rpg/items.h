// Items and item types: everything the hero can carry, wear, eat, drink,
// craft with or buy. Types come from itemtypes.ini and sort every item into
// one of six categories; items come from items.ini and are referred to
// everywhere by their index.
#pragma once

#include "data/registry.h"

namespace vh {

enum ItemCategory : int {
    ItemCategory_weapon,
    ItemCategory_armor,
    ItemCategory_food,
    ItemCategory_ingredient,
    ItemCategory_potion,
    ItemCategory_misc,
    ItemCategory_count
};
constexpr const char* kItemCategoryNames = "weapon;armor;food;ingredient;potion;misc";

// Where an item is worn; 0 means it is not worn.
enum EquipSlot : int { EquipSlot_none, EquipSlot_weapon, EquipSlot_head, EquipSlot_body, EquipSlot_accessory };
constexpr const char* kEquipSlotNames = "none;weapon;head;body;accessory";

struct ItemType {
    char name[kNameSize];
    int category;  // ItemCategory
};

constexpr int kItemDescSize = 128;

struct Item {
    char id[kNameSize];  // the section name: how data files and the console name it
    int type;            // item-type index or -1
    int icon;            // sprite index or -1
    int price;           // crowns, -1 when not for sale
    int value;           // weapon atk, armor def, food hp, potion status effect
    int equip;           // EquipSlot of an armor, 0 otherwise
    int lck;             // luck of an armor (accessories)
    char desc[kItemDescSize];
    char name[kNameSize];  // shown in every window
    int skill[3];          // a weapon's attacks for attack slots 1 to 3, or -1
};

// The section name is an item's key in its registry; "name" is for players.
inline char* registryKey(Item& item) { return item.id; }
inline const char* registryKey(const Item& item) { return item.id; }

constexpr int kStackLimit = 99;  // most of one item a slot holds

constexpr int kMaxItemTypes = 64;
constexpr int kMaxItems = 256;
extern Registry<ItemType, kMaxItemTypes> itemTypes;
extern Registry<Item, kMaxItems> items;

// itemtypes.ini; index 0 is always the built-in "unknown" (misc).
void loadItemTypes();
// items.ini; sprites, attacks, status effects and item types come first.
void loadItems();

// Index of the item with that id, or -1 warning "Cannot find item %s";
// nullptr gives -1 quietly.
int _itemFind(const char* id);
// Index or -1 warning "Cannot find item type %s".
int _itemTypeFind(const char* name);

// The item, or nullptr for an index outside the table.
const Item* itemGet(int item);
// The item's category, or -1 when the item or its type is not valid.
int itemCategory(int item);
// Everything stacks but weapons and armor; an item without a valid type stacks.
// An index outside the table does not.
bool itemStackable(int item);
int itemStackLimit(int item);  // 99 for stackable items, else 1
// EquipSlot the item is worn in: weapon for weapons, an armor's "equip", else none.
int itemEquipSlot(int item);

}  // namespace vh
