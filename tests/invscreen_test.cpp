#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "entity/query.h"
#include "fixtures/hud/hud.h"
#include "gfx/invscreen.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "support/scripted_platform.h"

namespace vh {
namespace {

using test::kBlack;
using test::scripted;
using namespace test::hud;

// Where things land on the canvas: the window sits 53 pixels right, the
// list's rows are 23 apart from y 62, and the list shows through x 93..223,
// y 62..215.
constexpr int kX = 53;
constexpr int kListLeft = 93, kListRight = 224, kListTop = 62, kListBottom = 216;

enum FixtureItem { Sword, Apple, Stone };

// A sword worn in slot 0, three apples, a stone of no known type, an empty
// slot and an item index the table does not have; 20 crowns; the hero at 3
// of 10 hit points.
class InventoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        load(tree);
        itemTypes.count = 3;
        itemTypes.entries[0] = ItemType{"unknown", ItemCategory_misc};
        itemTypes.entries[1] = ItemType{"Weapon", ItemCategory_weapon};
        itemTypes.entries[2] = ItemType{"Food", ItemCategory_food};
        items.count = 3;
        item(Sword, "Wood Sword", 1, "icon/sword", "A stick with an edge.");
        item(Apple, "Red Apple", 2, "icon/apple", "Crisp.");
        item(Stone, "Odd Stone", -1, "icon/stone", "Warm to the touch.");
        items.entries[Apple].value = 2;
        playerInventory = PlayerInventory{};
        playerInventory.slots[0] = {Sword, 1, EquipSlot_weapon};
        playerInventory.slots[1] = {Apple, 3, EquipSlot_none};
        playerInventory.slots[2] = {Stone, 1, EquipSlot_none};
        playerInventory.slots[4] = {99, 1, EquipSlot_none};
        playerInventory.crowns = 20;
        hero = spawnPlayer(10, 3);
        gameUi = GameUi{};
        gameUi.state = GameState_inventory;
        inputState = InputState{};
    }
    void TearDown() override {
        _entityResetAll();
        test::regionReset();
        items.count = 0;
        itemTypes.count = 0;
        playerInventory = PlayerInventory{};
        gameUi = GameUi{};
        inputState = InputState{};
    }
    static void item(int i, const char* name, int type, const char* icon, const char* desc) {
        Item& it = items.entries[i];
        it = Item{};
        textCopy(it.id, name);
        textCopy(it.name, name);
        textCopy(it.desc, desc);
        it.type = type;
        it.icon = _spriteFind(icon);
        it.price = -1;
        it.skill[0] = it.skill[1] = it.skill[2] = -1;
    }
    void draw() {
        canvas.clear();
        _inventoryDraw();
        EXPECT_EQ(drawOffset.x, 0);
        EXPECT_EQ(drawOffset.y, 0);
    }
    // One frame of the window with these keys held.
    void frame(std::set<int> held = {}) {
        scripted.keys = std::move(held);
        inputUpdate();
        _inventoryUpdate();
    }
    void tap(int key) {
        frame({key});
        frame();
    }
    // One frame in which only this action went down (or nothing at all).
    void pressOnly(int action = -1) {
        inputState.current[Action_up] = inputState.current[Action_down] = false;
        inputState.previous[Action_up] = inputState.previous[Action_down] = false;
        if (action >= 0) inputState.current[action] = true;
        _inventoryUpdate();
    }
    // The canvas row of slot s's top edge as the list is scrolled now.
    static int rowTop(int s) { return kListTop + 23 * s - gameUi.invScrollSmooth / 100; }
    int hp() { return _componentGet<Actor>(hero, cActor)->hp; }
    bool blank(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (canvas.at(x, y) != kBlack) {
                    ADD_FAILURE() << "drawn at " << x << ", " << y;
                    return false;
                }
            }
        }
        return true;
    }

    test::ScriptedPlatform platform_;
    test::Canvas canvas;
    test::AssetTree tree;
    EntityId hero = 0;
};

