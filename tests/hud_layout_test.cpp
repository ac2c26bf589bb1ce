/*
 * Checks the heads-up display at its fullest load against the screen it sits on. `fullest` fills
 * the world with a hero, four status effects, an active boss, six long quests, the longest hint,
 * full-length notices, cheats and ten hours played. One test sets each game state and takes the
 * rectangles `hudLayout` reports, plus the performance overlay's. It checks that none leaves the
 * canvas, overlaps another or covers an area that screen must keep clear. A second test draws
 * everything and requires each lit pixel to fall inside some reported rectangle. A third checks
 * that extreme timings are clamped to text the overlay's width holds.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "fixtures/hud/hud.h"
#include "gfx/font.h"
#include "gfx/gamescreen.h"
#include "gfx/hud.h"
#include "main/app.h"
#include "main/perf.h"
#include "rpg/gameui.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "sim/combat.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/support.h"

namespace vh {

// Found by argument lookup, so outside the unnamed namespace.
std::ostream& operator<<(std::ostream& os, const HudRect& r) {
    // Prints as "(x, y, w x h)" so failure messages show the offending rectangle.
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

namespace {

using namespace test::hud;

// Indexed by HudPart value, so the order must follow that enumeration; `pieces` names each part by
// its index here.
const char* const kPartNames[HudPart_count] = {"hearts",  "status icons", "boss bar",   "tracker",
                                               "hint",    "notices",      "status line"};

// Half-open on the right and bottom: for {0, 0, 4, 4}, x 3 is inside and x 4 is not.
bool inside(const HudRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// The display at its fullest, drawn with the shipped fonts and art over an
// empty world: every heart the data allows, four status effects, the boss
// fight, six quests with the longest titles, the longest hint and four of
// the longest notices, cheats on and ten hours played.
class HudLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        dataForget();
        dataLoadAll();
        test::regionReset();
        _entityResetAll();
        gameUi = GameUi{};
        // The layout is computed for the game screen; the previous main state is restored in
        // TearDown so later tests see it unchanged.
        savedState_ = app._state2;
        app._state2 = MainState_game;
        questsClear();
        objectivesTable();
        noticeReset();
    }
    void TearDown() override {
        questsClear();
        noticeReset();
        _entityResetAll();
        gameUi = GameUi{};
        app._state2 = savedState_;
        canvas_.reset();
        dataForget();
    }

    void fullest(int maxHp) {
        // One point short of the maximum, so the hearts include a half heart, e.g. 12 max and 11
        // hp gives five full hearts and a half.
        hero_ = spawnPlayer(maxHp, maxHp - 1);
        auto* fx = _componentAdd<StatusEffects>(hero_, cStatusEffects);
        for (int s = 0; s < 4; ++s) {
            // Cycles the loaded effects through the four slots; this needs at least one effect in
            // the table, or the modulo divides by zero.
            fx->effect[s] = s % statusEffects.count;
            fx->framesLeft[s] = 100;
        }
        EntityId boss = _entityCreate();
        _componentAdd<Boss>(boss, cBoss)->active = true;
        _componentAdd<Actor>(boss, cActor)->hp = 100;
        for (int q = 0; q < 6; ++q) {
            std::string title = "The Long Road Past Quest Nr " + std::to_string(q) + "..";
            _questBegin(addQuest(title.c_str(), q == 0, {Obj_slimes, Obj_craft}));
        }
        world.hintVisible = true;
        std::string hint;
        while (hint.size() + 8 < kHintTextSize) hint += "Welcome ";
        textCopy(world.hintText, hint.c_str());
        // At half a character a frame, twice the buffer size in frames means the whole hint is
        // already typed out.
        world.hintTimer = 2 * kHintTextSize;
        for (int n = 0; n < kNotices; ++n) {
            std::string text = std::to_string(n) + " Wooden Swords cannot go into a bag that is full";
            // Cut to kNoticeSize - 1 characters so each notice fills its buffer exactly,
            // terminator included.
            noticePush("%s", text.substr(0, kNoticeSize - 1).c_str());
        }
        gameUi.cheatsUsed = true;
        // 60 * 60 * 60 * 10 = 2,160,000 frames, ten hours at sixty frames a second.
        gameUi.playFrames = 60 * 60 * 60 * 10;
    }

    // Every piece shown, with the performance overlay.
    std::vector<std::pair<std::string, HudRect>> pieces() {
        // A part with zero width or height is not shown on the current screen and is left out.
        HudLayout l = hudLayout();
        std::vector<std::pair<std::string, HudRect>> out;
        for (int p = 0; p < HudPart_count; ++p) {
            if (l.part[p].w > 0 && l.part[p].h > 0) out.push_back({kPartNames[p], l.part[p]});
        }
        out.push_back({"performance overlay", perfOverlayRect()});
        return out;
    }

    std::unique_ptr<test::HeadlessCanvas> canvas_;
    EntityId hero_ = 0;
    MainState savedState_ = MainState_invalid;
};

TEST_F(HudLayoutTest, NoPieceCoversAnotherTheHeroOrTheWindows) {
    // What each screen must keep visible besides the display's own pieces.
    struct Screen {
        int state;
        std::vector<HudRect> keep;
    };
    // The purse and the item list appear on more than one screen, so they are named once.
    const HudRect purse{346, 4, 72, 16}, list{40, 40, 346, 180};
    const Screen screens[] = {
        {GameState_play, {kHeroArea}},
        {GameState_hitstop, {kHeroArea}},
        {GameState_pause, {kHeroArea, {135, 80, 156, 84}}},
        {GameState_gameOver, {kHeroArea, {113, 80, 200, 80}}},
        {GameState_console, {{213, 120, 213, 107}, {0, 227, 426, 13}}},
        {GameState_inventory, {purse, {83, 39, 260, 186}, {91, 17, 41, 22}}},  // the panel and its tab
        {GameState_dialog, {{10, 150, 406, 80}, {35, 132, 100, 24}, {288, 70, 128, 70}}},
        {GameState_shop, {purse, list}},
        {GameState_chest, {list}},
        {GameState_craft, {list}},
        {GameState_endDemo, {{113, 80, 200, 80}}},
    };
    const HudRect canvas{0, 0, kCanvasWidth, kCanvasHeight};
    // At two hit points a heart, 20 fills one row of ten and 40 fills two. 41 is still twenty
    // hearts, while 42 is twenty-one and switches to numbers; 1000000 tests the widest number.
    for (int maxHp : {2, 12, 20, 40, 41, 42, 1000000}) {
        // Cleared before each `fullest` so quests, notices and entities from the previous round do
        // not accumulate.
        _entityResetAll();
        questsClear();
        objectivesTable();
        noticeReset();
        fullest(maxHp);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(testing::Message() << "maxHp " << maxHp << ", state " << screen.state);
            gameUi.state = screen.state;
            auto shown = pieces();
            for (size_t a = 0; a < shown.size(); ++a) {
                const auto& [name, r] = shown[a];
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= canvas.w && r.y + r.h <= canvas.h)
                    << name << " " << r << " leaves the canvas";
                // Starting past a checks each pair once.
                for (size_t b = a + 1; b < shown.size(); ++b) {
                    EXPECT_FALSE(hudOverlap(r, shown[b].second))
                        << name << " " << r << " covers " << shown[b].first << " " << shown[b].second;
                }
                for (const HudRect& keep : screen.keep) {
                    EXPECT_FALSE(hudOverlap(r, keep)) << name << " " << r << " covers " << keep;
                }
            }
        }
    }
}

TEST_F(HudLayoutTest, WhatIsDrawnStaysInsideItsPieces) {
    // Every pixel of the display, wrapped text included, lies in the piece
    // it belongs to: the layout the rectangle test checks is what players
    // see.
    for (int maxHp : {12, 40, 1000000}) {
        SCOPED_TRACE(testing::Message() << "maxHp " << maxHp);
        _entityResetAll();
        questsClear();
        objectivesTable();
        noticeReset();
        fullest(maxHp);
        SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
        SDL_RenderClear(app.renderer);
        _gameUiDraw();
        // Drawn with a rate above 9999 fps, so the overlay shows its widest text, "9999+fps".
        perfOverlayDraw(16, 3, 4, 101000.0);
        // The hint was typed one step further by the draw.
        auto shown = pieces();
        int stray = 0;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                if (canvas_->canvasPixel(x, y) == 0) continue;
                bool in = false;
                for (const auto& piece : shown) in |= inside(piece.second, x, y);
                // Only the first five strays are reported to keep the output short; stray still
                // counts all of them.
                if (!in && stray++ < 5) ADD_FAILURE() << "a pixel at " << x << ", " << y << " outside every piece";
            }
        }
        EXPECT_EQ(stray, 0);
        // The long hint wraps inside its box, and the tracker's long lines
        // inside its panel.
        HudLayout l = hudLayout();
        EXPECT_GT(l.hintLines, 1);
        // All six begun quests are accounted for, either listed or counted as more.
        EXPECT_EQ(l.trackedCount + l.more, 6);
        EXPECT_GT(l.more, 0);
    }
}

TEST_F(HudLayoutTest, ThePerformanceOverlayShowsHugeRatesInItsWidth) {
    struct Case {
        int total, update, render;
        double fps;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {16, 3, 4, 60.0, "16ms 3+4ms 60fps"},
        {17, 0, 1, 101000.0, "17ms 0+1ms 9999+fps"},
        {16, 0, 0, inf, "16ms 0+0ms 9999+fps"},
        {4500, 1200, -3, 0.0, "999ms 999+0ms 0fps"},
    };
    auto band = [&] {
        HudRect r = perfOverlayRect();
        std::vector<uint32_t> out;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) out.push_back(canvas_->canvasPixel(x, y));
        }
        return out;
    };
    int font = _bfontFind("dialog_extruded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int state : {GameState_play, GameState_console}) {
            gameUi.state = state;
            HudRect r = perfOverlayRect();
            // The right edge stays at 422 for every case, so even the clamped text keeps within
            // the overlay's width.
            EXPECT_EQ(r.x + r.w, 422);
            // In the console the input strip takes the bottom edge, so the overlay moves to the
            // top.
            EXPECT_EQ(r.y, state == GameState_console ? 4 : 230);
            SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
            SDL_RenderClear(app.renderer);
            perfOverlayDraw(c.total, c.update, c.render, c.fps);
            std::vector<uint32_t> drawn = band();
            // The draw colour is still black from the clear above, so this blanks the canvas
            // before the reference text is drawn.
            SDL_RenderClear(app.renderer);
            drawText(font, r.x, r.y, "%s", c.text);
            EXPECT_EQ(drawn, band());
        }
    }
}

}  // namespace
}  // namespace vh
