/*
 * Checks the recording text format both ways, including the exact fault message for each kind of
 * bad input, the route reader's line numbers and argument errors, the route bot's keys frame by
 * frame with and without a player's limits, and the state hash and outcome names. The game state
 * these tests touch is global (app, gameUi, the entity store, the inventory, quests, world), so
 * each fixture rebuilds it in SetUp and clears it in TearDown. HumanBotTest moves a slime in the
 * middle of a run to measure when the bot reacts. StateHashTest applies one change at a time to a
 * small world and compares the hash against that of the untouched world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "bot.h"
#include "entity/components.h"
#include "main/app.h"
#include "main/input.h"
#include "recording.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/quests.h"
#include "sim/world_step.h"
#include "state.h"

namespace vh::replay {
namespace {

constexpr ActionMask kRight = 1u << Action_right;
constexpr ActionMask kAttack = 1u << Action_attack;

TEST(RecordingTest, OneLinePerChangeOfInputReadBackAsPlayed) {
    // Changes fall at frames 0, 2, 4 and 5, so four frame lines and "end 7". The line for frame 4
    // reads "attack right" because names follow action order, not the order of the OR.
    const ActionMask held[] = {0, 0, kRight, kRight, kRight | kAttack, 0, 0};
    Recording r;
    r.comments = {"by hand"};
    for (int f = 0; f < 7; ++f) recordingAppend(r, f, held[f]);
    r.outcome = "play";
    r.hash = 0x0123456789abcdefull;
    std::string text = recordingWrite(r);
    EXPECT_EQ(text,
              "# by hand\n"
              "0 -\n"
              "2 right\n"
              "4 attack right\n"
              "5 -\n"
              "end 7 outcome=play hash=0123456789abcdef\n");

    Recording back;
    std::string error;
    ASSERT_TRUE(recordingRead(text, back, error)) << error;
    EXPECT_EQ(back.comments, r.comments);
    EXPECT_EQ(back.frames, 7);
    EXPECT_EQ(back.outcome, "play");
    EXPECT_EQ(back.hash, r.hash);
    // Frames without a line of their own, such as 1 and 3, must come back through the change
    // before them.
    for (int f = 0; f < 7; ++f) EXPECT_EQ(recordingHeldAt(back, f), held[f]) << "frame " << f;
}

TEST(RecordingTest, EveryActionKeepsItsName) {
    Recording r;
    // Every bit set, so every name in the table is written and must be read back.
    recordingAppend(r, 0, (1u << Action_count) - 1);
    r.outcome = "menu";
    std::string error;
    Recording back;
    ASSERT_TRUE(recordingRead(recordingWrite(r), back, error)) << error;
    EXPECT_EQ(recordingHeldAt(back, 0), (1u << Action_count) - 1);
    EXPECT_EQ(maskText(1u << Action_back | 1u << Action_pause), "back pause");
    EXPECT_EQ(actionFind("jump"), -1);
}

TEST(RecordingTest, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each expected message carries the line where the fault lies. The hash case has 17 digits,
    // one more than 64 bits hold, and "ABC" fails because it is upper case.
    const Case kCases[] = {
        {"0 -\n", "line 1: no end line"},
        {"0 jump\nend 1 outcome=play hash=0\n", "line 1: unknown action \"jump\""},
        {"0\nend 1 outcome=play hash=0\n", "line 1: no actions: write \"-\" for none"},
        {"-1 left\nend 1 outcome=play hash=0\n", "line 1: expected a frame number, got \"-1\""},
        {"5 -\n3 left\nend 9 outcome=play hash=0\n", "line 2: frame 3 does not come after the line before"},
        {"0 -\nend 1 outcome=play\n", "line 2: expected \"end <frames> outcome=<state> hash=<16 hex digits>\""},
        {"0 -\nend 1 outcome=play hash=12345678901234567\n", "line 2: a hash is 1 to 16 hex digits, lower case"},
        {"0 -\nend 1 outcome=play hash=ABC\n", "line 2: a hash is 1 to 16 hex digits, lower case"},
        {"4 left\nend 4 outcome=play hash=0\n", "line 2: the last change lies beyond the frames run"},
        {"0 -\nend 1 outcome=play hash=0\n1 -\n", "line 3: text after the end line"},
    };
    for (const Case& c : kCases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(recordingRead(c.text, r, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(RouteTest, StepsComeWithTheirLinesAndComments) {
    Route route;
    std::string error;
    ASSERT_TRUE(routeRead("walk 3 4  # to the well\n\n# nothing here\ntalk elder 0 1\n", route, error)) << error;
    ASSERT_EQ(route.steps.size(), 2u);
    EXPECT_EQ(route.steps[0].line, 1);
    EXPECT_EQ(route.steps[0].words, (std::vector<std::string>{"walk", "3", "4"}));
    EXPECT_EQ(route.steps[1].line, 4);
    EXPECT_EQ(route.steps[1].words, (std::vector<std::string>{"talk", "elder", "0", "1"}));

    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"jump 3\n", "line 1: unknown step \"jump\""},
        {"wait 1\nwalk 3\n", "line 2: walk takes 2 arguments"},
        {"close now\n", "line 1: close takes 0 arguments"},
        {"talk\n", "line 1: talk takes 1 to 8 arguments"},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(routeRead(c.text, route, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The bot's keys frame by frame, without a game: waiting and pressing need
// none, and a step that does stops the bot with its line.
TEST(BotTest, PressesLastOneFrameAndStepsOutsideAGameFail) {
    app = App{};
    // The loading screen is not a game, which is what makes the walk step fail below.
    app._state2 = MainState_loading;
    Route route;
    std::string error;
    ASSERT_TRUE(routeRead("wait 2\npress confirm\npress confirm\nwalk 3 4\n", route, error)) << error;
    Bot* bot = botCreate(route);
    std::vector<ActionMask> keys;
    ActionMask held = 0;
    while (botDecide(bot, held) == BotResult_running) keys.push_back(held);
    constexpr ActionMask kConfirm = 1u << Action_confirm;
    // Each press holds confirm for one frame and then releases it for one, so two presses in a row
    // show up as two separate presses.
    EXPECT_EQ(keys, (std::vector<ActionMask>{0, 0, kConfirm, 0, kConfirm, 0}));
    // Waiting and pressing ran; walk needs a game, so the bot stops with its line, its words and
    // the screen it found.
    EXPECT_EQ(botStatus(bot), "line 4: walk 3 4: not in a game but on the loading screen");
    botDestroy(bot);
}

// A player's limits: the hero at the origin facing right, a slime a sword's
// reach to his right, and a bot fighting it. Halfway, the slime jumps to his
// left; the bot turns to it only once it has seen the jump.
class HumanBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an empty entity store and default globals.
        entityStoreStartup();
        _entityResetAll();
        app = App{};
        app._state2 = MainState_game;
        gameUi = GameUi{};
        gameUi.state = GameState_play;
        hero = _entityCreate();
        _componentAdd<Player>(hero, cPlayer);
        _componentAdd<Position>(hero, cPosition);
        _componentAdd<Actor>(hero, cActor)->hp = 12;
        _componentAdd<Animator>(hero, cAnimator)->facing = Facing_right;
        slime = _entityCreate();
        _componentAdd<Position>(slime, cPosition)->x = 200;
        _componentAdd<Actor>(slime, cActor)->hp = 6;
        _componentAdd<Enemy>(slime, cEnemy);
    }
    void TearDown() override {
        _entityResetAll();
        app = App{};
        gameUi = GameUi{};
    }
    // The keys held in each of 120 frames; the slime jumps at frame 60.
    std::vector<ActionMask> play(const HumanLimits* human) {
        Route route;
        std::string error;
        EXPECT_TRUE(routeRead("fight 10\n", route, error)) << error;
        Bot* bot = botCreate(route, human);
        // play runs several times in one test, so the slime goes back to the hero's right before
        // each run.
        _componentGet<Position>(slime, cPosition)->x = 200;
        std::vector<ActionMask> keys;
        for (int f = 0; f < 120; ++f) {
            // From +200 to -200: from the hero's right to his left.
            if (f == kJump) _componentGet<Position>(slime, cPosition)->x = -200;
            ActionMask held = 0;
            EXPECT_EQ(botDecide(bot, held), BotResult_running);
            keys.push_back(held);
        }
        botDestroy(bot);
        return keys;
    }
    // The index of the first frame whose keys include `key`, or -1 if none does.
    static int firstWith(const std::vector<ActionMask>& keys, ActionMask key) {
        for (size_t f = 0; f < keys.size(); ++f) {
            if (keys[f] & key) return static_cast<int>(f);
        }
        return -1;
    }
    static constexpr int kJump = 60;
    EntityId hero = 0, slime = 0;
};

TEST_F(HumanBotTest, TheBotTurnsOnlyOnceItHasSeenTheJump) {
    constexpr ActionMask kLeft = 1u << Action_left;
    for (int reaction : {0, 15, 30}) {
        SCOPED_TRACE(reaction);
        HumanLimits human;
        human.reactionFrames = reaction;
        // The first left press is expected at 60 + reaction: at frames 60, 75 and 90.
        EXPECT_EQ(firstWith(play(&human), kLeft), kJump + reaction);
    }
    // The route bot sees at once.
    EXPECT_EQ(firstWith(play(nullptr), kLeft), kJump);
}

TEST_F(HumanBotTest, SwingsGoOffLateByItsOwnSeededGenerator) {
    // Takes the first value the game's generator gives after a reset. Resetting again and checking
    // it after play shows whether the bot drew from that generator.
    randReset();
    int untouched = rand();
    randReset();
    HumanLimits human;
    std::vector<ActionMask> first = play(&human);
    EXPECT_EQ(rand(), untouched) << "the bot draws nothing from the game's generator";
    // The same limits and seed must give the same keys every frame.
    EXPECT_EQ(play(&human), first) << "the same seed plays the same";
    human.seed = 2;
    EXPECT_NE(play(&human), first) << "another seed swings at other moments";
    // Without a player's limits, a swing every other frame from the first.
    std::vector<ActionMask> plain = play(nullptr);
    // Without limits, the bot attacks on frame 0, releases on frame 1 and attacks again on frame
    // 2.
    EXPECT_EQ(plain[0], kAttack);
    EXPECT_EQ(plain[1], 0u);
    EXPECT_EQ(plain[2], kAttack);
}

// A small world: the hero, one crate, a quest and a purse.
class StateHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        app = App{};
        app._state2 = MainState_game;
        gameUi = GameUi{};
        world = WorldState{};
        playerInventory = PlayerInventory{};
        // The purse, one inventory slot and one quest give the hash inventory and quest data to
        // cover.
        playerInventory.crowns = 20;
        playerInventory.slots[0] = {3, 1, 1};
        quests.count = 1;
        quests.entries[0] = Quest{};
        strcpy(quests.entries[0].name, "herbs");
        quests.entries[0].objCount = 1;

        hero = _entityCreate();
        _componentAdd<Player>(hero, cPlayer);
        *_componentAdd<Position>(hero, cPosition) = Position{5632, 8128, 0, 5632, 8128};
        _componentAdd<Actor>(hero, cActor)->hp = 12;
        crate = _entityCreate();
        *_componentAdd<Position>(crate, cPosition) = Position{1920, 4800, 0, 1920, 4800};
        _componentAdd<Breakable>(crate, cBreakable)->hitsLeft = 3;
    }
    void TearDown() override {
        _entityResetAll();
        quests.count = 0;
        app = App{};
    }

    EntityId hero = 0;
    EntityId crate = 0;
};

TEST_F(StateHashTest, WhatPlayChangesChangesTheHash) {
    struct Case {
        const char* what;
        std::function<void(EntityId hero, EntityId crate)> change;
    };
    const Case kCases[] = {
        {"a crown more", [](EntityId, EntityId) { playerInventory.crowns += 1; }},
        {"the hero a subpixel to the right",
         [](EntityId hero, EntityId) { _componentGet<Position>(hero, cPosition)->x += 1; }},
        {"a heart lost", [](EntityId hero, EntityId) { _componentGet<Actor>(hero, cActor)->hp -= 2; }},
        {"the crate hit",
         [](EntityId, EntityId crate) { _componentGet<Breakable>(crate, cBreakable)->hitsLeft -= 1; }},
        {"the crate broken", [](EntityId, EntityId crate) { _entityDestroy(crate); }},
        {"the sword taken off", [](EntityId, EntityId) { playerInventory.slots[0].equipped = 0; }},
        {"the quest begun", [](EntityId, EntityId) { quests.entries[0].active = true; }},
        {"the quest's progress", [](EntityId, EntityId) { quests.entries[0].progress = 1; }},
        {"a window open", [](EntityId, EntityId) { gameUi.state = GameState_inventory; }},
        {"a kill counted", [](EntityId, EntityId) { world.killCount = 1; }},
    };
    uint64_t before = stateHash();
    // Hashing twice with no change in between must give the same value.
    EXPECT_EQ(stateHash(), before);
    for (const Case& c : kCases) {
        // Rebuilds the world before each case, so every change is measured alone against `before`.
        SetUp();
        c.change(hero, crate);
        EXPECT_NE(stateHash(), before) << c.what;
    }
}

TEST_F(StateHashTest, WhatDoesNotCountLeavesItAlone) {
    uint64_t before = stateHash();
    // What an emptied slot still names, and where the camera looks.
    playerInventory.slots[5].item = 7;
    // The camera position and the hint timer must not affect the hash.
    world.cameraX = 999;
    world.hintTimer = 12;
    EXPECT_EQ(stateHash(), before);
}

TEST_F(StateHashTest, OutcomeNamesTheScreen) {
    // Inside a game, the name follows gameUi.state; once the main state is the menu, the test
    // expects "menu" even though gameUi still says endDemo.
    EXPECT_EQ(stateName(), "play");
    gameUi.state = GameState_endDemo;
    EXPECT_EQ(stateName(), "endDemo");
    app._state2 = MainState_menu;
    EXPECT_EQ(stateName(), "menu");
    // Every primary quest must be completed, and there must be one.
    EXPECT_FALSE(primaryQuestsDone());
    quests.entries[0].primary = true;
    // Marking the quest primary is not enough; it must also be completed.
    EXPECT_FALSE(primaryQuestsDone());
    quests.entries[0].completed = true;
    EXPECT_TRUE(primaryQuestsDone());
}

}  // namespace
}  // namespace vh::replay
