#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "fixtures/hud/hud.h"
#include "gfx/gamescreen.h"
#include "gfx/tradewin.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/recipes.h"

namespace vh {
namespace {

using test::kBlack;
using namespace test::hud;

enum FixtureItem { Sword, Apple, Stone };
constexpr int kNotAnItem = 99;
constexpr int kNameX = 74;  // right of the 16-pixel icons
constexpr uint32_t kPanel = kBlockColour[Block_panel];

// The hud sheet's flat colours, but with icons only two pixels high: the
// test fonts' glyphs are one pixel wide, so an icon at x 56 would sit on the
// names; the text is read on its glyphs' bottom row, below the icon.
std::string spritesIni() {
    std::string ini = block("icon/sword", Block_sword, 6, 2, 8, 14) + block("icon/apple", Block_apple, 6, 2, 8, 14) +
                      block("icon/stone", Block_stone, 6, 2, 8, 14);
    return ini + panelAndEdgeSprites();
}

// Three items for sale at 30, 5 and 20 crowns; a hero with 20 crowns, five
// apples and one stone; four recipes:
//   0  Iron Sword from 2 apples and 3 stones (one stone short)
//   1  Red Apple from 1 stone (can be made)
//   2  Odd Stone from 1 apple, then an input whose name was not found
//   3  Odd Stone from 1 apple, then an input of quantity 0
class TradeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.image("sheet.bmp", 8 * Block_count, 68, sheetColour);
        loadWithFonts(tree, spritesIni());
        items.count = 3;
        item(Sword, "Iron Sword", "icon/sword", 30);
        item(Apple, "Red Apple", "icon/apple", 5);
        item(Stone, "Odd Stone", "icon/stone", 20);
        recipes.count = 4;
        recipe(0, Sword, {{Apple, 2}, {Stone, 3}});
        recipe(1, Apple, {{Stone, 1}});
        recipe(2, Stone, {{Apple, 1}, {-1, 1}, {Stone, 1}});
        recipe(3, Stone, {{Apple, 1}, {Stone, 0}});
        playerInventory = PlayerInventory{};
        playerInventory.slots[0] = {Apple, 5, EquipSlot_none};
        playerInventory.slots[1] = {Stone, 1, EquipSlot_none};
        playerInventory.crowns = 20;
        gameUi = GameUi{};
    }
    void TearDown() override {
        _entityResetAll();
        test::regionReset();
        items.count = 0;
        recipes.count = 0;
        playerInventory = PlayerInventory{};
        gameUi = GameUi{};
    }
    static void item(int i, const char* name, const char* icon, int price) {
        Item& it = items.entries[i];
        it = Item{};
        textCopy(it.id, name);
        textCopy(it.name, name);
        it.icon = _spriteFind(icon);
        it.price = price;
        it.skill[0] = it.skill[1] = it.skill[2] = -1;
    }
    struct Input {
        int item, qty;
    };
    static void recipe(int r, int output, std::initializer_list<Input> inputs) {
        Recipe& rec = recipes.entries[r];
        rec = Recipe{};
        textCopy(rec.name, std::to_string(r).c_str());
        rec.output = output;
        rec.outputQty = 1;
        rec.upgrade = -1;
        rec.unlocked = true;
        for (const Input& in : inputs) {
            rec.inputs[rec.inputCount] = in.item;
            rec.inputQty[rec.inputCount] = in.qty;
            rec.inputCount += 1;
        }
    }
    void openCraft() {
        gameUi.state = GameState_craft;
        gameUi.recipeCount = recipes.count;
        for (int r = 0; r < recipes.count; ++r) gameUi.recipeList[r] = r;
    }
    void openList(GameState state, std::initializer_list<Input> rows) {
        gameUi.state = state;
        gameUi.listCount = 0;
        for (const Input& row : rows) {
            gameUi.listItem[gameUi.listCount] = row.item;
            gameUi.listQty[gameUi.listCount] = row.qty;
            gameUi.listCount += 1;
        }
    }
    void draw(void (*window)()) {
        canvas.clear();
        window();
    }
    // Text drawn from (x, y), read on its glyphs' bottom row.
    std::string text(Font f, int x, int y, int w = 200) { return readText(canvas, f, x, y + 2, w); }
    // A panel's bottom-left corner is at (x, bottom - 1), and nothing below it.
    void expectPanelBottom(int x, int bottom) {
        EXPECT_EQ(canvas.at(x, bottom - 1), kPanel);
        EXPECT_EQ(canvas.at(x, bottom), kBlack);
    }
    // An icon placed by its top-left corner at (x, y).
    void expectIcon(int x, int y, Block b) {
        EXPECT_EQ(canvas.at(x, y), kBlockColour[b]);
        EXPECT_EQ(canvas.at(x + 5, y + 1), kBlockColour[b]);
        EXPECT_NE(canvas.at(x - 1, y), kBlockColour[b]);
        EXPECT_NE(canvas.at(x, y - 1), kBlockColour[b]);
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(TradeWindowTest, CraftingGreysWhatCannotBeMadeAndWhatIsMissing) {
    openCraft();
    draw(_craftDraw);
    // The list panel: 16 pixels a recipe and 20 more, 346 wide.
    EXPECT_EQ(canvas.at(40, 40), kPanel);
    EXPECT_EQ(canvas.at(385, 40), kPanel);
    EXPECT_EQ(canvas.at(386, 40), kBlack);
    expectPanelBottom(40, 40 + 84);

    // One stone short of the sword; the apple can be made.
    EXPECT_EQ(text(Font_dialogGray, kNameX, 50), "Iron Sword");
    EXPECT_EQ(text(Font_dialog, kNameX, 50), "");
    EXPECT_EQ(text(Font_dialog, kNameX, 66), "Red Apple");
    EXPECT_EQ(text(Font_dialogGray, 50, 66), "");
    expectIcon(56, 48, Block_sword);
    expectIcon(56, 64, Block_apple);
    expectIcon(56, 80, Block_stone);

    // The chosen recipe's inputs under the list: the apples are there, the
    // stones are not.
    int top = 16 * 4 + 68;
    EXPECT_EQ(canvas.at(56, top), kPanel);
    EXPECT_EQ(canvas.at(55, top), kBlack);
    EXPECT_EQ(canvas.at(195, top), kPanel);
    EXPECT_EQ(canvas.at(196, top), kBlack);
    expectPanelBottom(56, top + 36);
    EXPECT_EQ(text(Font_dialog, kNameX, top + 4), "Red Apple   5/2");
    EXPECT_EQ(text(Font_dialogGray, kNameX, top + 20), "Odd Stone   1/3");
    EXPECT_EQ(text(Font_dialog, 50, top + 20), "");
    expectIcon(56, top + 2, Block_apple);
    expectIcon(56, top + 18, Block_stone);

    // Holding exactly what it takes is enough.
    playerInventory.slots[1].count = 3;
    draw(_craftDraw);
    EXPECT_EQ(text(Font_dialog, kNameX, 50), "Iron Sword");
    EXPECT_EQ(text(Font_dialog, kNameX, top + 20), "Odd Stone   3/3");
}

TEST_F(TradeWindowTest, TheRequirementsStopAtTheFirstEmptyInput) {
    struct Case {
        int cursor;
        int lines;
        const char* first;
    };
    const Case cases[] = {
        {0, 2, "Red Apple   5/2"},
        {1, 1, "Odd Stone   1/1"},
        {2, 1, "Red Apple   5/1"},  // then a name that was not found
        {3, 1, "Red Apple   5/1"},  // then a quantity of 0
    };
    openCraft();
    int top = 16 * 4 + 68;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor);
        gameUi.cursor = c.cursor;
        draw(_craftDraw);
        expectPanelBottom(56, top + 16 * c.lines + 4);
        EXPECT_EQ(text(Font_dialog, kNameX, top + 4), c.first);
        EXPECT_EQ(text(Font_dialog, 50, top + 4 + 16 * c.lines), "");
        EXPECT_EQ(text(Font_dialogGray, 50, top + 4 + 16 * c.lines), "");
    }
    // No recipes known: an empty list and no box.
    gameUi.cursor = 0;
    gameUi.recipeCount = 0;
    draw(_craftDraw);
    expectPanelBottom(40, 60);
    EXPECT_EQ(canvas.at(56, 68), kBlack);
}

