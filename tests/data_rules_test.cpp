// What bad data may not do: cost the hero an item or a crown. A count
// below one, a name that is no item, and an upgrade into something already
// carried are each refused or made whole, with a warning naming the key.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "entity/components.h"
#include "main/input.h"
#include "rpg/dialog.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/trade.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;
using Texts = std::vector<std::string>;

// Three item types with one category each; kItems names them by section through its type key, so
// loadItemTypes has to run before loadItems.
constexpr const char* kTypes =
    "[Sword]\ncategory = weapon\n"
    "[Armor]\ncategory = armor\n"
    "[Stuff]\ncategory = ingredient\n";
// The hero's starting gear, materials that stack, and a helmet.
constexpr const char* kItems =
    "[WoodSword]\ntype = Sword\n"
    "[Clothes]\ntype = Armor\nequip = body\n"
    "[IronSword]\ntype = Sword\n"
    "[IronHelmet]\ntype = Armor\nequip = head\n"
    "[Log]\ntype = Stuff\n"
    "[Ore]\ntype = Stuff\n"
    "[Gel]\ntype = Stuff\n"
    "[Board]\ntype = Stuff\n";

// A comparable snapshot of one inventory slot, so whole bags can be checked before and after with
// one EXPECT_EQ and printed readably when they differ.
struct SlotView {
    std::string item;  // "" for an empty slot
    int count;
    int equipped = 0;
    bool operator==(const SlotView&) const = default;
};

// Prints e.g. {Log x17 worn 0}, with - for an empty slot.
std::ostream& operator<<(std::ostream& os, const SlotView& s) {
    return os << "{" << (s.item.empty() ? "-" : s.item) << " x" << s.count << " worn " << s.equipped << "}";
}

// Snapshots the first n slots. A slot with count 0 reads as item "" and worn 0, whatever item and
// equipped values it still holds, so leftovers in emptied slots never make two bags differ. An
// item index that itemGet does not resolve reads as "?".
std::vector<SlotView> slots(int n = kPlayerInventorySlots) {
    std::vector<SlotView> out;
    for (int s = 0; s < n; ++s) {
        const InventorySlot& slot = playerInventory.slots[s];
        const Item* it = itemGet(slot.item);
        out.push_back({slot.count ? (it ? it->id : "?") : "", slot.count, slot.count ? slot.equipped : 0});
    }
    return out;
}

class DataRulesTest : public ::testing::Test {
protected:
    // Order matters: the tables are emptied and the entity store started before the files are
    // loaded. The log scope covers only the loads and requires them to warn about nothing.
    // _inventoryReset runs after the items exist; the expectations below show it leaves WoodSword
    // worn as weapon in slot 0 and Clothes worn on the body in slot 1.
    void SetUp() override {
        forget();
        entityStoreStartup();
        _entityResetAll();
        dir.write("assets/itemtypes.ini", kTypes);
        dir.write("assets/items.ini", kItems);
        {
            LogCapture log;
            InDirectory in(dir.path());
            loadItemTypes();
            loadItems();
            EXPECT_EQ(log.problems(), Texts{});
        }
        inputState = InputState{};
        gameUi = GameUi{};
        gameUiEnter();
        noticeReset();
        _inventoryReset();
    }
    void TearDown() override {
        _entityResetAll();
        forget();
        inputState = InputState{};
        gameUi = GameUi{};
    }
    // Only each table's count is zeroed, which is what the loaders and lookups go by; the entries
    // themselves are left in place.
    static void forget() {
        convos.count = 0;
        dialogTriggers.count = 0;
        quests.count = 0;
        questObjectives.count = 0;
        recipes.count = 0;
        items.count = 0;
        itemTypes.count = 0;
        playerInventory = PlayerInventory{};
    }
    // Loads recipes.ini with these sections; the warnings it gave.
    Texts loadRecipeFile(const std::string& text) {
        // Zeroing the count first makes the file's first section land at index 0, which the tests
        // read as recipes.entries[0].
        recipes.count = 0;
        dir.write("assets/recipes.ini", text);
        LogCapture log;
        InDirectory in(dir.path());
        loadRecipes();
        return log.problems();
    }
    // Loads dlgconvos.ini (and no triggers); the warnings it gave.
    Texts loadLines(const std::string& text) {
        convos.count = 0;
        dialogTriggers.count = 0;
        dir.write("assets/dlgconvos.ini", text);
        // An empty trigger file, so loadDialog reads lines only.
        dir.write("assets/dlgtrigger.ini", "");
        LogCapture log;
        InDirectory in(dir.path());
        loadDialog();
        return log.problems();
    }
    static int id(const char* name) { return _itemFind(name); }
    // An ASSERT failing here returns from this helper only; the calling test carries on.
    static void give(const char* name, int n) { ASSERT_TRUE(_inventoryGive(id(name), n)) << name << " x" << n; }
    // Plenty of every material, so only the data stands in the way.
    static void stockUp() {
        // Twenty of each is far above what any recipe here takes, e.g. the sound one uses 3 logs
        // and 1 ore.
        give("Log", 20);
        give("Ore", 20);
        give("Gel", 20);
    }
    TempDir dir;
};

