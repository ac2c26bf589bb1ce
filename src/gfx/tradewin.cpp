#include "gfx/tradewin.h"

#include "gfx/font.h"
#include "gfx/hud.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/recipes.h"
#include "rpg/trade.h"
#include "world/worldview.h"

namespace vh {

namespace {

// The list panel's corner and width, and the rows inside it, 16 pixels apart.
constexpr int kListX = 40;
constexpr int kListY = 40;
constexpr int kListWidth = 346;
constexpr int kRowHeight = 16;
// Row texts start here; their leading spaces leave room for the mark and
// the icon.
constexpr int kTextX = 50;
constexpr int kIconX = 56;
// Names start right of their 16-pixel icon: our font's spaces are narrower
// than the icon, so leading spaces alone would let the icon cover the name.
constexpr int kNameX = kIconX + 18;
constexpr int kPriceX = 296;
constexpr int kMoreX = 374;  // the marks for rows scrolled out of sight
// Rows shown at most, so the windows stay on the canvas: the chest and
// shop lists, and the crafting list with room for its requirements below.
constexpr int kListRowsShown = 10;
constexpr int kRecipeRowsShown = 5;

// An index outside the item table has neither name nor icon, and no price.
const char* itemName(int item) {
    const Item* it = itemGet(item);
    return it ? it->name : "";
}
int itemIcon(int item) {
    const Item* it = itemGet(item);
    return it ? it->icon : -1;
}
int itemPrice(int item) {
    const Item* it = itemGet(item);
    return it ? it->price : -1;
}

int heldCount(int item) {
    int s = _inventoryFindSlot(item);
    return s >= 0 ? playerInventory.slots[s].count : 0;
}

int clampRows(int count, int most) { return count < 0 ? 0 : count > most ? most : count; }

// The rows a window shows: at most `most`, scrolled so the cursor's row is
// among them (it stays on the last shown row while the list scrolls down).
struct Shown {
    int first, count;
};
Shown shownRows(int rows, int most) {
    if (rows <= most) return {0, rows};
    int first = gameUi.cursor - most + 1;
    if (first < 0) first = 0;
    if (first > rows - most) first = rows - most;
    return {first, most};
}

// The panel of the shown rows, with a mark at its right edge where more
// rows are hidden above or below.
void drawListPanel(int rows, Shown shown) {
    drawPanel(kListX, kListY, kListWidth, kRowHeight * shown.count + 20);
    int font = bfontNamed("dialog");
    if (shown.first > 0) drawText(font, kMoreX, kListY + 4, "^");
    if (shown.first + shown.count < rows) drawText(font, kMoreX, kListY + kRowHeight * shown.count + 8, "v");
}

void drawCursorMark(Shown shown) {
    drawText(bfontNamed("dialog"), kTextX, kRowHeight * (gameUi.cursor - shown.first) + 50, ">");
}

const Recipe* recipeGet(int r) { return r >= 0 && r < recipes.count ? &recipes.entries[r] : nullptr; }

// The inputs a recipe lists before the first empty one.
int recipeLines(const Recipe& recipe) {
    int most = clampRows(recipe.inputCount, kRecipeInputs);
    int lines = 0;
    while (lines < most && recipe.inputs[lines] != -1 && recipe.inputQty[lines] != 0) lines += 1;
    return lines;
}

// What the chosen recipe takes, under the list: one line per input, grey
// while the hero holds fewer than it needs.
void drawRequirements(const Recipe& recipe, int listRows) {
    int lines = recipeLines(recipe);
    int top = kRowHeight * listRows + 68;
    drawPanel(kIconX, top, 140, kRowHeight * lines + 4);
    for (int k = 0; k < lines; ++k) {
        int item = recipe.inputs[k];
        int need = recipe.inputQty[k];
        int held = heldCount(item);
        int y = top + 4 + kRowHeight * k;
        drawText(bfontNamed(held < need ? "dialog_gray" : "dialog"), kNameX, y, "%s   %d/%d", itemName(item),
                 held, need);
        drawIcon(itemIcon(item), kIconX, y - 2);
    }
}

}  // namespace

void _craftDraw() {
    worldDraw();
    int rows = clampRows(gameUi.recipeCount, kGameUiRecipeRows);
    Shown shown = shownRows(rows, kRecipeRowsShown);
    drawListPanel(rows, shown);
    for (int k = 0; k < shown.count; ++k) {
        int r = gameUi.recipeList[shown.first + k];
        const Recipe* recipe = recipeGet(r);
        int output = recipe ? recipe->output : -1;
        int y = kListY + 8 + kRowHeight * k;
        drawText(bfontNamed(_craftCan(r) ? "dialog" : "dialog_gray"), kNameX, y + 2, "%s", itemName(output));
        drawIcon(itemIcon(output), kIconX, y);
    }
    if (rows > 0 && gameUi.cursor >= 0 && gameUi.cursor < rows) {
        const Recipe* chosen = recipeGet(gameUi.recipeList[gameUi.cursor]);
        if (chosen) drawRequirements(*chosen, shown.count);
    }
    drawCursorMark(shown);
}

void _chestDraw() {
    worldDraw();
    int rows = clampRows(gameUi.listCount, kGameUiListRows);
    Shown shown = shownRows(rows, kListRowsShown);
    drawListPanel(rows, shown);
    for (int k = 0; k < shown.count; ++k) {
        int j = shown.first + k;
        int item = gameUi.listItem[j];
        int y = kListY + 8 + kRowHeight * k;
        drawText(bfontNamed("dialog"), kNameX, y + 2, "%s  x%d", itemName(item), gameUi.listQty[j]);
        drawIcon(itemIcon(item), kIconX, y);
    }
    drawCursorMark(shown);
}

void _shopDraw() {
    worldDraw();
    int rows = clampRows(gameUi.listCount, kGameUiListRows);
    Shown shown = shownRows(rows, kListRowsShown);
    drawListPanel(rows, shown);
    for (int row = 0; row < shown.count; ++row) {
        int k = shown.first + row;
        int item = gameUi.listItem[k];
        int y = kListY + 10 + kRowHeight * row;
        if (gameUi.listQty[k] < 1) {
            // The sold-out text takes the icon's place.
            drawText(bfontNamed("dialog_gray"), kTextX, y, "    -- sold out --");
            continue;
        }
        int price = itemPrice(item);
        if (price < 0) {
            // An item without a price (or not in the table) cannot be bought.
            int gray = bfontNamed("dialog_gray");
            drawText(gray, kNameX, y, "%s  x%d", itemName(item), gameUi.listQty[k]);
            drawText(gray, kPriceX, y, "not for sale");
            drawIcon(itemIcon(item), kIconX, y - 1);
            continue;
        }
        int font = bfontNamed(playerInventory.crowns < price ? "dialog_gray" : "dialog");
        drawText(font, kNameX, y, "%s  x%d", itemName(item), gameUi.listQty[k]);
        drawText(font, kPriceX, y, "%4d crowns", price);
        drawIcon(itemIcon(item), kIconX, y - 1);
    }
    drawCursorMark(shown);
    drawPanel(346, 4, 72, 16);
    drawText(bfontNamed("dialog"), 350, 8, "%4d crowns", playerInventory.crowns);
}

}  // namespace vh