TEST_F(TradeWindowTest, TheMarkIsBesideTheChosenRow) {
    struct Window {
        const char* what;
        void (*draw)();
    };
    const Window windows[] = {{"craft", _craftDraw}, {"chest", _chestDraw}, {"shop", _shopDraw}};
    openCraft();
    openList(GameState_shop, {{Sword, 1}, {Apple, 0}, {Stone, 2}});
    for (const Window& w : windows) {
        for (int cursor = 0; cursor < 3; ++cursor) {
            SCOPED_TRACE(testing::Message() << w.what << ", cursor " << cursor);
            gameUi.cursor = cursor;
            draw(w.draw);
            for (int y = 40; y < kCanvasHeight; ++y) {
                bool mark = y >= 16 * cursor + 50 && y < 16 * cursor + 53;
                EXPECT_EQ(readText(canvas, Font_dialog, 50, y, 1), mark ? ">" : "") << "row " << y;
            }
        }
    }
}

TEST_F(TradeWindowTest, TheShopShowsStockPricesAndThePurse) {
    // The stone costs exactly what the hero has.
    openList(GameState_shop, {{Sword, 2}, {Apple, 0}, {Stone, 4}});
    gameUi.cursor = 2;
    draw(_shopDraw);
    expectPanelBottom(40, 40 + 68);

    // Too dear: grey, the price still shown.
    EXPECT_EQ(text(Font_dialogGray, kNameX, 50), "Iron Sword  x2");
    EXPECT_EQ(text(Font_dialogGray, 296, 50, 60), "  30 crowns");
    EXPECT_EQ(text(Font_dialog, 50, 50, 360), "");
    expectIcon(56, 49, Block_sword);

    // Sold out: the text alone, no price and no icon.
    EXPECT_EQ(text(Font_dialogGray, 50, 66, 360), "    -- sold out --");
    EXPECT_EQ(text(Font_dialog, 50, 66, 360), "");
    for (int y = 60; y < 76; ++y) EXPECT_EQ(canvas.at(56, y), kPanel) << "row " << y;

    EXPECT_EQ(text(Font_dialog, kNameX, 82), "Odd Stone  x4");
    EXPECT_EQ(text(Font_dialog, 296, 82, 60), "  20 crowns");
    EXPECT_EQ(text(Font_dialogGray, 50, 82, 360), "");
    expectIcon(56, 81, Block_stone);

    // The purse in the top-right corner.
    EXPECT_EQ(canvas.at(346, 4), kPanel);
    EXPECT_EQ(canvas.at(417, 19), kPanel);
    EXPECT_EQ(canvas.at(345, 4), kBlack);
    EXPECT_EQ(canvas.at(418, 19), kBlack);
    expectPanelBottom(346, 20);
    EXPECT_EQ(readText(canvas, Font_dialog, 350, 8, 60), "  20 crowns");
    // A crown short of the stone greys it.
    playerInventory.crowns = 19;
    draw(_shopDraw);
    EXPECT_EQ(text(Font_dialogGray, kNameX, 82), "Odd Stone  x4");
    EXPECT_EQ(text(Font_dialogGray, 296, 82, 60), "  20 crowns");
    EXPECT_EQ(readText(canvas, Font_dialog, 350, 8, 60), "  19 crowns");
}

