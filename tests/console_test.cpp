/*
 * Tests the developer console in three parts: command parsing and its effects on a fixture player,
 * the variable store's capacity and name and value cuts, and the layout consoleDraw gives the log
 * ring and input line. A command runs by copying text into console.line and calling
 * consoleExecute. Messages logged meanwhile are captured and turned into level-letter strings for
 * comparison. The fixture fills the item, status effect and quest tables by hand and resets them,
 * the console and all entities around each test.
 */
#include "console/console.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "fixtures/gfx/canvas.h"
#include "fixtures/gfx/text.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "sim/combat.h"
#include "support/support.h"

namespace vh {
namespace {

using test::LogCapture;

// What a line logged, one entry per message: "E:", "W:", "I:" or "D:" and
// the text.
std::vector<std::string> logged(const LogCapture& log) {
    std::vector<std::string> out;
    // Indexes "EWID" by the entry's level, so error, warn, info and debug must be levels 0 to 3 in
    // that order.
    for (const test::LogEntry& e : log.entries()) out.push_back(std::string(1, "EWID"[e.level]) + ":" + e.text);
    return out;
}

// The player with an Actor, three items (Bread stacks, the two swords do
// not), one status effect and one quest, set straight into the tables; an
// empty inventory and no console variables.
class ConsoleTest : public ::testing::Test {
protected:
    // These are indices into items.entries as filled below, so Bread is 0, Stick 1 and Club 2, and
    // they appear that way in the state strings.
    enum { Bread, Stick, Club };