// ---------------------------------------------------------------- recipes

TEST_F(DataRulesTest, ARecipeThatCouldCostTheHeroIsNeverOfferedNorMade) {
    struct Case {
        const char* what;
        // Each case appends unlock = yes, so a refused recipe is not hidden merely by being
        // locked.
        const char* keys;  // of recipe "r", which is unlocked
        Texts warnings;
    };
    const Case cases[] = {
        {"a negative input count would add logs",
         "inputs = Log\nquantity = -3\noutput = Board\n",
         {"quantity of r: -3 is out of 1..99; the recipe is not offered"}},
        {"an input count of none",
         "inputs = Log, Ore\nquantity = 2, 0\noutput = Board\n",
         {"quantity of r: 0 is out of 1..99; the recipe is not offered"}},
        {"a negative output count",
         "inputs = Log\noutput = Board\noutputQty = -2\n",
         {"outputQty of r: -2 is out of 1..99; the recipe is not offered"}},
        {"more than a stack can ever hold",
         "inputs = Log\noutput = Board\noutputQty = 100\n",
         {"outputQty of r: 100 is out of 1..99; the recipe is not offered"}},
        {"a misspelt output would eat the inputs for a nameless thing",
         "inputs = Log\noutput = Bord\n",
         {"Cannot find item Bord", "output of r: names no item; the recipe is not offered"}},
        {"no output at all", "inputs = Log\n", {"output of r: missing; the recipe is not offered"}},
        {"a misspelt input",
         "inputs = Log, Gell\noutput = Board\n",
         {"Cannot find item Gell", "inputs of r: input 2 names no item; the recipe is not offered"}},
        {"an upgrade into a misspelt output would turn the worn sword into nothing",
         "inputs = Ore\nupgrade = WoodSword\noutput = IronSwrd\n",
         {"Cannot find item IronSwrd", "output of r: names no item; the recipe is not offered"}},
        {"a misspelt upgrade would make the sword from ore alone",
         "inputs = Ore\nupgrade = WodSword\noutput = IronSword\n",
         {"Cannot find item WodSword", "upgrade of r: names no item; the recipe is not offered"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Warnings must match exactly and in order: a failed item lookup logs its own line before
        // the recipe's refusal.
        EXPECT_EQ(loadRecipeFile(std::string("[r]\n") + c.keys + "unlock = yes\n"), c.warnings);
        // A refused recipe still takes its entry; recipeRefused marks it instead of the loader
        // dropping it.
        ASSERT_EQ(recipes.count, 1);
        EXPECT_TRUE(recipeRefused(recipes.entries[0]));
        _inventoryReset();
        stockUp();
        const std::vector<SlotView> before = slots();
        // Opening the crafting screen lists only offered recipes, so recipeCount stays 0. Then
        // neither _craftCan nor _craftDo may change a single slot.
        _craftOpen(0);
        EXPECT_EQ(gameUi.recipeCount, 0);
        EXPECT_FALSE(_craftCan(0));
        _craftDo(0);
        EXPECT_EQ(slots(), before);
        // Back to play before the next case opens crafting again.
        _gameStateSet(GameState_play);
    }

    // The same recipe written soundly is offered and made, and says nothing.
    EXPECT_EQ(loadRecipeFile("[r]\ninputs = Log, Ore\nquantity = 3, 1\noutput = Board\noutputQty = 2\nunlock = yes\n"),
              Texts{});
    // The same key set, written soundly, leaves the refusal mark off.
    EXPECT_FALSE(recipeRefused(recipes.entries[0]));
    _inventoryReset();
    stockUp();
    _craftOpen(0);
    EXPECT_EQ(gameUi.recipeCount, 1);
    ASSERT_TRUE(_craftCan(0));
    _craftDo(0);
    // Worked numbers: Log 20 - 3 = 17, Ore 20 - 1 = 19, Gel untouched at 20, and 2 boards in the
    // first free slot after the materials; the starting gear stays worn.
    EXPECT_EQ(slots(6), (std::vector<SlotView>{{"WoodSword", 1, EquipSlot_weapon},
                                               {"Clothes", 1, EquipSlot_body},
                                               {"Log", 17},
                                               {"Ore", 19},
                                               {"Gel", 20},
                                               {"Board", 2}}));
}

// A table filled in by hand never went through the loader: crafting still
// refuses what it would have refused.
TEST_F(DataRulesTest, CraftingRefusesABadRecipeThatWasNeverLoaded) {
    // The sound recipe is loaded once and copied, and each case restores it before spoiling one
    // field, so exactly one field is bad at a time.
    ASSERT_EQ(loadRecipeFile("[sharpen]\ninputs = Ore\nquantity = 2\nupgrade = WoodSword\noutput = IronSword\n"),
              Texts{});
    const Recipe sound = recipes.entries[0];
    struct Case {
        const char* what;
        std::function<void(Recipe&)> spoil;
    };
    // items.count is one past the last valid index, and -1 names no item; both must be refused.
    const Case cases[] = {
        {"a negative input count", [](Recipe& r) { r.inputQty[0] = -2; }},
        {"an output that is no item", [](Recipe& r) { r.output = -1; }},
        {"an output past the table", [](Recipe& r) { r.output = items.count; }},
        {"an output count of none", [](Recipe& r) { r.outputQty = 0; }},
        {"an input that is no item", [](Recipe& r) { r.inputs[0] = -1; }},
        {"an upgrade past the table", [](Recipe& r) { r.upgrade = items.count; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recipes.entries[0] = sound;
        c.spoil(recipes.entries[0]);
        _inventoryReset();
        stockUp();
        const std::vector<SlotView> before = slots();
        // The copy came from a clean load, so its refusal mark is off; refusal here has to come
        // from the checks crafting makes itself.
        EXPECT_FALSE(_craftCan(0));
        _craftDo(0);
        EXPECT_EQ(slots(), before);
    }
}

// Indices -1 and items.count bracket the valid range; counts -3 and 0 are tried on giving and on
// removing both a stack (Log) and the worn sword.
TEST_F(DataRulesTest, TheBagTakesNoNamelessThingAndNoNegativeCount) {
    give("Log", 5);
    const std::vector<SlotView> before = slots();
    for (int item : {-1, items.count}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(_inventoryFits(item, 1));
        EXPECT_FALSE(_inventoryGive(item, 1));
    }
    for (int n : {-3, 0}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(_inventoryGive(id("Log"), n));
        _inventoryRemove(id("Log"), n);
        _inventoryRemove(id("WoodSword"), n);
    }
    EXPECT_EQ(slots(), before);
}

// ---------------------------------------------------------------- upgrades

TEST_F(DataRulesTest, AnUpgradeIntoAStackableItemJoinsTheStackAlreadyHeld) {
    // Clothes stay worn in slot 1 in every expected result.
    const SlotView clothes{"Clothes", 1, EquipSlot_body};
    struct Case {
        const char* what;
        const char* output;  // what the worn sword is made into
        std::function<void()> setup;
        bool can;
        // Only as many leading slots are compared as this lists.
        std::vector<SlotView> first;  // afterwards (as before when it cannot)
    };
    // Traced: the reset bag holds the sword in slot 0 and clothes in slot 1. Gel 5 goes to slot 2
    // and Ore 1 to slot 3. Crafting uses the ore and turns the sword into one gel, which joins
    // slot 2 (5 + 1 = 6) and leaves slot 0 empty. With 99 gel there is no room, so nothing
    // changes, the ore included.
    const Case cases[] = {
        {"gel onto the gel carried", "Gel", [] { give("Gel", 5); }, true, {{"", 0}, clothes, {"Gel", 6}, {"", 0}}},
        {"gel onto a full stack has no room",
         "Gel",
         [] { give("Gel", 99); },
         false,
         {{"WoodSword", 1, EquipSlot_weapon}, clothes, {"Gel", 99}, {"Ore", 1}}},
        {"gel not carried takes a slot, worn by nobody", "Gel", [] {}, true, {{"Gel", 1}, clothes, {"", 0}}},
        {"a sword is still made where the old one lay, still worn",
         "IronSword",
         [] { give("IronSword", 1); },
         true,
         {{"IronSword", 1, EquipSlot_weapon}, clothes, {"IronSword", 1}, {"", 0}}},
        {"a helmet made of the worn sword is not worn as a weapon",
         "IronHelmet",
         [] {},
         true,
         {{"IronHelmet", 1}, clothes, {"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The melt recipe is reloaded per case with that case's output and must load without a
        // warning.
        ASSERT_EQ(loadRecipeFile(std::string("[melt]\ninputs = Ore\nupgrade = WoodSword\noutput = ") + c.output + "\n"),
                  Texts{});
        _inventoryReset();
        c.setup();
        give("Ore", 1);
        const std::vector<SlotView> before = slots();
        EXPECT_EQ(_craftCan(0), c.can);
        // _craftCan only asks; the bag has to be untouched afterwards.
        EXPECT_EQ(slots(), before);  // asking changes nothing
        _craftDo(0);
        EXPECT_EQ(slots(static_cast<int>(c.first.size())), c.first);
    }
}

// ---------------------------------------------------------------- conversations

TEST_F(DataRulesTest, ALineThatCouldCostTheHeroGivesTakesAndPaysNothing) {
    struct Case {
        const char* what;
        const char* keys;  // of line "deal"
        Texts warnings;
    };
    // Every case also gives the line a message, so only the deal keys are at fault.
    const Case cases[] = {
        {"taking a negative count would add logs",
         "remove = Log\nquantity = -3\ncrowns = 0\n",
         {"quantity of deal: -3 is less than 1; the line gives, takes and pays nothing"}},
        {"selling a negative count would take the crowns for nothing",
         "give = Gel\nquantity = -2\ncrowns = -5\n",
         {"quantity of deal: -2 is less than 1; the line gives, takes and pays nothing"}},
        {"a trade of none for none",
         "give = Gel\nremove = Log\nquantity = 0\n",
         {"quantity of deal: 0 is less than 1; the line gives, takes and pays nothing"}},
        {"selling a misspelt item would take the crowns for nothing",
         "give = Gell\ncrowns = -5\n",
         {"Cannot find item Gell", "give of deal: names no item; the line gives, takes and pays nothing"}},
        {"buying a misspelt item would pay for nothing",
         "remove = Lgo\ncrowns = 7\n",
         {"Cannot find item Lgo", "remove of deal: names no item; the line gives, takes and pays nothing"}},
        {"both faults at once",
         "remove = Lgo\nquantity = -1\n",
         {"Cannot find item Lgo", "remove of deal: names no item; the line gives, takes and pays nothing",
          "quantity of deal: -1 is less than 1; the line gives, takes and pays nothing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When both keys are bad, both warnings appear: the item name first, then the quantity.
        EXPECT_EQ(loadLines(std::string("[deal]\nmessage = Here.\n") + c.keys), c.warnings);
        ASSERT_EQ(convos.count, 1);
        // The loader keeps the line but marks it; applying it must then leave the bag and the
        // starting crowns as they were.
        EXPECT_TRUE(convos.entries[0].dealRefused);
        _inventoryReset();
        give("Log", 5);
        const std::vector<SlotView> before = slots();
        // Index 0 is the only line loaded.
        gameUi.dialogLine = 0;
        _convoApply();
        EXPECT_EQ(slots(), before);
        EXPECT_EQ(playerInventory.crowns, kStartingCrowns);
    }
}

TEST_F(DataRulesTest, ASoundDealIsDoneAndOneSpoiledByHandIsNot) {
    // quantity applies to both sides of the trade, and a negative crowns value is a price.
    ASSERT_EQ(loadLines("[sell]\nmessage = Gel for logs.\ngive = Gel\nremove = Log\nquantity = 2\ncrowns = -5\n"),
              Texts{});
    EXPECT_FALSE(convos.entries[0].dealRefused);
    const ConvoLine sound = convos.entries[0];
    give("Log", 5);
    gameUi.dialogLine = 0;
    _convoApply();
    // Worked: logs 5 - 2 = 3, two gel in the next free slot, and five crowns paid.
    EXPECT_EQ(slots(4), (std::vector<SlotView>{{"WoodSword", 1, EquipSlot_weapon},
                                               {"Clothes", 1, EquipSlot_body},
                                               {"Log", 3},
                                               {"Gel", 2}}));
    EXPECT_EQ(playerInventory.crowns, kStartingCrowns - 5);

    // Lines filled in by hand never went through the loader.
    struct Case {
        const char* what;
        std::function<void(ConvoLine&)> spoil;
    };
    // The copy's refusal mark is off, so these must be refused by the checks _convoApply makes
    // itself; dialogLine is still 0 from above.
    const Case cases[] = {
        {"a negative count", [](ConvoLine& l) { l.quantity = -2; }},
        {"a gift past the item table", [](ConvoLine& l) { l.give = items.count; }},
        {"a taking past the item table", [](ConvoLine& l) { l.remove = items.count; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        convos.entries[0] = sound;
        c.spoil(convos.entries[0]);
        _inventoryReset();
        give("Log", 5);
        const std::vector<SlotView> before = slots();
        _convoApply();
        EXPECT_EQ(slots(), before);
        EXPECT_EQ(playerInventory.crowns, kStartingCrowns);
    }
}

}  // namespace
}  // namespace vh
