#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/hud/hud.h"
#include "gfx/gamescreen.h"
#include "gfx/hud.h"
#include "gfx/named.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "sim/world_step.h"

namespace vh {
namespace {

using test::kBlack;
using test::LogCapture;
using namespace test::hud;

// A line of text read back from the canvas: where it starts, its font and
// what it reads.
struct Line {
    int x, y;
    Font font;
    std::string text;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.x << ", " << l.y << ", " << kFontNames[l.font] << ", \"" << l.text << "\"}";
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        load(tree);
        statusEffectsTable();
        questsClear();
        objectivesTable();
        gameUi = GameUi{};
        playerInventory = PlayerInventory{};
        noticeReset();
    }
    void TearDown() override {
        questsClear();
        noticeReset();
        _entityResetAll();
        test::regionReset();
        gameUi = GameUi{};
    }
    void draw() {
        canvas.clear();
        _hudDraw();
        EXPECT_EQ(drawOffset.x, 0);
        EXPECT_EQ(drawOffset.y, 0);
    }
    // An 8 x 8 block with its top-left corner at (x, y) and nothing just
    // above or left of it.
    void expectBlockAt(int x, int y, Block b) {
        EXPECT_EQ(canvas.at(x, y), kBlockColour[b]) << "at " << x << ", " << y;
        EXPECT_EQ(canvas.at(x + 7, y + 7), kBlockColour[b]) << "at " << x << ", " << y;
        EXPECT_EQ(canvas.at(x - 1, y), kBlack) << "at " << x << ", " << y;
        EXPECT_EQ(canvas.at(x, y - 1), kBlack) << "at " << x << ", " << y;
    }
    int inkCount() {
        int n = 0;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) n += canvas.at(x, y) != kBlack;
        }
        return n;
    }

    // Every line of text on the canvas, top to bottom; a glyph is three rows
    // tall, so a line is where its text first shows.
    std::vector<Line> textLines() {
        std::vector<Line> lines;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int f = 0; f < Font_count; ++f) {
                Font font = static_cast<Font>(f);
                std::string row = readText(canvas, font, 0, y, kCanvasWidth);
                size_t x = row.find_first_not_of(' ');
                if (x == std::string::npos || readText(canvas, font, 0, y - 1, kCanvasWidth) == row) continue;
                lines.push_back({static_cast<int>(x), y, font, row.substr(x)});
            }
        }
        return lines;
    }
    void expectPanel(int x, int y, int w, int h) {
        uint32_t panel = kBlockColour[Block_panel];
        EXPECT_EQ(canvas.at(x, y), panel) << "top-left of " << x << ", " << y;
        EXPECT_EQ(canvas.at(x + w - 1, y + h - 1), panel) << "bottom-right of " << x << ", " << y;
        EXPECT_EQ(canvas.at(x + w, y + h / 2), kBlack) << "right of " << x << ", " << y;
        EXPECT_EQ(canvas.at(x + w / 2, y + h), kBlack) << "below " << x << ", " << y;
        EXPECT_EQ(canvas.at(x - 1, y + h / 2), kBlack) << "left of " << x << ", " << y;
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(HudTest, EachHeartIsTwoHitPointsInRowsOfTen) {
    struct Case {
        int maxHp, hp;
        std::vector<Block> hearts;
    };
    constexpr Block F = Block_heartFull, H = Block_heartHalf, N = Block_heartNone;
    const Case cases[] = {
        {10, 5, {F, F, H, N, N}},
        {7, 7, {F, F, F}},  // the odd seventh point has no heart
        {4, 1, {H, N}},
        {4, 0, {N, N}},
        {1, 1, {}},
        {24, 23, {F, F, F, F, F, F, F, F, F, F, F, H}},  // the eleventh heart starts a second row
        {40, 40, std::vector<Block>(20, F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " of " << c.maxHp);
        _entityResetAll();
        spawnPlayer(c.maxHp, c.hp);
        draw();
        int n = static_cast<int>(c.hearts.size());
        for (int h = 0; h < n; ++h) expectBlockAt(9 + 15 * (h % 10), 9 + 15 * (h / 10), c.hearts[h]);
        EXPECT_EQ(canvas.at(9 + 15 * (n % 10), 9 + 15 * (n / 10)), kBlack) << "a heart too many";
    }
}

TEST_F(HudTest, MoreThanTwentyHeartsShowAsNumbers) {
    // Hit points up to the data's limit would be thousands of hearts.
    for (int maxHp : {42, 1000000}) {
        SCOPED_TRACE(maxHp);
        _entityResetAll();
        EntityId hero = spawnPlayer(maxHp, 17);
        auto* fx = _componentAdd<StatusEffects>(hero, cStatusEffects);
        fx->effect[0] = 0;
        fx->framesLeft[0] = 100;
        draw();
        expectBlockAt(9, 9, Block_heartFull);
        EXPECT_EQ(canvas.at(24, 9), kBlack) << "a second heart";
        EXPECT_EQ(readText(canvas, Font_dialog, 27, 11, 100), "17 / " + std::to_string(maxHp));
        expectBlockAt(8, 32, Block_fxA);  // the icons keep their row under one row of hearts
    }
    _entityResetAll();
    spawnPlayer(42, 0);
    draw();
    expectBlockAt(9, 9, Block_heartNone);
}

TEST_F(HudTest, UnderTheBagHeartsKeepLeftOfItsWindow) {
    // The bag's window starts at x 83: rows of five hearts, the status
    // icons under the last row.
    gameUi.state = GameState_inventory;
    EntityId hero = spawnPlayer(24, 24);
    auto* fx = _componentAdd<StatusEffects>(hero, cStatusEffects);
    fx->effect[0] = 1;
    fx->framesLeft[0] = 100;
    canvas.clear();
    _hudDrawVitals();
    for (int h = 0; h < 12; ++h) expectBlockAt(9 + 15 * (h % 5), 9 + 15 * (h / 5), Block_heartFull);
    EXPECT_EQ(canvas.at(84, 9), kBlack);
    expectBlockAt(8, 62, Block_fxB);
}

TEST_F(HudTest, StatusIconsLineUpInSlotOrder) {
    struct Slot {
        int effect, framesLeft;
    };
    struct Case {
        const char* what;
        Slot slots[4];
        std::vector<std::pair<int, Block>> icons;  // x of the top-left corner
    };
    const Case cases[] = {
        {"stopped and empty slots leave no gap",
         {{0, 0}, {0, 100}, {-1, 100}, {1, 5}},
         {{8, Block_fxA}, {24, Block_fxB}}},
        {"an effect the table lacks keeps its place",
         {{99, 100}, {0, 100}, {0, 0}, {0, 0}},
         {{24, Block_fxA}}},
        {"all four",
         {{1, 1}, {0, 1}, {1, 1}, {0, 1}},
         {{8, Block_fxB}, {24, Block_fxA}, {40, Block_fxB}, {56, Block_fxA}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        EntityId hero = spawnPlayer(0, 0);
        auto* fx = _componentAdd<StatusEffects>(hero, cStatusEffects);
        for (int s = 0; s < 4; ++s) {
            fx->effect[s] = c.slots[s].effect;
            fx->framesLeft[s] = c.slots[s].framesLeft;
        }
        draw();
        for (const auto& [x, b] : c.icons) expectBlockAt(x, 32, b);
        for (int x : {8, 24, 40, 56}) {
            bool expected = false;
            for (const auto& icon : c.icons) expected |= icon.first == x;
            if (!expected) {
                EXPECT_EQ(canvas.at(x + 3, 35), kBlack) << "an icon at " << x;
            }
        }
    }
}

TEST_F(HudTest, OnlyThePlayerIsShown) {
    // Hit points and effects on someone else: nothing at all.
    EntityId other = _entityCreate();
    auto* actor = _componentAdd<Actor>(other, cActor);
    actor->maxHp = actor->hp = 6;
    auto* fx = _componentAdd<StatusEffects>(other, cStatusEffects);
    fx->effect[0] = 0;
    fx->framesLeft[0] = 100;
    draw();
    EXPECT_EQ(inkCount(), 0);

    // A player that is no fighter has no hearts, but its effects show.
    EntityId hero = _entityCreate();
    _componentAdd<Player>(hero, cPlayer);
    *_componentAdd<StatusEffects>(hero, cStatusEffects) = *fx;
    draw();
    expectBlockAt(8, 32, Block_fxA);
    EXPECT_EQ(inkCount(), 64);
}

TEST_F(HudTest, MissingArtOnlyWarns) {
    strcpy(sprites.entries[_spriteFind("ui/hearthalf")].name, "gone");
    spawnPlayer(4, 3);
    LogCapture log;
    draw();
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find sprite ui/hearthalf"});
    expectBlockAt(9, 9, Block_heartFull);
    EXPECT_EQ(canvas.at(24, 9), kBlack);
}

TEST_F(HudTest, TheGameScreenShowsItWhilePlaying) {
    struct Case {
        int state;
        bool hearts, inventory;
    };
    const Case cases[] = {
        {GameState_play, true, false},      {GameState_hitstop, true, false}, {GameState_console, false, false},
        {GameState_pause, false, false},    {GameState_inventory, true, true},
    };
    spawnPlayer(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        gameUi.state = c.state;
        gameUi.hitstopFrames = 5;
        canvas.clear();
        _gameUiDraw();
        EXPECT_EQ(canvas.at(9, 9) == kBlockColour[Block_heartFull], c.hearts);
        EXPECT_EQ(canvas.at(83, 39) == kBlockColour[Block_invPanel], c.inventory);
    }
}

TEST_F(HudTest, TheHintTypesItselfOutInAGrowingBox) {
    const std::string hint = "Stand by the sign and press Z to read it";
    ASSERT_EQ(hint.size(), 40u);
    spawnPlayer(2, 2);
    textCopy(world.hintText, hint.c_str());
    draw();
    EXPECT_EQ(canvas.at(14, 194), kBlack) << "a box for a hidden hint";
    EXPECT_EQ(world.hintTimer, 0);

    world.hintVisible = true;
    struct Case {
        int frames, chars, width;
    };
    // Half a character a frame; the box is 6 pixels a character wide (no
    // glyph is wider) plus 12, always 22 high.
    const Case cases[] = {{1, 0, 12}, {2, 1, 18}, {21, 10, 72}, {79, 39, 246}, {80, 40, 252}, {300, 40, 252}};
    int frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.frames << " frames");
        for (; frame < c.frames; ++frame) draw();
        EXPECT_EQ(readText(canvas, Font_dialog, 20, 200, 300), hint.substr(0, c.chars));
        expectPanel(14, 194, c.width, 22);
    }
    EXPECT_EQ(world.hintTimer, 256);  // stops counting once past the longest hint

    // The longest hint stops growing short of the middle of the canvas.
    const std::string longest(kHintTextSize - 1, 'w');
    textCopy(world.hintText, longest.c_str());
    draw();
    expectPanel(14, 194, 263, 22);
    EXPECT_EQ(readText(canvas, Font_dialog, 20, 200, 300), longest);
}

TEST_F(HudTest, TheQuestLastMovedIsOnTopWithItsCurrentObjective) {
    spawnPlayer(2, 2);
    int alpha = addQuest("Alpha", false, {Obj_talk, Obj_slimes, Obj_craft});
    int beta = addQuest("Beta", true, {Obj_craft});
    int gamma = addQuest("Gamma", false, {Obj_king});
    int done = addQuest("Done", false, {Obj_king});
    addQuest("Idle", false, {Obj_craft});
    _questBegin(alpha);
    _questBegin(beta);
    _questBegin(gamma);
    world.bossDefeated = true;
    _questBegin(done);
    ASSERT_TRUE(quests.entries[done].completed);
    // Alpha moves last: its talk is done, one slime of three down.
    _questEvent(ObjectiveKind_talk, -1);
    _questEvent(ObjectiveKind_defeat, 0);
    draw();
    // One panel in the top-right corner, as wide as its widest line (the
    // objective, indented 8) plus 4 either side, 10 a line plus 4 above
    // and below; the objectives already done are left out.
    EXPECT_EQ(textLines(), (std::vector<Line>{{284, 8, Font_dialog, "Alpha"},
                                              {292, 18, Font_dialog, "Defeat 3 slimes   1/3"},
                                              {284, 28, Font_dialog, "Gamma"},
                                              {284, 38, Font_dialog, "Beta"}}));
    expectPanel(280, 4, 142, 48);
}

TEST_F(HudTest, TheTrackerKeepsToItsCornerWithManyQuests) {
    spawnPlayer(2, 2);
    _questBegin(addQuest("Main", true, {Obj_king}));
    for (int i = 0; i < 8; ++i) _questBegin(addQuest(("Q" + std::to_string(i)).c_str(), false, {Obj_king}));
    draw();
    // The main quest keeps a place though begun first; the three side
    // quests begun last fill the others, and the rest are counted.
    EXPECT_EQ(textLines(), (std::vector<Line>{{284, 8, Font_dialog, "Q7"},
                                              {292, 18, Font_dialog, "Defeat the Slime King"},
                                              {284, 28, Font_dialog, "Q6"},
                                              {284, 38, Font_dialog, "Q5"},
                                              {284, 48, Font_dialog, "Main"},
                                              {284, 58, Font_dialogGray, "+5 more"}}));
    expectPanel(280, 4, 142, 68);

    // A title too long for the corner keeps the panel to it.
    questsClear();
    objectivesTable();
    _questBegin(addQuest(std::string(31, 'T').c_str(), false, {Obj_king}));
    draw();
    HudLayout l = hudLayout();
    EXPECT_EQ(l.part[HudPart_tracker].x + l.part[HudPart_tracker].w, 422);
    EXPECT_FALSE(hudOverlap(l.part[HudPart_tracker], kHeroArea));
}

TEST_F(HudTest, TheBossBarFillsNinetyTwoPixelsForAHundredPoints) {
    // What lies at a few probes of the bar: the frame's pieces at 165, 181
    // (stretched to 245) and 245; the fill from 165, its middle stretched
    // from 169, its right cap at 257; the title at (184, 5).
    struct Case {
        int hp;
        bool active;
        std::vector<std::pair<int, Block>> at;  // x on row 20, and what is drawn there
    };
    const Case cases[] = {
        {100, true, {{165, Block_bhpFillCap}, {200, Block_bhpFillMid}, {256, Block_bhpFillMid}, {258, Block_bhpFillCapr}}},
        {98, true, {{165, Block_bhpFillCap}, {254, Block_bhpFillMid}, {258, Block_count}}},  // fill 90: no right cap
        {50, true, {{165, Block_bhpFillCap}, {212, Block_bhpFillMid}, {213, Block_bhpFrameMid}, {246, Block_bhpFrameCapr}}},
        {4, true, {{165, Block_bhpFillCap}, {182, Block_bhpFrameMid}}},  // fill 3: the cap alone
        {2, true, {{165, Block_bhpFrameCap}, {182, Block_bhpFrameMid}, {244, Block_bhpFrameMid}}},  // the frame only
        {100, false, {{165, Block_count}, {200, Block_count}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << (c.active ? " active" : " asleep"));
        _entityResetAll();
        spawnPlayer(0, 0);
        EntityId boss = _entityCreate();
        _componentAdd<Boss>(boss, cBoss)->active = c.active;
        auto* actor = _componentAdd<Actor>(boss, cActor);
        actor->maxHp = 250;  // the bar reads hp against 100 whatever the maximum
        actor->hp = c.hp;
        draw();
        for (const auto& [x, b] : c.at) {
            EXPECT_EQ(canvas.at(x, 20), b == Block_count ? kBlack : kBlockColour[b]) << "at x " << x;
        }
        EXPECT_EQ(canvas.at(186, 7), c.active ? kBlockColour[Block_bhpTitle] : kBlack);
    }
}

TEST_F(HudTest, NoticesShowOverTheWorldAndOverWindows) {
    spawnPlayer(2, 2);
    noticePush("+1 Plank");
    noticePush("Not enough crowns");
    noticePush("Bag full");
    noticePush("+2 Bread");
    // Where each notice's text starts, by screen: over the world they are
    // right-aligned to x 420 with the newest on the bottom line, above the
    // status line; over a window centred in the band above it, where only
    // the newest three fit. None over the console or the end of the demo.
    struct Case {
        int state;
        std::vector<Line> lines;
    };
    auto right = [](int y, const std::string& t) { return Line{420 - static_cast<int>(t.size()), y, Font_dialogExtruded, t}; };
    auto centre = [](int y, const std::string& t) {
        return Line{136 + (200 - static_cast<int>(t.size())) / 2, y, Font_dialogExtruded, t};
    };
    const std::vector<Line> overWorld = {right(186, "+1 Plank"), right(196, "Not enough crowns"), right(206, "Bag full"),
                                         right(216, "+2 Bread")};
    const std::vector<Line> overWindow = {centre(3, "Not enough crowns"), centre(13, "Bag full"), centre(23, "+2 Bread")};
    const Case cases[] = {
        {GameState_play, overWorld},    {GameState_hitstop, overWorld}, {GameState_pause, overWorld},
        {GameState_shop, overWindow},   {GameState_chest, overWindow},  {GameState_inventory, overWindow},
        {GameState_console, {}},        {GameState_endDemo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        gameUi.state = c.state;
        canvas.clear();
        _gameUiDraw();
        std::vector<Line> shown;
        for (const Line& l : textLines()) {
            if (l.font == Font_dialogExtruded && l.y < 230) shown.push_back(l);
        }
        EXPECT_EQ(shown, c.lines);
    }
}

TEST_F(HudTest, NoticesFadeInTheirLastFrames) {
    spawnPlayer(2, 2);
    noticePush("Bag full");
    auto glyph = [&](int frames) {
        notices.lines[0].frames = frames;
        canvas.clear();
        _hudDrawNotices();
        return canvas.at(420 - 8, 216);  // the B
    };
    uint32_t full = glyph(kNoticeFrames);
    EXPECT_EQ(full, atlasColour('B', 2 * kGlyphHeight));
    EXPECT_EQ(glyph(30), full);
    uint32_t half = glyph(15);
    EXPECT_NE(half, full);
    EXPECT_NE(half, kBlack);
    EXPECT_LT(half >> 16, full >> 16);
    // The font draws at full strength again afterwards.
    canvas.clear();
    drawText(bfontNamed("dialog_extruded"), 0, 0, "B");
    EXPECT_EQ(canvas.at(0, 0), full);
}

}  // namespace
}  // namespace vh