TEST_F(InventoryScreenTest, EachRowShowsItsSlot) {
    struct Row {
        const char* what;
        int slot;
        uint32_t frame;
        const char* name;
        const char* type;
        const char* worn;
        const char* count;
        int icon;  // Block, or -1 for none
    };
    const Row rows[] = {
        {"worn sword, the chosen row", 0, kChosenColour, "Wood Sword", "(Weapon)", "Equipped", "", Block_sword},
        {"three apples", 1, kSlotColour, "Red Apple", "(Food)", "", "*3", Block_apple},
        {"an item of no known type", 2, kSlotColour, "Odd Stone", "Unknown (Error2)", "", "*1", Block_stone},
        {"empty", 3, kEmptyColour, "", "", "", "", -1},
        {"an item the table lacks: the frame alone", 4, kSlotColour, "", "", "", "", -1},
    };
    draw();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int y = rowTop(r.slot);
        EXPECT_EQ(canvas.at(kX + 40, y), r.frame);
        EXPECT_EQ(canvas.at(kX + 40 - 1, y), kBlack);
        EXPECT_EQ(canvas.at(kListRight - 1, y + 19), r.frame);
        EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 63, y + 5, 60), r.name);
        EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 64, y + 13, 60), r.type);
        EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 125, y + 13, 18), r.worn);
        EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 152, y + 13, 15), r.count);
        // Icons are placed by their top-left corner, not their pivot.
        if (r.icon >= 0) {
            EXPECT_EQ(canvas.at(kX + 42, y + 3), kBlockColour[r.icon]);
            EXPECT_EQ(canvas.at(kX + 47, y + 8), kBlockColour[r.icon]);
            EXPECT_EQ(canvas.at(kX + 41, y + 3), r.frame);
            EXPECT_EQ(canvas.at(kX + 42, y + 2), r.frame);
        } else {
            EXPECT_EQ(canvas.at(kX + 44, y + 5), r.frame);
        }
    }
}

TEST_F(InventoryScreenTest, TheWindowAroundTheList) {
    draw();
    EXPECT_EQ(canvas.at(kX + 30, 39), kBlockColour[Block_invPanel]);
    EXPECT_EQ(canvas.at(kX + 29, 39), kBlack);
    EXPECT_EQ(canvas.at(kX + 39, 165), kBlockColour[Block_invPanelBack]);
    EXPECT_EQ(canvas.at(kX + 38, 165), kBlack);
    EXPECT_EQ(canvas.at(kX + 30, 15), kBlockColour[Block_invTabs]);
    EXPECT_EQ(canvas.at(kX + 30, 14), kBlack);
    // The hero's hearts stay in view: 3 of 10 hit points.
    EXPECT_EQ(canvas.at(9, 9), kBlockColour[Block_heartFull]);
    EXPECT_EQ(canvas.at(24, 9), kBlockColour[Block_heartHalf]);
    // The purse in its own panel at the top-right corner, the count right-aligned in four places.
    EXPECT_EQ(canvas.at(346, 4), kBlockColour[Block_panel]);
    EXPECT_EQ(canvas.at(417, 19), kBlockColour[Block_panel]);
    EXPECT_EQ(canvas.at(345, 4), kBlack);
    EXPECT_EQ(readText(canvas, Font_dialog, 350, 8, 60), "  20 crowns");
    playerInventory.crowns = 12345;
    draw();
    EXPECT_EQ(readText(canvas, Font_dialog, 350, 8, 60), "12345 crowns");
}

