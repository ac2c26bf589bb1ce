/*
 * Tests crafting, shop buying and chest taking, both through their direct calls and through
 * simulated input frames fed to the game UI update. SetUp writes item types, items and recipes
 * into a temporary directory and loads them, then resets the inventory, input, UI and shop so
 * every test starts from the same state. The tests show that the hero starts with an equipped
 * WoodSword in slot 0, equipped Clothes in slot 1 and 20 crowns. Results are compared as SlotView
 * lists built from the hero's inventory, the open window's rows or a chest's inventory component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/trade.h"
#include "world/region.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::StdoutCapture;
using test::TempDir;

// The hero's starting gear, the shop's wares (Potato at 5 crowns, the
// helmet for free) and a few crafting materials.
constexpr const char* kTypes =
    "[Sword]\ncategory = weapon\n"
    "[Armor]\ncategory = armor\n"
    "[Food]\ncategory = food\n"
    "[Potion]\ncategory = potion\n"
    "[Stuff]\ncategory = ingredient\n";
constexpr const char* kItems =
    "[WoodSword]\ntype = Sword\n"
    "[Clothes]\ntype = Armor\nequip = body\n"
    "[IronSword]\ntype = Sword\n"
    "[Potato]\ntype = Food\nprice = 5\n"
    "[Bread]\ntype = Food\nprice = 4\n"
    "[Log]\ntype = Stuff\nprice = 3\n"
    "[Berry]\ntype = Food\nprice = 1\n"
    "[PotionAtkUp]\ntype = Potion\nprice = 12\n"
    "[PotionDefUp]\ntype = Potion\nprice = 12\n"
    "[Board]\ntype = Stuff\n"
    "[Ore]\ntype = Stuff\n"
    "[Gel]\ntype = Stuff\n"
    "[Crystal]\ntype = Stuff\n"
    "[IronHelmet]\ntype = Armor\nequip = head\nprice = 0\n"
    "[ChainmailArmor]\ntype = Armor\nequip = body\nprice = 40\n";
// Only board and stew are unlocked, which is why the crafting window lists two recipes. A quantity
// line applies to every input, upgrade names an item that the output replaces in place, and
// outputQty scales what one craft yields.
constexpr const char* kRecipes =
    "[board]\ninputs = Log\nquantity = 3\noutput = Board\noutputQty = 2\nunlock = yes\n"
    "[stew]\ninputs = Potato, Berry\noutput = Bread\nunlock = yes\n"
    "[sharpen]\ninputs = Ore\nquantity = 2\nupgrade = WoodSword\noutput = IronSword\n"
    "[temper]\ninputs = Ore\nupgrade = Gel\noutput = Crystal\n"
    "[carve]\ninputs = Log\noutput = IronSword\n";

// One frame of input through the game screen: actions pressed this frame
// and actions let go of.
void frame(std::initializer_list<Action> pressed, std::initializer_list<Action> released = {}) {
    // Both arrays are cleared first, so nothing held in an earlier frame carries over and every
    // call is a fresh edge.
    for (int a = 0; a < Action_count; ++a) inputState.previous[a] = inputState.current[a] = false;
    for (Action a : pressed) inputState.current[a] = true;
    // A released action is true last frame and false now, so it registers as a release on this
    // frame.
    for (Action a : released) inputState.previous[a] = true;
    _gameUiUpdate();
}
// Confirm is sent as a release, which the screen evidently acts on, since each call below crafts,
// buys or takes once.
void confirm() { frame({}, {Action_confirm}); }

struct SlotView {
    std::string item;  // "" for an empty slot
    int count;
    int equipped = 0;
    bool operator==(const SlotView&) const = default;
};

// Gives gtest a readable form for failed comparisons, with "-" for an empty slot.
std::ostream& operator<<(std::ostream& os, const SlotView& s) {
    return os << "{" << (s.item.empty() ? "-" : s.item) << " x" << s.count << " worn " << s.equipped << "}";
}

// An index that itemGet does not resolve shows as "?" instead of crashing the comparison.
std::string nameOf(int item) {
    const Item* it = itemGet(item);
    return it ? it->id : "?";
}

// The first n slots of the hero's inventory.
std::vector<SlotView> slots(int n) {
    std::vector<SlotView> out;
    for (int s = 0; s < n; ++s) {
        const InventorySlot& slot = playerInventory.slots[s];
        // A slot counts as empty when its count is 0, whatever item index it still holds.
        out.push_back({slot.count ? nameOf(slot.item) : "", slot.count, slot.equipped});
    }
    return out;
}

// The rows of the open chest or shop window, and a chest's own inventory.
std::vector<SlotView> rows() {
    std::vector<SlotView> out;
    for (int i = 0; i < gameUi.listCount; ++i) out.push_back({nameOf(gameUi.listItem[i]), gameUi.listQty[i]});
    return out;
}
std::vector<SlotView> chestSlots(const Inventory& inv) {
    std::vector<SlotView> out;
    for (int s = 0; s < kInventorySlots; ++s) {
        // Chests mark an empty slot with item -1, unlike the hero's slots, which use a count of 0.
        out.push_back({inv.items[s] == -1 ? "" : nameOf(inv.items[s]), inv.qty[s]});
    }
    return out;
}

class TradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded data, entities and quests are cleared before the files are loaded, so each test
        // reads only the data written below.
        dataForget();
        entityStoreStartup();
        _entityResetAll();
        quests.count = 0;
        questObjectives.count = 0;
        dir.write("assets/itemtypes.ini", kTypes);
        dir.write("assets/items.ini", kItems);
        dir.write("assets/recipes.ini", kRecipes);
        {
            LogCapture log;
            InDirectory in(dir.path());
            loadItemTypes();
            loadItems();
            loadRecipes();
            // The log is checked inside its scope, so a malformed ini fails SetUp before any test
            // uses the data.
            EXPECT_EQ(log.problems(), std::vector<std::string>{});
        }
        _inventoryReset();
        inputState = InputState{};
        gameUi = GameUi{};
        // The UI is entered after the inventory reset, and the shop is reset last, which restores
        // full stock for each test.
        gameUiEnter();
        _shopReset();
    }
    void TearDown() override {
        _entityResetAll();
        dataForget();
        quests.count = 0;
        questObjectives.count = 0;
        inputState = InputState{};
        gameUi = GameUi{};
    }
    static int id(const char* name) { return _itemFind(name); }
    static int recipe(const char* name) { return _recipeFind(name); }
    // Gives n of the item, which must fit.
    static void give(const char* name, int n) { ASSERT_TRUE(_inventoryGive(id(name), n)) << name << " x" << n; }
    // Fills every free slot with helmets, which never stack.
    static void fillUp() {
        // Each call takes the first free slot, and the loop ends when the give fails, so every
        // slot is then occupied.
        while (_inventoryGive(id("IronHelmet"), 1)) {
        }
    }
    TempDir dir;
};

// ---------------------------------------------------------------- crafting

TEST_F(TradeTest, RecipesTakeTheirInputsAndNeedRoomForTheOutput) {
    const SlotView sword{"WoodSword", 1, EquipSlot_weapon};
    const SlotView clothes{"Clothes", 1, EquipSlot_body};
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* recipe;
        bool can;
        std::vector<SlotView> first;  // the first slots after crafting (unchanged when it cannot)
    };
    const Case cases[] = {
        {"one log short", [] { give("Log", 2); }, "board", false, {sword, clothes, {"Log", 2}, {"", 0}}},
        {"exactly three logs: their emptied slot takes the boards",
         [] { give("Log", 3); },
         "board",
         true,
         {sword, clothes, {"Board", 2}, {"", 0}}},
        {"two inputs without quantities take one each",
         [] {
             give("Potato", 2);
             give("Berry", 1);
         },
         "stew",
         true,
         {sword, clothes, {"Potato", 1}, {"Bread", 1}, {"", 0}}},
        {"one of two inputs missing",
         [] { give("Potato", 2); },
         "stew",
         false,
         {sword, clothes, {"Potato", 2}, {"", 0}}},
        {"the worn sword held alone is improved where it lies, still worn",
         [] { give("Ore", 2); },
         "sharpen",
         true,
         {{"IronSword", 1, EquipSlot_weapon}, clothes, {"", 0}, {"", 0}}},
        {"no sword to improve",
         [] {
             // Removing the sword frees slot 0, and the ore then lands there as the first free
             // slot.
             _inventoryRemove(id("WoodSword"), 1);
             give("Ore", 2);
         },
         "sharpen",
         false,
         {{"Ore", 2}, clothes, {"", 0}}},
        {"an upgrade item held three times gives up one and the output goes elsewhere",
         [] {
             // The ore goes into slot 3, and using it up frees that slot for the crystal, while
             // the Gel stack only drops by one.
             give("Gel", 3);
             give("Ore", 1);
         },
         "temper",
         true,
         {sword, clothes, {"Gel", 2}, {"Crystal", 1}, {"", 0}}},
        {"a full inventory keeps the inputs when the output has no room",
         [] {
             // Carving uses one of five logs, so the log slot stays occupied and no slot opens for
             // the sword.
             give("Log", 5);
             fillUp();
         },
         "carve",
         false,
         {sword, clothes, {"Log", 5}, {"IronHelmet", 1}}},
        {"a full inventory whose last log frees the slot for the output",
         [] {
             // The single log's slot is the only one that empties, and it is exactly where the
             // sword goes.
             give("Log", 1);
             fillUp();
         },
         "carve",
         true,
         {sword, clothes, {"IronSword", 1}, {"IronHelmet", 1}}},
        {"a stack that would pass 99 has no room",
         [] {
             // Empty slots remain, but the two new boards must join the 98 already held, and 100
             // passes the 99 cap, so the craft is refused.
             give("Board", 98);
             give("Log", 3);
         },
         "board",
         false,
         {sword, clothes, {"Board", 98}, {"Log", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _inventoryReset();
        c.setup();
        std::vector<SlotView> before = slots(kPlayerInventorySlots);
        int r = recipe(c.recipe);
        // _craftCan is checked against the full inventory before any crafting.
        EXPECT_EQ(_craftCan(r), c.can);
        // Checking never changes the inventory.
        EXPECT_EQ(slots(kPlayerInventorySlots), before);
        // _craftDo is called even when the craft cannot happen, to show that it then leaves the
        // listed slots unchanged.
        _craftDo(r);
        EXPECT_EQ(slots(static_cast<int>(c.first.size())), c.first);
    }
    // Indices below 0 or at recipes.count are out of range and must be refused.
    EXPECT_FALSE(_craftCan(-1));
    EXPECT_FALSE(_craftCan(recipes.count));
}

TEST_F(TradeTest, TheCraftingWindowCraftsWhileTheInputsLastAndTellsTheQuests) {
    int board = recipe("board");
    questObjectives.count = 1;
    // A craft objective for the board recipe that needs 3 crafts, attached as the only objective
    // of one active quest.
    questObjectives.entries[0] = QuestObjective{"boards", ObjectiveKind_craft, board, 3, "", ""};
    quests.count = 1;
    quests.entries[0] = Quest{};
    quests.entries[0].objs[0] = 0;
    quests.entries[0].objCount = 1;
    quests.entries[0].active = true;

    give("Log", 7);
    _craftOpen(0);
    ASSERT_EQ(gameUi.recipeCount, 2);  // board and stew
    // Each confirm crafts board once: logs go 7 to 4 to 1, boards go 2 to 4 in one stack, and
    // progress goes to 2.
    confirm();
    confirm();
    EXPECT_EQ(slots(4), (std::vector<SlotView>{{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Log", 1}, {"Board", 4}}));
    EXPECT_EQ(quests.entries[0].progress, 2);
    // Out of logs: the third confirm neither crafts nor counts.
    confirm();
    EXPECT_EQ(slots(4), (std::vector<SlotView>{{"WoodSword", 1, 1}, {"Clothes", 1, 3}, {"Log", 1}, {"Board", 4}}));
    EXPECT_EQ(quests.entries[0].progress, 2);
    EXPECT_FALSE(quests.entries[0].completed);
    EXPECT_EQ(gameUi.state, GameState_craft);

    // The cursor stays on the list; stew needs a berry the hero lacks.
    frame({Action_down});
    // With only two recipes the second press stays on the last row, and the two up presses later
    // stop at row 0 the same way.
    frame({Action_down});
    EXPECT_EQ(gameUi.cursor, 1);
    give("Potato", 1);
    confirm();
    EXPECT_EQ(_inventoryFindSlot(id("Bread")), -1);
    give("Berry", 1);
    confirm();
    EXPECT_NE(_inventoryFindSlot(id("Bread")), -1);
    EXPECT_EQ(quests.entries[0].progress, 2);  // another recipe's craft
    frame({Action_up});
    frame({Action_up});
    EXPECT_EQ(gameUi.cursor, 0);
    // Releasing the inventory action leaves the crafting window and returns to play.
    frame({}, {Action_inventory});
    EXPECT_EQ(gameUi.state, GameState_play);
}

// ---------------------------------------------------------------- shop

TEST_F(TradeTest, TheShopListsItsStockAndWarnsOfMissingWares) {
    _shopOpen();
    EXPECT_EQ(gameUi.state, GameState_shop);
    EXPECT_EQ(gameUi.cursor, 0);
    EXPECT_EQ(rows(), (std::vector<SlotView>{{"Potato", 20},
                                             {"Bread", 10},
                                             {"Log", 15},
                                             {"Berry", 20},
                                             {"PotionAtkUp", 2},
                                             {"PotionDefUp", 2},
                                             {"IronHelmet", 1},
                                             {"ChainmailArmor", 1}}));
    frame({}, {Action_back});
    EXPECT_EQ(gameUi.state, GameState_play);

    // Dropping the last item definition makes its shop row fail the lookup when the shop opens.
    items.count -= 1;  // ChainmailArmor is defined last
    LogCapture log;
    _shopOpen();
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find item ChainmailArmor"});
    // The missing ware keeps its row and stock but has item -1.
    EXPECT_EQ(gameUi.listItem[7], -1);
    EXPECT_EQ(gameUi.listQty[7], 1);
}

TEST_F(TradeTest, BuyingNeedsCrownsStockAndRoom) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int row;
        int buys;
        int crowns;      // left afterwards
        int stock;       // the row's stock afterwards
        SlotView bought;  // the hero's slot 2 afterwards
    };
    const Case cases[] = {
        {"20 crowns at 5 each: four potatoes, the fifth confirm buys nothing", [] {}, 0, 5, 0, 16, {"Potato", 4}},
        {"the one helmet sells out", [] {}, 6, 3, 20, 0, {"IronHelmet", 1}},
        {"too dear from the start", [] {}, 7, 1, 20, 1, {"", 0}},
        {"a full inventory buys nothing", [] { fillUp(); }, 0, 1, 20, 20, {"IronHelmet", 1}},
        // Taken literally a price of -1 would pay the buyer a crown.
        {"a ware without a price is not for sale", [] { items.entries[_itemFind("Bread")].price = -1; }, 1, 1, 20,
         10, {"", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _inventoryReset();
        _shopReset();
        c.setup();
        _shopOpen();
        for (int i = 0; i < c.row; ++i) frame({Action_down});
        ASSERT_EQ(gameUi.cursor, c.row);
        for (int i = 0; i < c.buys; ++i) confirm();
        EXPECT_EQ(playerInventory.crowns, c.crowns);
        EXPECT_EQ(gameUi.listQty[c.row], c.stock);
        // The row's shown quantity and the shop's kept stock must both drop together.
        EXPECT_EQ(gameUi.shopStock[c.row], c.stock);
        EXPECT_EQ(slots(3)[2], c.bought);
        EXPECT_EQ(gameUi.state, GameState_shop);
    }
    // The cursor stops at the last row.
    for (int i = 0; i < 10; ++i) frame({Action_down});
    EXPECT_EQ(gameUi.cursor, kShopRows - 1);
}

TEST_F(TradeTest, WhatSoldOutStaysSoldOutUntilANewGame) {
    _shopOpen();
    for (int i = 0; i < 6; ++i) frame({Action_down});
    confirm();
    frame({}, {Action_back});
    _shopOpen();
    // Reopening the shop rebuilds the rows from the kept stock, so the bought helmet's row stays
    // at 0.
    EXPECT_EQ(gameUi.listQty[6], 0);
    EXPECT_EQ(gameUi.shopStock[6], 0);
    {
        // No map in this tree: the new game starts on an empty region.
        InDirectory in(dir.path());
        StdoutCapture out;
        LogCapture log;
        // gameStart resets the inventory and the shop stock, so the helmet is gone and its row is
        // back to 1. Stdout and the log are captured to keep the run quiet.
        gameStart();
    }
    EXPECT_EQ(_inventoryFindSlot(id("IronHelmet")), -1);
    _shopOpen();
    EXPECT_EQ(gameUi.listQty[6], 1);
}

// ---------------------------------------------------------------- chests

class ChestTest : public TradeTest {
protected:
    // A chest holding the items in the given slots; the rest are empty.
    EntityId chest(std::initializer_list<std::tuple<int, const char*, int>> contents) {
        // The chest is a fresh entity with an Inventory component whose slots are all set to -1
        // and 0 first, then given the listed slots.
        EntityId e = _entityCreate();
        auto* inv = _componentAdd<Inventory>(e, cInventory);
        for (int s = 0; s < kInventorySlots; ++s) {
            inv->items[s] = -1;
            inv->qty[s] = 0;
        }
        for (auto [s, name, n] : contents) {
            inv->items[s] = id(name);
            inv->qty[s] = n;
        }
        return e;
    }
    // Pads the expected slots with empties up to kInventorySlots, since the chest keeps its
    // contents packed from slot 0.
    static std::vector<SlotView> packed(std::vector<SlotView> first) {
        first.resize(kInventorySlots, SlotView{"", 0});
        return first;
    }
};

TEST_F(ChestTest, RowsAreTakenOneByOneAndTheChestKeepsTheRestPacked) {
    EntityId e = chest({{1, "Berry", 5}, {4, "Gel", 2}, {9, "IronHelmet", 1}});
    // The rows list the chest's non-empty slots 1, 4 and 9 in slot order, with no gaps.
    _chestOpen(e);
    ASSERT_EQ(rows(), (std::vector<SlotView>{{"Berry", 5}, {"Gel", 2}, {"IronHelmet", 1}}));

    frame({Action_down});
    // This takes row 1, the Gel. The cursor stays on row 1, which now holds the helmet, the chest
    // repacks to two slots and the freed last row is cleared to -1 and 0.
    confirm();
    EXPECT_EQ(rows(), (std::vector<SlotView>{{"Berry", 5}, {"IronHelmet", 1}}));
    EXPECT_EQ(gameUi.cursor, 1);
    EXPECT_EQ(chestSlots(*_componentGet<Inventory>(e, cInventory)), packed({{"Berry", 5}, {"IronHelmet", 1}}));
    EXPECT_EQ(gameUi.listItem[2], -1);
    EXPECT_EQ(gameUi.listQty[2], 0);

    // A chest that lost its inventory while open gets it back.
    _componentRemove(e, cInventory);
    // The inventory is rebuilt holding just the rows still in the window, and with one row left
    // the cursor moves back to 0.
    confirm();
    EXPECT_EQ(rows(), (std::vector<SlotView>{{"Berry", 5}}));
    EXPECT_EQ(gameUi.cursor, 0);
    ASSERT_NE(_componentGet<Inventory>(e, cInventory), nullptr);
    EXPECT_EQ(chestSlots(*_componentGet<Inventory>(e, cInventory)), packed({{"Berry", 5}}));
    EXPECT_EQ(gameUi.state, GameState_chest);

    // Taking the last row empties the list and closes the window back to play.
    confirm();
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(chestSlots(*_componentGet<Inventory>(e, cInventory)), packed({}));
    // Taken items fill the hero's free slots in the order taken: Gel, then the helmet, then the
    // berries.
    EXPECT_EQ(slots(5), (std::vector<SlotView>{{"WoodSword", 1, 1},
                                               {"Clothes", 1, 3},
                                               {"Gel", 2},
                                               {"IronHelmet", 1},
                                               {"Berry", 5}}));
}

TEST_F(ChestTest, ARowThatDoesNotFitWholeStays) {
    struct Case {
        const char* what;
        const char* item;
        int qty;
        int held;  // already carried of the same item
    };
    const Case cases[] = {
        {"150 berries are more than a stack", "Berry", 150, 0},
        {"60 berries onto 50 carried", "Berry", 60, 50},
        {"two swords in one row", "IronSword", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _inventoryReset();
        // held is 0 in the other cases, so they start from the bare starting gear.
        if (c.held) give(c.item, c.held);
        std::vector<SlotView> before = slots(kPlayerInventorySlots);
        EntityId e = chest({{0, "Gel", 1}, {1, c.item, c.qty}});
        _chestOpen(e);
        frame({Action_down});
        // The row is taken whole or not at all: 150 and 50 + 60 both pass the 99 stack cap, and
        // two swords in one row are refused as well.
        confirm();
        EXPECT_EQ(rows(), (std::vector<SlotView>{{"Gel", 1}, {c.item, c.qty}}));
        EXPECT_EQ(gameUi.cursor, 1);
        EXPECT_EQ(gameUi.state, GameState_chest);
        EXPECT_EQ(slots(kPlayerInventorySlots), before);
        // The chest is still packed exactly as it was built, since its contents already started at
        // slot 0.
        EXPECT_EQ(chestSlots(*_componentGet<Inventory>(e, cInventory)), packed({{"Gel", 1}, {c.item, c.qty}}));
        frame({}, {Action_back});
        EXPECT_EQ(gameUi.state, GameState_play);
    }
}

}  // namespace
}  // namespace vh
