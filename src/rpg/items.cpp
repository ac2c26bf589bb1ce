#include "rpg/items.h"

#include <cstdio>

#include "data/parse.h"
#include "gfx/sprite.h"
#include "sim/combat.h"

namespace vh {

Registry<ItemType, kMaxItemTypes> itemTypes;
Registry<Item, kMaxItems> items;

namespace {

int typeCategory(int type) { return type >= 0 && type < itemTypes.count ? itemTypes.entries[type].category : -1; }

void readItemType(ItemType& t, const char* name) {
    t.category = parseEnum(iniGet(name, "category"), kItemCategoryNames, ItemCategory_misc);
}

void readItem(Item& item, const char* id) {
    auto get = [id](const char* key) { return iniGet(id, key); };
    textCopy(item.desc, get("desc") ? get("desc") : "No description.");
    textCopy(item.name, get("name") ? get("name") : id);
    item.type = _itemTypeFind(get("type"));
    item.icon = get("icon") ? _spriteFind(get("icon")) : -1;
    item.price = parseInt(get("price"), -1);
    item.value = 0;
    item.equip = EquipSlot_none;
    item.lck = 0;
    switch (typeCategory(item.type)) {
        case ItemCategory_weapon:
            item.value = parseInt(get("atk"), 5);
            for (int i = 0; i < 3; ++i) {
                char key[8];
                snprintf(key, sizeof key, "skill%d", i + 1);
                item.skill[i] = get(key) ? _attackFind(get(key)) : -1;
            }
            break;
        case ItemCategory_armor:
            item.value = parseInt(get("def"), 5);
            item.equip = parseEnum(get("equip"), kEquipSlotNames, EquipSlot_none);
            item.lck = parseInt(get("lck"), 0);
            break;
        case ItemCategory_food:
            item.value = parseInt(get("hp"), 5);
            break;
        case ItemCategory_potion:
            item.value = get("effect") ? _statusEffectFind(get("effect")) : -1;
            break;
        default:
            break;
    }
}

}  // namespace

void loadItemTypes() {
    // The built-in type comes first, so the file's types count from 1.
    itemTypes.count = 1;
    itemTypes.entries[0] = ItemType{};
    textCopy(itemTypes.entries[0].name, "unknown");
    itemTypes.entries[0].category = ItemCategory_misc;
    registryLoad("itemtypes.ini", itemTypes, "Max item types exceeded", readItemType);
}

void loadItems() { registryLoad("items.ini", items, "Max items exceeded", readItem); }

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
            return items.entries[item].equip;
        default:
            return EquipSlot_none;
    }
}

}  // namespace vh