TEST_F(InventoryScreenTest, TheChosenRowIsMarkedAndDescribed) {
    items.entries[Sword].value = 3;
    struct Case {
        int cursor;
        const char* name;
        const char* stats;  // what the item does, under its icon
        const char* desc;
        int icon;  // Block, or -1 for none
    };
    const Case cases[] = {
        {0, "Wood Sword", "Attack +3", "A stick with an edge.", Block_sword},
        {1, "Red Apple", "Heals 2", "Crisp.", Block_apple},
        {2, "Odd Stone", "For crafting", "Warm to the touch.", Block_stone},
        {3, "", "", "", -1},  // empty
        {4, "", "", "", -1},  // not in the item table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor);
        gameUi.cursor = c.cursor;
        draw();
        for (int s = 0; s < 7; ++s) {
            EXPECT_EQ(canvas.at(kX + 40, rowTop(s)) == kChosenColour, s == c.cursor) << "frame of row " << s;
        }
        EXPECT_EQ(readCentred(canvas, Font_dialogExtruded, kX + 187, 48, 93), c.name);
        EXPECT_EQ(readCentred(canvas, Font_dialog, kX + 187, 118, 93), c.stats);
        EXPECT_EQ(readCentred(canvas, Font_dialog, kX + 187, 162, 93), c.desc);
        if (c.icon >= 0) {
            EXPECT_EQ(canvas.at(kX + 226, 90), kBlockColour[c.icon]);
            EXPECT_EQ(canvas.at(kX + 231, 95), kBlockColour[c.icon]);
            EXPECT_EQ(canvas.at(kX + 225, 90), kBlack);
            EXPECT_EQ(canvas.at(kX + 226, 89), kBlack);
        } else {
            EXPECT_TRUE(blank(kX + 187, 40, kX + 280, 170));
        }
    }
}

TEST_F(InventoryScreenTest, TheListGlidesAfterTheCursor) {
    playerInventory.slots[6] = {Apple, 7, EquipSlot_none};
    // One press of Down a frame from slot 0 to 6: the list starts to scroll
    // once the cursor passes slot 4, the drawn scroll (hundredths) following
    // a tenth of the way each frame.
    struct Step {
        int cursor, scroll, smooth;
    };
    const Step steps[] = {{1, 0, 0},     {2, 0, 0},      {3, 0, 0},      {4, 0, 0},
                          {5, 15, 150},  {6, 38, 515},   {6, 38, 843},   {6, 38, 1138}};
    for (size_t f = 0; f < std::size(steps); ++f) {
        pressOnly(f < 6 ? Action_down : -1);
        EXPECT_EQ(gameUi.cursor, steps[f].cursor) << "frame " << f + 1;
        EXPECT_EQ(gameUi.invScroll, steps[f].scroll) << "frame " << f + 1;
        EXPECT_EQ(gameUi.invScrollSmooth, steps[f].smooth) << "frame " << f + 1;
    }
    for (int f = 0; f < 100; ++f) pressOnly();
    EXPECT_EQ(gameUi.invScroll, 38);
    // The glide stops once a tenth of the way left rounds to nothing, just
    // under a pixel short of 38.
    EXPECT_EQ(gameUi.invScrollSmooth, 3791);

    draw();
    int y = rowTop(6);
    EXPECT_EQ(y, 163);
    EXPECT_EQ(canvas.at(kX + 40, y), kChosenColour);
    EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 152, y + 13, 15), "*7");
    // Rows are cut off at the edges of the list: slot 1 shows from y 62,
    // slot 8 down to y 215, and no frame reaches past x 223.
    EXPECT_EQ(canvas.at(kListLeft, kListTop), kSlotColour);
    EXPECT_EQ(canvas.at(kListRight - 1, kListBottom - 1), kEmptyColour);
    EXPECT_TRUE(blank(kListLeft, 0, kListRight, kListTop));
    EXPECT_TRUE(blank(kListLeft, kListBottom, kListRight, kCanvasHeight));
    EXPECT_TRUE(blank(kListRight, kListTop, kX + 187, kListBottom));
    // The clip ends with the list: the details are not cut.
    EXPECT_EQ(readCentred(canvas, Font_dialogExtruded, kX + 187, 48, 93), "Red Apple");

    // Back up to the top: the list follows once the cursor is on slot 1.
    for (int f = 0; f < 5; ++f) pressOnly(Action_up);
    EXPECT_EQ(gameUi.invScroll, 0);
    for (int f = 0; f < 100; ++f) pressOnly();
    EXPECT_EQ(gameUi.invScrollSmooth / 100, 0);
    draw();
    EXPECT_EQ(readText(canvas, Font_dialogGray, kX + 63, kListTop + 5, 60), "Wood Sword");
}

