#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/hud/hud.h"
#include "gfx/gamescreen.h"
#include "gfx/hud.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"

namespace vh {
namespace {

using test::kBlack;
using test::LogCapture;
using namespace test::hud;

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        load(tree);
        statusEffectsTable();
        gameUi = GameUi{};
        playerInventory = PlayerInventory{};
    }
    void TearDown() override {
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

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(HudTest, EachHeartIsTwoHitPoints) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " of " << c.maxHp);
        _entityResetAll();
        spawnPlayer(c.maxHp, c.hp);
        draw();
        int n = static_cast<int>(c.hearts.size());
        for (int h = 0; h < n; ++h) expectBlockAt(9 + 15 * h, 9, c.hearts[h]);
        EXPECT_EQ(canvas.at(9 + 15 * n, 9), kBlack) << "a heart too many";
    }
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

}  // namespace
}  // namespace vh