TEST_F(TradeWindowTest, AShopRowWithoutAPriceIsNotForSale) {
    // Whatever the purse holds, a row whose item has no price (-1) or is not
    // in the table shows grey with "not for sale" in the price column.
    item(Stone, "Odd Stone", "icon/stone", -1);
    for (int crowns : {0, 20, 1000}) {
        SCOPED_TRACE(crowns);
        playerInventory.crowns = crowns;
        openList(GameState_shop, {{Stone, 4}, {77, 2}, {Apple, 1}});
        draw(_shopDraw);
        EXPECT_EQ(text(Font_dialogGray, kNameX, 50), "Odd Stone  x4");
        EXPECT_EQ(text(Font_dialogGray, 296, 50, 80), "not for sale");
        EXPECT_EQ(text(Font_dialog, kNameX, 50, 300), "");
        expectIcon(56, 49, Block_stone);
        EXPECT_EQ(text(Font_dialogGray, 296, 66, 80), "not for sale");
        EXPECT_EQ(text(Font_dialog, 50, 66, 360), "");
        // The apple beside them keeps its price.
        EXPECT_EQ(text(crowns < 5 ? Font_dialogGray : Font_dialog, 296, 82, 60), "   5 crowns");
    }
}

TEST_F(TradeWindowTest, TheChestWindowFitsItsRows) {
    struct Case {
        int rows;
        int height;
    };
    const Case cases[] = {{3, 68}, {2, 52}, {0, 20}};
    const Input contents[] = {{Sword, 1}, {Apple, 7}, {Stone, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows");
        openList(GameState_chest, {});
        for (int j = 0; j < c.rows; ++j) {
            gameUi.listItem[j] = contents[j].item;
            gameUi.listQty[j] = contents[j].qty;
        }
        gameUi.listCount = c.rows;
        draw(_chestDraw);
        EXPECT_EQ(canvas.at(40, 40), kPanel);
        expectPanelBottom(40, 40 + c.height);
        expectPanelBottom(385, 40 + c.height);
    }
    // An empty chest lists nothing.
    EXPECT_EQ(text(Font_dialog, kNameX, 50), "");
    // After the sword was taken: the apples moved up to the first row.
    gameUi.listCount = 2;
    gameUi.listItem[0] = Apple;
    gameUi.listQty[0] = 7;
    gameUi.listItem[1] = Stone;
    gameUi.listQty[1] = 2;
    gameUi.cursor = 1;
    draw(_chestDraw);
    EXPECT_EQ(text(Font_dialog, kNameX, 50), "Red Apple  x7");
    EXPECT_EQ(text(Font_dialog, kNameX, 66), "Odd Stone  x2");
    expectIcon(56, 48, Block_apple);
    expectIcon(56, 64, Block_stone);
}

TEST_F(TradeWindowTest, TheGameScreenDrawsEachWindow) {
    openCraft();
    openList(GameState_shop, {{Apple, 3}});
    for (int state : {GameState_craft, GameState_chest, GameState_shop}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        gameUi.state = state;
        canvas.clear();
        _gameUiDraw();
        EXPECT_EQ(canvas.at(40, 40), kPanel);
        EXPECT_EQ(canvas.at(346, 4) == kPanel, state == GameState_shop);
        // The requirements box belongs to the crafting window alone.
        EXPECT_EQ(canvas.at(56, 16 * 4 + 68) == kPanel, state == GameState_craft);
    }
}

TEST_F(TradeWindowTest, LongListsScrollWithTheCursor) {
    // Twelve rows in a chest: ten are shown, the cursor's among them.
    openList(GameState_chest, {});
    for (int j = 0; j < 12; ++j) {
        gameUi.listItem[j] = j == 2 ? Stone : Apple;
        gameUi.listQty[j] = j + 1;
    }
    gameUi.listCount = 12;
    struct Case {
        int cursor;
        const char* top;   // the first row shown
        int markRow;       // where ">" stands among the shown rows
        bool above, below;  // the marks of hidden rows
    };
    const Case cases[] = {
        {0, "Red Apple  x1", 0, false, true},
        {9, "Red Apple  x1", 9, false, true},
        {11, "Odd Stone  x3", 9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor);
        gameUi.cursor = c.cursor;
        draw(_chestDraw);
        expectPanelBottom(40, 40 + 16 * 10 + 20);
        EXPECT_EQ(text(Font_dialog, kNameX, 50), c.top);
        EXPECT_EQ(readText(canvas, Font_dialog, 50, 16 * c.markRow + 52, 1), ">");
        EXPECT_EQ(text(Font_dialog, 374, 44, 5), c.above ? "^" : "");
        EXPECT_EQ(text(Font_dialog, 374, 40 + 16 * 10 + 8, 5), c.below ? "v" : "");
    }

    // Seven recipes: five shown, the requirements box under those five.
    for (int r = 0; r < 7; ++r) recipe(r, Apple, {{Stone, 1}});
    recipes.count = 7;
    openCraft();
    gameUi.cursor = 6;
    draw(_craftDraw);
    expectPanelBottom(40, 40 + 16 * 5 + 20);
    EXPECT_EQ(readText(canvas, Font_dialog, 50, 16 * 4 + 52, 1), ">");
    EXPECT_EQ(canvas.at(56, 16 * 5 + 68), kPanel);
    recipes.count = 0;
}

}  // namespace
}  // namespace vh
