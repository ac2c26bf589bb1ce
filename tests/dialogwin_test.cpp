/*
 * Tests for the dialog window, checking what it draws on a test canvas by reading pixels and text
 * back at fixed places. The fixture fills the global villager and conversation tables and makes
 * three entities: two villagers and a crate that has no villager part. `show` sets the line and
 * reveal count, clears the canvas and draws one frame. `TearDown` empties the shared tables and
 * entities so that no case carries state into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/dialog/dialog.h"
#include "gfx/dialogwin.h"
#include "gfx/gamescreen.h"
#include "rpg/dialog.h"
#include "rpg/inventory.h"
#include "rpg/gameui.h"
#include "rpg/quests.h"
#include "rpg/villagers.h"
#include "sim/world_step.h"
#include "world/worldview.h"

namespace vh {
namespace {

using test::kBlack;
using test::LogCapture;
using namespace test::dialog;

// Indexes into `convos.entries`; `kLines` is the number of entries the fixture fills.
enum FixtureLine { Hello, Quiet, Ask, Three, Empty, Four, kLines };

// Where the window's parts sit on the canvas.
constexpr int kTextX = 20, kTextY = 160;
// Top-left of the speaker's name on the name plate above the text box.
constexpr int kNameX = 48, kNameY = 140;

// Maren the elder, a villager with nothing of her own to say, and a crate
// that is nobody; five lines, set straight into the table.
class DialogWindowTest : public ::testing::Test {
protected:
    // The third field of each `VillagerDef` is what that villager says when no line is set; Hush's
    // is empty, so the window falls back to "Go away.".
    void SetUp() override {
        load(tree);
        villagers.count = 2;
        villagers.entries[0] = VillagerDef{"elder", "Maren", "Fine weather."};
        villagers.entries[1] = VillagerDef{"mute", "Hush", ""};
        convos.count = kLines;
        line(Hello, "Hello there.");
        // A line with `hideName` set is drawn without any name plate.
        line(Quiet, "...").hideName = true;
        ConvoLine& ask = line(Ask, "Which way?");
        ask.choiceCount = 2;
        textCopy(ask.choices[0], "Left");
        textCopy(ask.choices[1], "Right");
        ConvoLine& three = line(Three, "Pick one.");
        three.choiceCount = 3;
        textCopy(three.choices[0], "A");
        textCopy(three.choices[1], "B");
        textCopy(three.choices[2], "C");
        line(Empty, "");
        ConvoLine& four = line(Four, "Where now?");
        four.choiceCount = 4;
        textCopy(four.choices[0], "North");
        textCopy(four.choices[1], "Straight ahead!");  // the longest a choice can be
        textCopy(four.choices[2], "South");
        textCopy(four.choices[3], "Home");
        elder = villager(0);
        mute = villager(1);
        // A plain entity with no `Villager` component, used as a partner that is not a villager.
        crate = standing(300, 200);
        gameUi = GameUi{};
        gameUi.state = GameState_dialog;
        gameUi.partner = elder;
    }
    // The tables and `gameUi` are globals shared by every test, so each is emptied here.
    void TearDown() override {
        _entityResetAll();
        test::regionReset();
        convos.count = 0;
        dialogTriggers.count = 0;
        villagers.count = 0;
        quests.count = 0;
        gameUi = GameUi{};
    }
    // Resets entry `i`, copies in the message and sets every link and effect field to -1, so only
    // the fields a test assigns afterwards take part.
    static ConvoLine& line(int i, const char* message) {
        ConvoLine& l = convos.entries[i];
        l = ConvoLine{};
        textCopy(l.message, message);
        for (int& n : l.next) n = -1;
        l.give = l.remove = l.quest = l.bump = l.unlock = -1;
        return l;
    }
    // Gives a new entity a `Villager` component pointing at row `v` of the villager table.
    static EntityId villager(int v) {
        EntityId e = standing(0, 0);
        _componentAdd<Villager>(e, cVillager)->villager = v;
        return e;
    }
    // `_dialogDraw` also steps `gameUi.reveal`, so tests read the reveal count back after this
    // call. The offset checks require that the draw leaves `drawOffset` at zero when it returns.
    void show(int line, int reveal) {
        gameUi.dialogLine = line;
        gameUi.reveal = reveal;
        canvas.clear();
        _dialogDraw();
        EXPECT_EQ(drawOffset.x, 0);
        EXPECT_EQ(drawOffset.y, 0);
    }
    // Reads text from the box, up to 300 pixels wide; `name` reads up to 80 pixels of the plate.
    std::string text() { return readText(canvas, Font_dialog, kTextX, kTextY, 300); }
    std::string name() { return readText(canvas, Font_dialog, kNameX, kNameY, 80); }
    bool panelAt(int x, int y) { return canvas.at(x, y) == kBlockColour[Block_panel]; }

    test::Canvas canvas;
    test::AssetTree tree;
    EntityId elder = 0, mute = 0, crate = 0;
};

// Each frame adds one to `reveal`, and the box then shows `reveal / 2` characters. For example, 9
// steps to 10, which shows the 5 characters "Hello". At 23 the next step would be 24, enough for
// all 12 characters, so reveal jumps straight to 256.
TEST_F(DialogWindowTest, TheLineIsTypedOutHalfACharacterAFrame) {
    struct Case {
        int reveal;        // before the frame
        const char* text;  // the first reveal / 2 characters, after the frame's step
        int after;
    };
    const Case cases[] = {
        {0, "", 1},
        {1, "H", 2},
        {9, "Hello", 10},
        {22, "Hello there", 23},
        {23, "Hello there.", 256},  // the last character: the whole line is out
        {256, "Hello there.", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reveal);
        show(Hello, c.reveal);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(gameUi.reveal, c.after);
    }
    // Frame by frame from the start, the line is out after 24 of them.
    gameUi.reveal = 0;
    // 23 frames take reveal from 0 to 23, and the 24th frame takes it to 256.
    for (int f = 0; f < 23; ++f) _dialogDraw();
    EXPECT_EQ(gameUi.reveal, 23);
    _dialogDraw();
    EXPECT_EQ(gameUi.reveal, 256);
}

TEST_F(DialogWindowTest, WhatIsSaidAndWhoSaysIt) {
    // Made and then destroyed, so the partner id points at an entity that no longer exists.
    EntityId gone = villager(0);
    _entityDestroy(gone);
    struct Case {
        const char* what;
        EntityId partner;
        int line;
        const char* text;
        const char* speaker;  // nullptr: no name plate
    };
    // A missing, out-of-range or empty line falls back to the villager's own words, or to "Go
    // away.". A speaker that is gone or is not a villager still gets a plate, with the name "Bob".
    const Case cases[] = {
        {"a line", elder, Hello, "Hello there.", "Maren"},
        {"no line: the villager's own words", elder, -1, "Fine weather.", "Maren"},
        {"no line, nothing of its own", mute, -1, "Go away.", "Hush"},
        {"no line, not a villager", crate, -1, "Go away.", "Bob"},
        {"a partner that is gone", gone, Hello, "Hello there.", "Bob"},
        {"a line the table lacks", elder, 999, "Invalid dialog line.", "Maren"},
        {"an empty line", elder, Empty, "Go away.", "Maren"},
        {"a line that hides the name", elder, Quiet, "...", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameUi.partner = c.partner;
        show(c.line, 256);
        EXPECT_EQ(text(), c.text);
        // The text box covers x 10 to 415 and y 150 to 229; the pixels just outside it must stay
        // black.
        EXPECT_TRUE(panelAt(10, 150));
        EXPECT_TRUE(panelAt(415, 229));
        EXPECT_EQ(canvas.at(9, 150), kBlack);
        EXPECT_EQ(canvas.at(10, 230), kBlack);
        // The name plate starts at (35, 132) and reaches at least x 134 even for a three-letter
        // name.
        EXPECT_EQ(panelAt(35, 132), c.speaker != nullptr);
        EXPECT_EQ(panelAt(134, 149), c.speaker != nullptr);
        EXPECT_EQ(canvas.at(35, 131), kBlack);
        EXPECT_EQ(name(), c.speaker ? c.speaker : "");
    }
}

// Width is the longest row in characters times 6, plus 20, but never under 100; height is the
// number of rows times 15, plus 10. For example, "   Straight ahead!" has 18 characters: 108 + 20
// = 128, so x = 416 - 128 = 288. Four rows give 70, so y = 140 - 70 = 70.
TEST_F(DialogWindowTest, ChoicesShowOnceTheLineIsOutInAPanelThatHoldsThem) {
    struct Panel {
        int x, y, w, h;
    };
    struct Case {
        const char* what;
        int line;
        int reveal;
        int cursor;
        std::vector<std::string> rows;  // empty: no choices shown
        Panel panel;
    };
    // The panel keeps its bottom edge at y 140, above the text box, and its
    // right edge at 416; it grows up with more rows and left with a longer
    // choice (6 pixels a character, 10 either side). Rows are 15 apart,
    // 10 inside the panel.
    const Panel two{316, 100, 100, 40};
    const Case cases[] = {
        {"still typing", Ask, 10, 0, {}, two},
        {"the first row chosen", Ask, 256, 0, {"> Left", "   Right"}, two},
        {"the second row chosen", Ask, 256, 1, {"   Left", "> Right"}, two},
        {"three rows", Three, 256, 2, {"   A", "   B", "> C"}, {316, 85, 100, 55}},
        {"four rows, one of fifteen characters",
         Four,
         256,
         3,
         {"   North", "   Straight ahead!", "   South", "> Home"},
         {288, 70, 128, 70}},
        {"a line without choices", Hello, 256, 0, {}, two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameUi.cursor = c.cursor;
        show(c.line, c.reveal);
        bool shown = !c.rows.empty();
        const Panel& p = c.panel;
        // Opposite corners are panel colour only when choices are shown, and the pixels just
        // above, left and right of the panel stay black.
        EXPECT_EQ(panelAt(p.x, p.y), shown);
        EXPECT_EQ(panelAt(p.x + p.w - 1, p.y + p.h - 1), shown);
        EXPECT_EQ(canvas.at(p.x, p.y - 1), kBlack);
        EXPECT_EQ(canvas.at(p.x - 1, p.y + p.h / 2), kBlack);
        EXPECT_EQ(canvas.at(p.x + p.w, p.y + p.h / 2), kBlack);
        EXPECT_FALSE(panelAt(p.x + p.w / 2, p.y + p.h)) << "the panel runs into the text box";
        for (int row = 0; row < 4; ++row) {
            // Every row is read, and rows past the last choice must be blank.
            EXPECT_EQ(readText(canvas, Font_dialog, p.x + 10, p.y + 10 + 15 * row, p.w - 10),
                      row < static_cast<int>(c.rows.size()) ? c.rows[row] : "")
                << "row " << row;
        }
    }
}

// A choice the purse cannot pay for is drawn grey; the other stays plain.
TEST_F(DialogWindowTest, AChoiceThatCannotBeTakenIsGrey) {
    // Hello costs 15 crowns; Ask's Left leads to it and Right leads to the free Quiet line.
    line(Hello, "Fifteen crowns.").crowns = -15;
    convos.entries[Ask].next[0] = Hello;
    convos.entries[Ask].next[1] = Quiet;
    playerInventory = PlayerInventory{};
    // With a purse of 5, Left cannot be paid for and is drawn in the grey font; with 15 it is
    // drawn plain.
    for (int purse : {5, 15}) {
        SCOPED_TRACE(purse);
        playerInventory.crowns = purse;
        gameUi.cursor = 1;
        show(Ask, 256);
        bool dear = purse < 15;
        // The panel for two choices sits at (316, 100), so its first row is read at (326, 110).
        EXPECT_EQ(readText(canvas, Font_dialogGray, 326, 110, 90), dear ? "   Left" : "");
        EXPECT_EQ(readText(canvas, Font_dialog, 326, 110, 90), dear ? "" : "   Left");
        EXPECT_EQ(readText(canvas, Font_dialog, 326, 125, 90), "> Right");
    }
    playerInventory = PlayerInventory{};
}

TEST_F(DialogWindowTest, TheNamePlateHoldsALongName) {
    villagers.entries[0] = VillagerDef{"elder", "Maren the Elder of Varnholde", "Fine weather."};
    show(Hello, 256);
    // 28 characters of 6 pixels and 13 either side.
    EXPECT_TRUE(panelAt(35 + 193, 132));
    // The plate is 194 pixels wide, so it ends at x 228 and x 229 is black.
    EXPECT_EQ(canvas.at(35 + 194, 140), kBlack);
    EXPECT_EQ(name(), "Maren the Elder of Varnholde");
}

TEST_F(DialogWindowTest, TheGameScreenShowsTheWindowOverTheWorld) {
    EntityId e = standing(100, 80, "villager");
    _componentAdd<Villager>(e, cVillager)->villager = 0;
    gameUi.partner = e;
    gameUi.dialogLine = Hello;
    gameUi.reveal = 9;
    canvas.clear();
    // `_gameUiDraw` draws the world and the dialog window together and steps reveal once, like
    // `_dialogDraw`.
    _gameUiDraw();
    EXPECT_EQ(canvas.at(100, 80), kBlockColour[Block_villager]);
    EXPECT_EQ(text(), "Hello");
    EXPECT_EQ(name(), "Maren");
    EXPECT_EQ(gameUi.reveal, 10);
}

TEST_F(DialogWindowTest, TheMarkOverAVillagerShowsItsConversation) {
    // Maren's feet on (100, 80): the mark's corner 24 pixels above them.
    // It sorts just in front of her: a post standing behind her is covered
    // by it, one standing in front covers it.
    auto* at = _componentGet<Position>(elder, cPosition);
    // Positions are stored in sixteenths of a pixel, so this puts Maren's feet at (100, 80).
    at->x = 100 * 16;
    at->y = 80 * 16;
    struct Case {
        const char* what;
        int icon;
        int npc;
        int postFeet;  // a post drawn over the mark's place, or 0
        uint32_t colour;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"something new", DialogIcon_new, 0, 0, kBlockColour[Block_qmWhite], {}},
        {"something to hand in", DialogIcon_handIn, 0, 0, kBlockColour[Block_qmGreen], {}},
        {"no mark", DialogIcon_none, 0, 0, kBlack, {}},
        {"a sprite the data lacks", DialogIcon_gray, 0, 0, kBlack, {"Cannot find sprite ui/qmgray"}},
        {"someone else's conversation", DialogIcon_new, 1, 0, kBlack, {}},
        {"a post behind her", DialogIcon_new, 0, 70, kBlockColour[Block_qmWhite], {}},
        {"a post in front of her", DialogIcon_new, 0, 90, kBlockColour[Block_post], {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogTriggers.count = 1;
        DialogTrigger& t = dialogTriggers.entries[0];
        t = DialogTrigger{};
        // Every quest condition is set to -1, so only `npc` and `displayIcon` differ between
        // cases.
        t.entry = t.questNotBegun = t.questAwaiting = t.questCompleted = t.questInProgress = -1;
        // Index 0 is Maren's row in the villager table; 1 is Hush's, so no mark appears over
        // Maren.
        t.npc = c.npc;
        t.displayIcon = c.icon;
        EntityId post = c.postFeet ? standing(100, c.postFeet, "post", c.postFeet - 56) : 0;
        // Collects problems logged during the draw, such as the missing grey sprite.
        LogCapture log;
        canvas.clear();
        worldDraw();
        EXPECT_EQ(log.problems(), c.warnings);
        // The mark's corners sit at (100, 56) and (107, 63), 24 pixels above her feet.
        EXPECT_EQ(canvas.at(100, 56), c.colour);
        EXPECT_EQ(canvas.at(107, 63), c.colour);
        // The edge pixels are checked only when no post is present, since a post may cover them.
        if (!c.postFeet) {
            EXPECT_EQ(canvas.at(100, 55), kBlack);
            EXPECT_EQ(canvas.at(99, 56), kBlack);
        }
        // Removed so that the next case starts without the post.
        if (post) _entityDestroy(post);
    }
}

}  // namespace
}  // namespace vh
