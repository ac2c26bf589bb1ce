/*
 * Tests item data loading, the player inventory and loot tables. ItemTest writes attacks, status
 * effects, item types and items into a temporary folder and loads them in that order, because
 * items name attacks, effects and types while they load. InventoryTest adds a hero at 10 of 10 HP
 * and a fresh inventory. LootTest adds the item_drop prefab and resets the random sequence. Slot
 * checks go through slots(), which turns the global playerInventory into comparable names, counts
 * and worn marks. Loot checks read the Collectible entities that rolls spawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "sim/combat.h"
#include "sim/world_step.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// A small item tree: two weapons, armour for every place, food, a potion
// and a stackable material.
constexpr const char* kTypes =
    "[Sword]\ncategory = weapon\n"
    "[Armor]\ncategory = armor\n"
    "[Food]\ncategory = food\n"
    "[Potion]\ncategory = potion\n"
    "[Stuff]\ncategory = ingredient\n";
// Only WoodSword has atk and a skill. Berry heals 5, Tonic applies might (+3 atk), and Gel, an
// ingredient, has no use. Cap and Charm fill the head and accessory places.
constexpr const char* kItems =
    "[WoodSword]\ntype = Sword\natk = 2\nskill1 = spin\n"
    "[Clothes]\ntype = Armor\ndef = 1\nequip = body\n"
    "[IronSword]\ntype = Sword\n"
    "[Cap]\ntype = Armor\ndef = 2\nequip = head\n"
    "[Charm]\ntype = Armor\nequip = accessory\nlck = 2\n"
    "[Berry]\ntype = Food\nhp = 5\n"
    "[Tonic]\ntype = Potion\neffect = might\n"
    "[Gel]\ntype = Stuff\n";

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Data and entities are global, so both are cleared before and after every test.
        dataForget();
        entityStoreStartup();
        _entityResetAll();
    }
    void TearDown() override {
        _entityResetAll();
        dataForget();
    }
    // Loads the tree's attacks, status effects, item types and items.
    void load(const std::string& types, const std::string& itemText) {
        dir.write("assets/attacks.ini", "[spin]\n");
        // The might effect raises atk by 3, which the potion test counts on. The skill names in
        // items resolve against attacks.ini, and that lookup logs the Cannot find attack warning
        // below.
        dir.write("assets/statusfx.ini", "[might]\nstat = atk\nchange = 3\n");
        dir.write("assets/itemtypes.ini", types);
        dir.write("assets/items.ini", itemText);
        InDirectory in(dir.path());
        loadAttacks();
        loadStatusEffects();
        loadItemTypes();
        loadItems();
    }
    TempDir dir;
};

TEST_F(ItemTest, KeysDefaultsAndWarnings) {
    LogCapture log;
    // Odd's category gizmo is unknown and falls back to misc with a warning. Junk names an item
    // type that does not exist and a price that is not a whole number.
    load("[Blade]\ncategory = weapon\n[Mail]\ncategory = armor\n[Odd]\ncategory = gizmo\n",
         "[Bare]\n"
         "[Blade1]\ntype = Blade\nskill2 = spin\nskill3 = nothing\n"
         "[Mail1]\ntype = Mail\n"
         "[Ring]\nname = Lucky Ring\ndesc = Shiny.\ntype = Mail\nequip = accessory\nlck = 2\nprice = 30\n"
         "[Junk]\ntype = Gadget\nprice = 12abc\natk = 9\n");
    // Entry 0 is the built-in unknown type, so the three file types follow at entries 1 to 3.
    ASSERT_EQ(itemTypes.count, 4);
    EXPECT_STREQ(itemTypes.entries[0].name, "unknown");
    EXPECT_EQ(itemTypes.entries[0].category, ItemCategory_misc);
    EXPECT_EQ(itemTypes.entries[3].category, ItemCategory_misc);
    ASSERT_EQ(items.count, 5);

    // An item with no keys takes its section name, a default description, type -1 and price -1.
    // With no category it stacks and has no place to be worn.
    const Item& bare = items.entries[0];
    EXPECT_STREQ(bare.name, "Bare");
    EXPECT_STREQ(bare.desc, "No description.");
    EXPECT_EQ(bare.type, -1);
    EXPECT_EQ(bare.price, -1);
    EXPECT_TRUE(itemStackable(0));
    EXPECT_EQ(itemEquipSlot(0), EquipSlot_none);

    // skill2 resolves to attack 0 (spin), skill3 names no attack and stays -1 with a warning, and
    // the absent skill1 is -1. Weapon and armour items without a value get 5, and weapons stack
    // one high.
    const Item& blade = items.entries[1];
    EXPECT_EQ(blade.value, 5);
    EXPECT_EQ(blade.skill[0], -1);
    EXPECT_EQ(blade.skill[1], 0);
    EXPECT_EQ(blade.skill[2], -1);
    EXPECT_FALSE(itemStackable(1));
    EXPECT_EQ(itemStackLimit(1), 1);
    EXPECT_EQ(itemEquipSlot(1), EquipSlot_weapon);

    EXPECT_EQ(items.entries[2].value, 5);
    EXPECT_EQ(itemEquipSlot(2), EquipSlot_none);  // armour without "equip" is not worn

    const Item& ring = items.entries[3];
    EXPECT_STREQ(ring.name, "Lucky Ring");
    EXPECT_STREQ(ring.desc, "Shiny.");
    EXPECT_EQ(ring.price, 30);
    EXPECT_EQ(ring.lck, 2);
    EXPECT_EQ(itemEquipSlot(3), EquipSlot_accessory);

    const Item& junk = items.entries[4];
    // Junk keeps type -1, so its atk key is ignored and its value stays 0; the bad price becomes
    // -1.
    EXPECT_EQ(junk.type, -1);
    EXPECT_EQ(junk.price, -1);
    EXPECT_EQ(junk.value, 0);  // no category, no category keys

    // Warnings come in reading order: gizmo from the type file first, then each item's problems in
    // the order its keys appear.
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"unknown enum value gizmo, expected weapon;armor;food;ingredient;potion;misc",
                                        "Cannot find attack nothing", "Cannot find item type Gadget",
                                        "invalid integer '12abc'"}));
    log.clear();
    // Lookup is by section name and is case-sensitive: ring misses with a warning, while a null
    // name returns -1 without one.
    EXPECT_EQ(_itemFind("Ring"), 3);
    EXPECT_EQ(_itemFind(nullptr), -1);
    EXPECT_EQ(_itemFind("ring"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find item ring"});
    // An index past the list or below zero gives null or false.
    EXPECT_EQ(itemGet(5), nullptr);
    EXPECT_FALSE(itemStackable(-1));
}

TEST_F(ItemTest, AnEmptyTypeFileStillHasTheBuiltInTypeAndAFullOneStops) {
    load("", "");
    EXPECT_EQ(itemTypes.count, 1);
    std::string many;
    // The built-in type takes entry 0, so section t<i> lands at entry i+1. t62 in the last entry
    // means the table is full after t62, and t63 and t64 are both refused under a single warning.
    for (int i = 0; i < kMaxItemTypes + 1; ++i) many += "[t" + std::to_string(i) + "]\n";
    // dataForget clears the first load so the second starts from an empty table.
    dataForget();
    LogCapture log;
    load(many, "");
    EXPECT_EQ(itemTypes.count, kMaxItemTypes);
    EXPECT_STREQ(itemTypes.entries[kMaxItemTypes - 1].name, "t62");
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Max item types exceeded"});
}

// ---------------------------------------------------------------- inventory

class InventoryTest : public ItemTest {
public:
    void SetUp() override {
        // The reset puts WoodSword and Clothes in slots 0 and 1 and wears them. The hero starts at
        // 10 of 10 HP with atk 2.
        ItemTest::SetUp();
        load(kTypes, kItems);
        _inventoryReset();
        hero = _entityCreate();
        _componentAdd(hero, cPlayer);
        auto* a = _componentAdd<Actor>(hero, cActor);
        a->maxHp = 10;
        a->hp = 10;
        a->atk = 2;
    }
    static int id(const char* name) { return _itemFind(name); }
    EntityId hero = 0;
};

struct SlotView {
    std::string item;  // "" for an empty slot
    int count;
    // The EquipSlot the item is worn in, or 0 when it is not worn.
    int equipped;
    bool operator==(const SlotView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SlotView& s) {
    return os << "{" << (s.item.empty() ? "-" : s.item) << " x" << s.count << " worn " << s.equipped << "}";
}

// The first n slots as names, counts and worn marks.
std::vector<SlotView> slots(int n) {
    std::vector<SlotView> out;
    for (int s = 0; s < n; ++s) {
        const InventorySlot& slot = playerInventory.slots[s];
        const Item* it = itemGet(slot.item);
        // An empty slot shows as an empty name, whatever item index it still holds. A counted slot
        // whose item cannot be found shows ?.
        out.push_back({slot.count ? (it ? it->id : "?") : "", slot.count, slot.equipped});
    }
    return out;
}

TEST_F(InventoryTest, OperationsKeepTheSlotRules) {
    struct Case {
        const char* what;
        std::function<void(InventoryTest&)> act;
        std::vector<SlotView> first;  // the first slots afterwards
        int hp = 10;
    };
    // Each gift checks the result of _inventoryGive. A refused gift adds nothing, as the stack
    // cases below show.
    auto give = [](const char* name, int n, bool expect) {
        return [=](InventoryTest&) { EXPECT_EQ(_inventoryGive(_itemFind(name), n), expect) << name << " x" << n; };
    };
    // After the first case the worn marks are written as numbers: 1 is the weapon place and 3 the
    // body. The armour case shows 2 for Cap's head and 4 for Charm's accessory.
    const Case cases[] = {
        {"a new game", [](InventoryTest&) {},
         {{"WoodSword", 1, EquipSlot_weapon}, {"Clothes", 1, EquipSlot_body}, {"", 0, 0}}},
        {"a second sword takes a slot of its own",
         [&](InventoryTest& t) {
             give("IronSword", 1, true)(t);
             // A sword stacks one high, so a gift of two is refused outright and slot 3 stays
             // empty.
             give("IronSword", 2, false)(t);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"IronSword", 1, 0}, {"", 0, 0}}},
        {"a stack of 98 refuses 3 more whole",
         [&](InventoryTest& t) {
             give("Berry", 98, true)(t);
             // Stacks hold 99: 98 plus 3 would overflow and is refused whole, 98 plus 1 fills the
             // stack, and a gift of 100 is refused as well.
             give("Berry", 3, false)(t);
             give("Berry", 1, true)(t);
             give("Berry", 100, false)(t);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Berry", 99, 0}}},
        {"an emptied stack is refilled in its own slot",
         [&](InventoryTest& t) {
             give("Gel", 1, true)(t);
             give("Berry", 2, true)(t);
             // Removing the only Gel empties slot 2, which is then the first free slot. The later
             // five Gel land there, while Berry grows in its own slot 3.
             _inventoryRemove(t.id("Gel"), 1);
             give("Berry", 1, true)(t);
             give("Gel", 5, true)(t);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Gel", 5, 0}, {"Berry", 3, 0}}},
        {"removing more than the stack holds leaves it",
         [&](InventoryTest& t) {
             give("Berry", 2, true)(t);
             // Asking for more than a slot holds removes nothing: two Berries stay, and the single
             // worn sword stays worn.
             _inventoryRemove(t.id("Berry"), 3);
             _inventoryRemove(t.id("WoodSword"), 2);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Berry", 2, 0}}},
        {"a count below one gives nothing",
         [&](InventoryTest& t) {
             give("Berry", 4, true)(t);
             give("Berry", -3, false)(t);
             give("Gel", 0, false)(t);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Berry", 4, 0}, {"", 0, 0}}},
        {"activating the worn sword takes it off, again puts it on",
         [](InventoryTest&) {
             // The first activation leaves no weapon worn, and the second wears the sword again,
             // so the slots end as they began.
             _inventoryActivate(0);
             EXPECT_EQ(_inventoryEquippedItem(EquipSlot_weapon), -1);
             _inventoryActivate(0);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}}},
        {"a second weapon put on takes the first off",
         [&](InventoryTest& t) {
             give("IronSword", 1, true)(t);
             // Wearing IronSword from slot 2 clears WoodSword's mark, since one place holds one
             // item.
             _inventoryActivate(2);
             EXPECT_EQ(_inventoryEquippedItem(EquipSlot_weapon), t.id("IronSword"));
         },
         {{"WoodSword", 1, 0}, {"Clothes", 1, 3}, {"IronSword", 1, 1}}},
        {"armour goes to its own place",
         [&](InventoryTest& t) {
             give("Cap", 1, true)(t);
             give("Charm", 1, true)(t);
             _inventoryActivate(2);
             _inventoryActivate(3);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Cap", 1, 2}, {"Charm", 1, 4}}},
        {"food at full health stays",
         [&](InventoryTest& t) {
             give("Berry", 2, true)(t);
             // At full HP the Berry is not eaten, and both stay.
             _inventoryActivate(2);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Berry", 2, 0}}},
        {"food at 3 of 10 heals 5 and is eaten",
         [&](InventoryTest& t) {
             give("Berry", 1, true)(t);
             _componentGet<Actor>(t.hero, cActor)->hp = 3;
             // 3 + 5 gives 8 of 10, and eating the last Berry empties its slot.
             _inventoryActivate(2);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"", 0, 0}},
         8},
        {"food heals up to the maximum only",
         [&](InventoryTest& t) {
             give("Berry", 3, true)(t);
             _componentGet<Actor>(t.hero, cActor)->hp = 9;
             // 9 + 5 is capped at maxHp 10, and only one of the three Berries is eaten.
             _inventoryActivate(2);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Berry", 2, 0}}},
        {"materials have no use; empty and outside slots do nothing",
         [&](InventoryTest& t) {
             give("Gel", 2, true)(t);
             _inventoryActivate(2);
             // Slot 5 is empty, and -1 and 16 lie outside the slots; none of these calls changes
             // anything.
             _inventoryActivate(5);
             _inventoryActivate(-1);
             _inventoryActivate(16);
         },
         {{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Gel", 2, 0}, {"", 0, 0}}},
        {"opening the inventory packs the slots to the top",
         [&](InventoryTest& t) {
             give("Berry", 1, true)(t);
             give("Gel", 1, true)(t);
             give("Cap", 1, true)(t);
             // Clothes leaves slot 1 and Berry leaves slot 2. Compacting then moves Gel and Cap up
             // to slots 1 and 2 and leaves the rest empty.
             _inventoryRemove(t.id("Clothes"), 1);
             _inventoryRemove(t.id("Berry"), 1);
             _inventoryCompact();
         },
         {{"WoodSword", 1, 1}, {"Gel", 1, 0}, {"Cap", 1, 0}, {"", 0, 0}, {"", 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts from a fresh inventory and full health, so no case depends on
        // another.
        _inventoryReset();
        _componentGet<Actor>(hero, cActor)->hp = 10;
        c.act(*this);
        EXPECT_EQ(slots(static_cast<int>(c.first.size())), c.first);
        EXPECT_EQ(_componentGet<Actor>(hero, cActor)->hp, c.hp);
    }
    // No operation above spends or earns crowns.
    EXPECT_EQ(playerInventory.crowns, kStartingCrowns);
}

TEST_F(InventoryTest, AFullInventoryRefusesNewSlotsButStacksGrow) {
    ASSERT_TRUE(_inventoryGive(id("Berry"), 1));
    // The reset fills slots 0 and 1 and Berry takes slot 2, so swords fill slot 3 to the last.
    // After that, gifts needing a new slot are refused, but the Berry stack still grows.
    for (int s = 3; s < kPlayerInventorySlots; ++s) ASSERT_TRUE(_inventoryGive(id("IronSword"), 1));
    EXPECT_FALSE(_inventoryGive(id("IronSword"), 1));
    EXPECT_FALSE(_inventoryGive(id("Gel"), 1));
    EXPECT_TRUE(_inventoryGive(id("Berry"), 1));
}

TEST_F(InventoryTest, PotionsAreDrunkEvenWhenEveryEffectSlotIsBusy) {
    ASSERT_TRUE(_inventoryGive(id("Tonic"), 6));
    // All five activations drink a Tonic (6 down to 1), but only four effects apply, so the fifth
    // potion is used up with no gain.
    for (int i = 0; i < 5; ++i) _inventoryActivate(2);
    EXPECT_EQ(playerInventory.slots[2].count, 1);
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 2 + 2 + 4 * 3);  // base, sword, four tonics
    // Without a hero there is nobody to drink it.
    _entityDestroy(hero);
    _inventoryActivate(2);
    EXPECT_EQ(playerInventory.slots[2].count, 1);
}

TEST_F(InventoryTest, MissingStartingItemsLeaveTheirSlotsMarked) {
    dataForget();
    LogCapture log;
    // With item data forgotten, the reset cannot find its starting items. Slot 0 still carries the
    // weapon mark, yet the weapon place reports no item.
    _inventoryReset();
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find item WoodSword", "Cannot find item Clothes"}));
    EXPECT_EQ(playerInventory.slots[0].item, -1);
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_weapon);
    EXPECT_EQ(_inventoryEquippedItem(EquipSlot_weapon), -1);
}

// ---------------------------------------------------------------- loot tables

class LootTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        load(kTypes, kItems);
        // Rolls spawn item_drop entities, which carry the Collectible that drops() reads.
        dir.write("assets/prefabs.ini", "[item_drop]\ncollectible = yes\nsolid = no\n");
        InDirectory in(dir.path());
        prefabsLoad();
        // randReset restarts rand(), so the rolls below can be traced number by number.
        randReset();
    }
    void loadTables(const std::string& text) {
        dir.write("assets/loottables.ini", text);
        InDirectory in(dir.path());
        loadLootTables();
    }
    // The items lying on the ground, in spawn order.
    static std::vector<std::string> drops() {
        std::vector<std::string> out;
        Collectible* c;
        _queryColumn(cCollectible, &c);
        _queryBegin();
        while (_queryNext()) out.push_back(itemGet(c->item) ? itemGet(c->item)->id : "?");
        _queryEnd();
        return out;
    }
};

TEST_F(LootTest, TablesFillMissingChancesAndQuantities) {
    LogCapture log;
    // plain gives no chance or quantity, and short gives too few chances and too many quantities.
    // odd names an unknown item and malformed numbers.
    loadTables("[plain]\nitems = Berry, Gel\n"
               "[short]\nitems = Berry, Gel, Cap\nchance = 10, 20\nquantity = 2, 3, 4, 5\n"
               "[odd]\nitems = Ghost, Berry\nchance = 50x, x\nquantity = -2\n");
    ASSERT_EQ(lootTables.count, 3);
    const LootTable& plain = lootTables.entries[0];
    EXPECT_EQ(plain.count, 2);
    // Missing chances default to 100 and missing quantities to 1.
    EXPECT_EQ(std::vector<int>(plain.chance, plain.chance + 2), (std::vector<int>{100, 100}));
    EXPECT_EQ(std::vector<int>(plain.quantity, plain.quantity + 2), (std::vector<int>{1, 1}));
    const LootTable& shortOne = lootTables.entries[1];
    EXPECT_EQ(std::vector<int>(shortOne.chance, shortOne.chance + 3), (std::vector<int>{10, 20, 100}));
    // The fourth quantity has no item to match, so it is dropped with a warning.
    EXPECT_EQ(std::vector<int>(shortOne.quantity, shortOne.quantity + 3), (std::vector<int>{2, 3, 4}));
    const LootTable& odd = lootTables.entries[2];
    EXPECT_EQ(odd.count, 2);
    EXPECT_EQ(odd.items[0], -1);  // kept, drops nothing
    // A chance is read from its leading digits, so 50x is 50 and x is 0, with no warning, unlike
    // the item price 12abc. Ghost stays as entry -1, and the negative quantity is kept as written.
    EXPECT_EQ(std::vector<int>(odd.chance, odd.chance + 2), (std::vector<int>{50, 0}));
    EXPECT_EQ(odd.quantity[0], -2);
    EXPECT_EQ(odd.quantity[1], 1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{
                                  "Chance count doesnt match amount of items in short",
                                  "Quantity count doesnt match amount of items in short", "Cannot find item Ghost",
                                  "Quantity count doesnt match amount of items in odd"}));
    log.clear();
    // A miss returns -1 and logs the table name.
    EXPECT_EQ(_lootTableFind("odd"), 2);
    EXPECT_EQ(_lootTableFind("even"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find loot table even"});
}

TEST_F(LootTest, RollsDrawOneNumberPerEntry) {
    // rand() from the start: 41, 18467, 6334, 26500, 19169, 15724, ...; modulo 100:
    // 41, 67, 34, 0, 69, 24.
    loadTables("[mixed]\nitems = Berry, Gel, Ghost, Cap, Tonic\nchance = 42, 67, 100, 1, 0\nquantity = 1, 5, 2, 1, 3\n"
               "[plain]\nitems = Tonic\nquantity = 3\n");
    // An entry drops when its number is below its chance. 41 < 42 drops Berry, and 67 is not below
    // 67. Ghost draws 34 but has no item. 0 < 1 drops Cap, and 69 is not below 0. Every entry
    // draws one number, even one that cannot drop.
    _lootRoll(0, 100, 200);
    EXPECT_EQ(drops(), (std::vector<std::string>{"Berry", "Cap"}));
    // The next roll starts at the sixth number.
    _entityResetAll();
    // The single entry draws one number (24) and spawns its quantity of 3 Tonics, so the next
    // rand() call returns the seventh number.
    _lootRoll(1, 0, 0);
    EXPECT_EQ(drops(), (std::vector<std::string>{"Tonic", "Tonic", "Tonic"}));
    EXPECT_EQ(rand(), 11478);
    // The check below relies on neither out-of-range index calling rand() between the two checks.
    _lootRoll(-1, 0, 0);
    _lootRoll(2, 0, 0);
    EXPECT_EQ(rand(), 29358);  // tables outside the list draw nothing
}

}  // namespace
}  // namespace vh