TEST_F(InventoryScreenTest, TheCursorStaysOnTheList) {
    pressOnly(Action_up);
    EXPECT_EQ(gameUi.cursor, 0);
    for (int f = 0; f < 20; ++f) pressOnly(Action_down);
    EXPECT_EQ(gameUi.cursor, 15);
    EXPECT_EQ(gameUi.invScroll, 23 * 15 - 100);
}

TEST_F(InventoryScreenTest, WithoutAPlayerOnlyTheWorldShows) {
    EntityId thing = _entityCreate();
    auto* pos = _componentAdd<Position>(thing, cPosition);
    pos->x = 300 * 16;
    pos->y = 200 * 16;
    _componentAdd<Sprite>(thing, cSprite)->sprite = _spriteFind("world");
    _entityDestroy(hero);
    draw();
    int ink = 0;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) ink += canvas.at(x, y) != kBlack;
    }
    EXPECT_EQ(canvas.at(300, 200), kBlockColour[Block_world]);
    EXPECT_EQ(ink, 64);
}

TEST_F(InventoryScreenTest, BackOrInventoryCloses) {
    for (int key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_C}) {
        SCOPED_TRACE(key);
        gameUi.state = GameState_inventory;
        tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_DOWN);
        EXPECT_EQ(gameUi.cursor, 2);
        frame({key});
        EXPECT_EQ(gameUi.state, GameState_inventory);  // on the release
        frame();
        EXPECT_EQ(gameUi.state, GameState_play);
        EXPECT_EQ(gameUi.cursor, 0);
    }
}

TEST_F(InventoryScreenTest, ConfirmUsesTheChosenRow) {
    // Return on its release; X and Z on their press from the keyboard.
    tap(SDL_SCANCODE_DOWN);
    frame({SDL_SCANCODE_RETURN});
    EXPECT_EQ(hp(), 3);
    frame();
    EXPECT_EQ(hp(), 5);
    EXPECT_EQ(playerInventory.slots[1].count, 2);
    frame({SDL_SCANCODE_X});
    EXPECT_EQ(hp(), 7);
    frame({SDL_SCANCODE_X});
    frame();
    EXPECT_EQ(hp(), 7);
    tap(SDL_SCANCODE_Z);
    EXPECT_EQ(hp(), 9);
    EXPECT_EQ(playerInventory.slots[1].count, 0);

    // The worn sword comes off and goes back on.
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_none);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_weapon);
}

TEST_F(InventoryScreenTest, ControllerConfirmsOnlyWithA) {
    int pad = 0;
    inputState.openController = &pad;
    tap(SDL_SCANCODE_DOWN);
    scripted.buttons = {SDL_CONTROLLER_BUTTON_X};
    frame();
    scripted.buttons = {};
    frame();
    EXPECT_EQ(hp(), 3);
    scripted.buttons = {SDL_CONTROLLER_BUTTON_A};
    frame();
    scripted.buttons = {};
    frame();
    EXPECT_EQ(hp(), 5);
}

TEST_F(InventoryScreenTest, TheClosingFrameUsesNothing) {
    // Neither the apple chosen before nor the sword on the row the cursor
    // goes back to.
    tap(SDL_SCANCODE_DOWN);
    frame({SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN});
    frame();
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(hp(), 3);
    EXPECT_EQ(playerInventory.slots[1].count, 3);
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_weapon);
}

}  // namespace
}  // namespace vh