    void SetUp() override {
        // Start-up is followed by a full reset so every test begins with no entities, whatever an
        // earlier test left behind.
        entityStoreStartup();
        _entityResetAll();
        console = Console{};
        // Items name their type by index into itemTypes. Bread uses type 1 (food) and both swords
        // use type 2 (weapon).
        itemTypes.count = 3;
        itemTypes.entries[0] = ItemType{"unknown", ItemCategory_misc};
        itemTypes.entries[1] = ItemType{"Food", ItemCategory_food};
        itemTypes.entries[2] = ItemType{"Sword", ItemCategory_weapon};
        items.count = 3;
        item(Bread, "Bread", 1);
        item(Stick, "Stick", 2);
        item(Club, "Club", 2);
        statusEffects.count = 1;
        statusEffects.entries[0] = StatusEffect{};
        textCopy(statusEffects.entries[0].name, "might");
        quests.count = 1;
        quests.entries[0] = Quest{};
        textCopy(quests.entries[0].name, "harvest");
        // Item -1 with count 0 marks a slot as empty, so state() lists no slots.
        for (InventorySlot& slot : playerInventory.slots) slot = {-1, 0, EquipSlot_none};
        player = _entityCreate();
        _componentAdd<Player>(player, cPlayer);
        // hp 10 is the baseline shown in the first state strings.
        _componentAdd<Actor>(player, cActor)->hp = 10;
    }
    void TearDown() override {
        _entityResetAll();
        console = Console{};
        // These are process-wide tables, so they are emptied for tests that follow.
        items.count = itemTypes.count = statusEffects.count = quests.count = 0;
        for (InventorySlot& slot : playerInventory.slots) slot = {-1, 0, EquipSlot_none};
    }
    static void item(int i, const char* id, int type) {
        items.entries[i] = Item{};
        textCopy(items.entries[i].id, id);
        items.entries[i].type = type;
        items.entries[i].price = -1;
        for (int& s : items.entries[i].skill) s = -1;
    }
    // The capture is created just before consoleExecute, so it holds only what this one line
    // logged.
    static std::vector<std::string> run(const std::string& line) {
        textCopy(console.line, line.c_str());
        LogCapture log;
        consoleExecute();
        return logged(log);
    }
    // What the commands can change, in one line.
    std::string state() {
        // A missing Cheats or StatusEffects component reads as 0. Only the first status effect's
        // framesLeft counts toward fx.
        const auto* cheats = _componentGet<Cheats>(player, cCheats);
        const auto* fx = _componentGet<StatusEffects>(player, cStatusEffects);
        std::string s = "god " + std::to_string(cheats && cheats->god) + " noclip " +
                        std::to_string(cheats && cheats->noclip) + " hp " +
                        std::to_string(_componentGet<Actor>(player, cActor)->hp) + " fx " +
                        std::to_string(fx ? fx->framesLeft[0] > 0 : 0) + " quest " +
                        std::to_string(quests.entries[0].active) + " slots";
        // Only non-empty slots are listed, in slot order, as item index "x" count. For example,
        // "0x5 1x1" is five Bread in one slot and one Stick in the next.
        for (const InventorySlot& slot : playerInventory.slots) {
            if (slot.count > 0) s += " " + std::to_string(slot.item) + "x" + std::to_string(slot.count);
        }
        return s;
    }
    EntityId player = 0;
};

// Run in order on one game: each line, what it logged, and the state after.
TEST_F(ConsoleTest, CommandsTheirMessagesAndEffects) {
    struct Case {
        const char* line;
        std::vector<std::string> log;
        const char* state;
    };
    // The cases run in order and state carries from line to line. "god" with no argument toggles,
    // on and off set, and any other word or argument count logs usage and leaves the state alone.
    // sethp takes leading digits and gives 0 for "abc" without a warning. give warns on "3x" but
    // still adds one. set joins its value words with single spaces. get reports each name on its
    // own debug line. del of an unknown name is silent. Command names are case-sensitive.
    const Case cases[] = {
        {"", {}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"    ", {}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god", {}, "god 1 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god", {}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god on", {}, "god 1 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"  god   on  ", {}, "god 1 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god off", {}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god yes", {"E:usage: god [on|off]"}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"god on on", {"E:usage: god [on|off]"}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"noclip", {}, "god 0 noclip 1 hp 10 fx 0 quest 0 slots"},
        {"noclip on", {}, "god 0 noclip 1 hp 10 fx 0 quest 0 slots"},
        {"noclip off", {}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"noclip ON", {"E:usage: noclip [on|off]"}, "god 0 noclip 0 hp 10 fx 0 quest 0 slots"},
        {"sethp 42abc", {}, "god 0 noclip 0 hp 42 fx 0 quest 0 slots"},
        {"sethp abc", {}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots"},
        {"sethp", {"E:usage: sethp <amount>"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots"},
        {"sethp 5 6", {"E:usage: sethp <amount>"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots"},
        {"give Bread 3x", {"W:invalid integer '3x'"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x1"},
        {"give Bread 4", {}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5"},
        {"give Stick", {}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"give Stick 2", {"W:inventory full"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"give Cake", {"W:Cannot find item Cake"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"give Cake 5", {"W:Cannot find item Cake"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"give", {"E:usage: give <item> [amount]"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"give Bread 1 2", {"E:usage: give <item> [amount]"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"statusfx haste", {"W:Cannot find status effect haste"}, "god 0 noclip 0 hp 0 fx 0 quest 0 slots 0x5 1x1"},
        {"statusfx might", {}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"statusfx", {"E:usage: statusfx <name>"}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"statusfx might might", {"E:usage: statusfx <name>"}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"quest fishing", {"W:Cannot find quest fishing"}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"quest", {"E:usage: quest <name>"}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"quest harvest harvest", {"E:usage: quest <name>"}, "god 0 noclip 0 hp 0 fx 1 quest 0 slots 0x5 1x1"},
        {"quest harvest", {}, "god 0 noclip 0 hp 0 fx 1 quest 1 slots 0x5 1x1"},
        {"set", {"E:usage: set <name> <value>"}, nullptr},
        {"set greeting", {"E:usage: set <name> <value>"}, nullptr},
        {"set greeting hello   big  world", {}, nullptr},
        {"get greeting nothing", {"D:greeting = hello big world", "D:nothing undefined"}, nullptr},
        {"set greeting bye", {}, nullptr},
        {"get greeting", {"D:greeting = bye"}, nullptr},
        {"get", {"E:usage: get <names...>"}, nullptr},
        {"del", {"E:usage: del <names...>"}, nullptr},
        {"del nothing greeting", {}, nullptr},
        {"get greeting", {"D:greeting undefined"}, nullptr},
        {"help",
         {"I:reload                 - reloads the current region", "I:god [on|off]           - toggles god mode",
          "I:noclip [on|off]        - toggles noclip", "I:sethp <amount>         - sets player hp",
          "I:give <item> [quantity] - give player an item", "I:help                   - lists commands"},
         nullptr},
        {"help me", {"E:usage: help"}, nullptr},
        {"Help", {"E:unknown command Help"}, nullptr},
        {"  fly away", {"E:unknown command fly"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line '") + c.line + "'");
        EXPECT_EQ(run(c.line), c.log);
        // A null state marks a line that changes no game state, so only its log is compared.
        if (c.state) {
            EXPECT_EQ(state(), c.state);
        }
    }
}

TEST_F(ConsoleTest, AFullInventoryRefusesAndSaysSo) {
    // Every slot holds a Stick, which does not stack, so there is nowhere for Bread to go.
    for (InventorySlot& slot : playerInventory.slots) slot = {Stick, 1, EquipSlot_none};
    EXPECT_EQ(run("give Bread"), std::vector<std::string>{"W:inventory full"});
    // A lookup of -1 confirms that the refused give placed nothing.
    EXPECT_EQ(_inventoryFindSlot(Bread), -1);
    // An unknown item is not a full inventory: only the lookup warns.
    EXPECT_EQ(run("give Cake"), std::vector<std::string>{"W:Cannot find item Cake"});
}

TEST_F(ConsoleTest, WithoutAPlayerTheCheatsDoNothing) {
    // With the player destroyed, every player cheat is expected to log nothing and change nothing.
    _entityDestroy(player);
    for (const char* line : {"god", "noclip on", "sethp 3", "statusfx might"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), std::vector<std::string>{});
    }
}

TEST_F(ConsoleTest, VariablesFillUpNamesAndValuesAreCut) {
    // This fills every variable slot with v0 up to v(kConsoleVars-1), each holding its own number.
    for (int i = 0; i < kConsoleVars; ++i) {
        ASSERT_EQ(run("set v" + std::to_string(i) + " " + std::to_string(i)), std::vector<std::string>{});
    }
    struct Case {
        const char* line;
        std::vector<std::string> log;
    };
    const std::string longName(32, 'n');
    // Once the store is full, a new name is refused but an existing one can still be overwritten.
    // Deleting v7 frees exactly one slot, which "extra" takes, so "another" is refused again.
    const Case cases[] = {
        {"set extra 1", {"E:too many variables set"}},
        {"get extra v7", {"D:extra undefined", "D:v7 = 7"}},
        {"set v7 seven", {}},
        {"get v7", {"D:v7 = seven"}},
        {"del v7", {}},
        {"set extra 1 2", {}},
        {"get extra", {"D:extra = 1 2"}},
        {"set another 1", {"E:too many variables set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.log);
    }
    // Names compare on their first 32 characters; values keep 127.
    run("del v0");
    // The name is 32 'n' followed by "xyz". Only the first 32 characters count, so the get with
    // "other" in place of "xyz" finds the same variable. It echoes the name as typed.
    EXPECT_EQ(run("set " + longName + "xyz 1"), std::vector<std::string>{});
    EXPECT_EQ(run("get " + longName + "other"), std::vector<std::string>{"D:" + longName + "other = 1"});
    EXPECT_TRUE(varSet("v1", std::string(200, 'a').c_str()));
    EXPECT_EQ(std::string(varFind("v1")->value), std::string(127, 'a'));
}

// A font for the log lines ten pixels a glyph, so a message wraps within the
// 205 pixels without the text outgrowing what one draw takes; the input
// line's font is the readable one of fixtures/gfx/text.h.
std::string consoleFontsIni() {
    // posX equals the codepoint, so a glyph's first atlas column is its byte. posY picks the
    // font's row. Dialog glyphs are 1 pixel wide, gray ones 10. The widest gray glyph, at column
    // 126, ends at 136, inside the 140-pixel atlas the tests build.
    std::string ini;
    for (int f : {test::text::Font_dialog, test::text::Font_dialogGray}) {
        std::string codes, xs, ys, widths;
        for (int c = 33; c < 127; ++c) {
            codes += std::to_string(c) + " ";
            xs += std::to_string(c) + " ";
            ys += std::to_string(f * test::text::kGlyphHeight) + " ";
            widths += f == test::text::Font_dialog ? "1 " : "10 ";
        }
        ini += "[" + std::string(test::text::kFontNames[f]) + "]\ncodepoints = " + codes + "\nposX = " + xs +
               "\nposY = " + ys + "\nwidths = " + widths +
               "\nheight = 3\nlineSpacing = 1\ncharGap = 0\nspaceWidth = 1\n";
    }
    return ini;
}

TEST(ConsoleView, MessagesStackByTheLinesTheyTakeOverTheInputBar) {
    test::Canvas canvas;
    test::AssetTree tree;
    // The atlas is 140 pixels wide and two glyph rows tall, one row per font.
    tree.image("bfonts.bmp", 140, 2 * test::text::kGlyphHeight, test::text::atlasColour);
    tree.file("sprites.ini", "");
    tree.file("bfonts.ini", consoleFontsIni());
    {
        test::InDirectory in(tree.dir.path());
        loadSprites();
        loadBFonts();
    }
    // The ring is emptied so that only the two messages below are drawn.
    logRing.count = 0;
    {
        // The capture stops the messages from printing. They still reach the log ring, as the
        // drawing shows.
        LogCapture quiet;
        logError("%s",
                 "aaaaaaaaaaa bbbbbbbbbbb ccccccccccc");  // three lines of 110 pixels
        logDebug("%s", "d");
    }
    textCopy(console.line, "give Bread");
    constexpr uint32_t kWhite = 0xFFFFFF, kCream = 0xF1FCD6;
    SDL_SetRenderDrawColor(app.renderer, 255, 255, 255, 255);
    SDL_RenderClear(app.renderer);
    // A non-zero offset is set beforehand so the checks below prove consoleDraw resets it to 0,0.
    drawOffset = DrawOffset{7, 7};
    consoleDraw();
    EXPECT_EQ(drawOffset.x, 0);
    EXPECT_EQ(drawOffset.y, 0);

    // The bars: black along the bottom, cream over the right half above it.
    EXPECT_EQ(canvas.at(0, 227), test::kBlack);
    EXPECT_EQ(canvas.at(425, 239), test::kBlack);
    EXPECT_EQ(canvas.at(0, 226), kWhite);
    EXPECT_EQ(canvas.at(213, 120), kCream);
    EXPECT_EQ(canvas.at(425, 226), kCream);
    EXPECT_EQ(canvas.at(212, 150), kWhite);
    EXPECT_EQ(canvas.at(300, 119), kWhite);

    // Right-aligned at 422: the last glyph of each line starts at 412 (its
    // first atlas column is its byte, in the gray font's row). The font puts
    // a message's lines 4 pixels apart; the next message starts 10 pixels
    // further down per line the one before took.
    auto gray = [](char c) { return test::text::atlasColour(c, test::text::kGlyphHeight); };
    // The three lines of the first message are at rows 123, 127 and 131. It took three lines, so
    // the next message starts at 123 + 3 × 10 = 153.
    EXPECT_EQ(canvas.at(412, 123), gray('a'));
    EXPECT_EQ(canvas.at(412, 127), gray('b'));
    EXPECT_EQ(canvas.at(412, 131), gray('c'));
    for (int y = 134; y < 153; ++y) EXPECT_EQ(canvas.at(412, y), kCream) << y;
    EXPECT_EQ(canvas.at(412, 153), gray('d'));
    // Cream at 411 shows the glyph starts at 412 and ends at 422, the right edge.
    EXPECT_EQ(canvas.at(411, 153), kCream);
    EXPECT_EQ(canvas.at(412, 156), kCream);
    // This reads 60 pixels of the dialog font at row 230. The prompt ">" follows four spaces.
    EXPECT_EQ(test::text::readText(canvas, test::text::Font_dialog, 0, 230, 60), "    >give Bread");
    // The console and ring are globals, so they are reset for later tests.
    console = Console{};
    logRing.count = 0;
}

TEST(ConsoleView, OnlyTheNewestMessagesThatFitAreShownAndLongTextStaysInItsPlace) {
    test::Canvas canvas;
    test::AssetTree tree;
    tree.image("bfonts.bmp", 140, 2 * test::text::kGlyphHeight, test::text::atlasColour);
    tree.file("sprites.ini", "");
    tree.file("bfonts.ini", consoleFontsIni());
    {
        test::InDirectory in(tree.dir.path());
        loadSprites();
        loadBFonts();
    }
    auto gray = [](char c) { return test::text::atlasColour(c, test::text::kGlyphHeight); };
    constexpr uint32_t kWhite = 0xFFFFFF, kCream = 0xF1FCD6;
    auto draw = [&] {
        SDL_SetRenderDrawColor(app.renderer, 255, 255, 255, 255);
        SDL_RenderClear(app.renderer);
        consoleDraw();
    };

    // Ten messages of three lines each: the panel has room for ten lines,
    // so the newest three messages show, the first of them at the top.
    logRing.count = 0;
    {
        LogCapture quiet;
        // kLogRingLines messages, 'a' onward, each three 11-letter words. That is three lines per
        // message by the wrap worked out above.
        for (char c = 'a'; c < 'a' + kLogRingLines; ++c) {
            std::string word(11, c);
            logError("%s %s %s", word.c_str(), word.c_str(), word.c_str());
        }
    }
    draw();
    EXPECT_EQ(canvas.at(412, 123), gray('h'));
    EXPECT_EQ(canvas.at(412, 153), gray('i'));
    EXPECT_EQ(canvas.at(412, 183), gray('j'));
    // After j's lines at 183, 187 and 191, the panel is empty cream down to the bar at 227.
    for (int y = 194; y < 227; ++y) EXPECT_EQ(canvas.at(412, y), kCream) << y;

    // A word wider than the panel is cut at its left edge, not drawn over
    // the world.
    logRing.count = 0;
    {
        LogCapture quiet;
        // 30 glyphs of 10 pixels make 300, so the text, right-aligned to 422, would start at 122,
        // left of the panel's edge at 213.
        logError("%s", std::string(30, 'w').c_str());
    }
    draw();
    // 213 − 122 = 91 is column 1 of the tenth w. That glyph's atlas columns start at 'w', so its
    // second column carries the colour of 'x'.
    EXPECT_EQ(canvas.at(213, 123), gray('x')) << "the second column of a w";
    EXPECT_EQ(canvas.at(212, 123), kWhite);

    // A line longer than the strip shows its end, after a mark of the cut,
    // on one line.
    std::string typed;
    // This fills the whole line buffer, kConsoleLineSize − 1 characters, with digits cycling 0 to
    // 9 so any cut point can be read back.
    for (int i = 0; i < kConsoleLineSize - 1; ++i) typed += static_cast<char>('0' + i % 10);
    textCopy(console.line, typed.c_str());
    draw();
    // The read covers the full 426-pixel width of the dialog font at row 230, and the leading
    // spaces are stripped next.
    std::string shown = test::text::readText(canvas, test::text::Font_dialog, 0, 230, 426);
    shown.erase(0, shown.find_first_not_of(' '));
    // The strip shows "><" and then only the last 68 characters typed.
    EXPECT_EQ(shown, "><" + typed.substr(typed.size() - 68));
    // A span of (-1, -1) means row 234 has no ink, so the line did not wrap.
    EXPECT_EQ(canvas.inkSpan(234), std::make_pair(-1, -1)) << "a second line";
    console = Console{};
    logRing.count = 0;
}

}  // namespace
}  // namespace vh
