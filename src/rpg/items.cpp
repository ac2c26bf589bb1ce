/*
 * Loads item types and then items from their data files into two fixed registries, and answers
 * questions about an item by its index. Item types must be loaded first: each item's category is
 * looked up through its type while the item is read, and the category decides which keys are read
 * into its fields. Stacking and where an item is worn both follow from that category.
 */
#include "rpg/items.h"

#include <cstdio>

#include "data/keys.h"

namespace vh {

Registry<ItemType, kMaxItemTypes> itemTypes;
Registry<Item, kMaxItems> items;

namespace {

// Returns -1 for an index outside the table, such as -1 from a type name not found. The item then
// falls to the switch's default case, keeping value 0 and no equip slot.
int typeCategory(int type) { return type >= 0 && type < itemTypes.count ? itemTypes.entries[type].category : -1; }

void readItemType(ItemType& t, const char* name) { t.category = dataEnum(DataFile_itemtypes, name, "category"); }

// Attack, defence, luck and healing are held where no sum of them with a
// fighter's own numbers and the effects on him comes near the int limits.
void readItem(Item& item, const char* id) {
    constexpr int f = DataFile_items;
    dataText(f, id, "desc", item.desc);
    dataText(f, id, "name", item.name, id);
    item.type = dataName(f, id, "type");
    item.icon = dataName(f, id, "icon");
    item.price = dataInt(f, id, "price");
    // These are cleared first because each category sets only its own fields.
    item.value = 0;
    item.equip = EquipSlot_none;
    item.lck = 0;
    switch (typeCategory(item.type)) {
        case ItemCategory_weapon:
            item.value = dataInt(f, id, "atk");
            for (int i = 0; i < 3; ++i) {
                char key[8];
                // Builds the keys "skill1" to "skill3". Seven bytes with the terminator, so key[8]
                // holds them.
                snprintf(key, sizeof key, "skill%d", i + 1);
                item.skill[i] = dataName(f, id, key);
            }
            break;
        case ItemCategory_armor:
            item.value = dataInt(f, id, "def");
            item.equip = dataEnum(f, id, "equip");
            item.lck = dataInt(f, id, "lck");
            break;
        case ItemCategory_food:
            item.value = dataInt(f, id, "hp");
            break;
        case ItemCategory_potion:
            item.value = dataName(f, id, "effect");
            break;
        default:
            break;
    }
}

}  // namespace

void loadItemTypes() {
    dataReadingFile(DataFile_itemtypes);
    // The built-in type comes first, so the file's types count from 1.
    itemTypes.count = 1;
    itemTypes.entries[0] = ItemType{};
    textCopy(itemTypes.entries[0].name, "unknown");
    itemTypes.entries[0].category = ItemCategory_misc;
    registryLoad("itemtypes.ini", itemTypes, "Max item types exceeded", readItemType);
}

void loadItems() {
    dataReadingFile(DataFile_items);
    registryLoad("items.ini", items, "Max items exceeded", readItem);
}

int _itemFind(const char* id) { return registryFind(items.entries, items.count, id, "item"); }

int _itemTypeFind(const char* name) { return registryFind(itemTypes.entries, itemTypes.count, name, "item type"); }

const Item* itemGet(int item) { return item >= 0 && item < items.count ? &items.entries[item] : nullptr; }

int itemCategory(int item) {
    const Item* it = itemGet(item);
    return it ? typeCategory(it->type) : -1;
}

bool itemStackable(int item) {
    if (!itemGet(item)) return false;
    int category = itemCategory(item);
    return category != ItemCategory_weapon && category != ItemCategory_armor;
}

int itemStackLimit(int item) { return itemStackable(item) ? kStackLimit : 1; }

int itemEquipSlot(int item) {
    switch (itemCategory(item)) {
        case ItemCategory_weapon:
            return EquipSlot_weapon;
        case ItemCategory_armor:
            // Reaching this case means itemCategory found the item, so the index is inside the
            // table.
            return items.entries[item].equip;
        default:
            return EquipSlot_none;
    }
}

}  // namespace vh
