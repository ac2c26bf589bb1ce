#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "data/assets.h"
#include "entity/components.h"
#include "entity/query.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "entity/spawn.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "rpg/gameui.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::scripted;

// Whole frames of the real loop on the shipped data, with scripted keys:
// from loading through the menu into a game on the shipped map.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = App{};
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        app.running = true;
        app._nextState2 = MainState_loading;
        config = Config{};
        config.showPerf = false;
        inputState = InputState{};
        assetsForget();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        canvas_.reset();
        app = App{};
        assetsForget();
    }
    void frame(std::set<int> held = {}) {
        scripted.keys = std::move(held);
        scripted.now = app.lastFrameStart + 16;
        appFrame();
    }
    void tap(int key) {
        frame({key});
        frame();
    }
    Position heroPosition() {
        EntityId hero = findPlayer();
        auto* pos = _componentGet<Position>(hero, cPosition);
        return pos ? *pos : Position{};
    }

    test::ScriptedPlatform platform_;
    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_F(GameTest, FromTheMenuIntoAGameWhereTheHeroWalks) {
    test::LogCapture log;
    for (int i = 0; i < 6; ++i) frame();
    ASSERT_EQ(app._state2, MainState_menu);
    tap(SDL_SCANCODE_RETURN);  // Play, chosen on release
    frame();
    ASSERT_EQ(app._state2, MainState_game);
    EXPECT_EQ(gameUi.state, GameState_play);
    EntityId hero = findPlayer();
    ASSERT_TRUE(_entityValid(hero));
    Position start = heroPosition();
    EXPECT_EQ(world.cameraX, start.x);
    EXPECT_EQ(world.cameraY, start.y);

    // Five frames of Right: five steps of the hero's walking speed.
    int speed = _componentGet<Actor>(hero, cActor)->moveSpeed;
    for (int i = 0; i < 5; ++i) frame({SDL_SCANCODE_RIGHT});
    Position moved = heroPosition();
    EXPECT_EQ(moved.x, start.x + 5 * speed);
    EXPECT_EQ(moved.y, start.y);
    EXPECT_EQ(world.cameraX, moved.x);
    EXPECT_EQ(_componentGet<Animator>(hero, cAnimator)->facing, Facing_right);

    // Escape pauses; the world stands still until it is closed.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(gameUi.state, GameState_pause);
    for (int i = 0; i < 3; ++i) frame({SDL_SCANCODE_RIGHT});
    EXPECT_EQ(heroPosition().x, moved.x);
    // Quit leads back to the menu; Play again starts a fresh game.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    frame();
    EXPECT_EQ(app._state2, MainState_menu);
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_game);
    EXPECT_EQ(heroPosition().x, start.x);
    EXPECT_LE(gameUi.playFrames, 2);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

// The story's first steps on the shipped map, with scripted keys: the elder
// gives the main quest, the smith takes its talk step and teaches his
// recipe, slime gel picked up fills the collect step and his anvil the
// craft step. The hero is put beside each villager and the anvil instead
// of walked there.
TEST_F(GameTest, TheMainQuestLineUpToTheSlimes) {
    test::LogCapture log;
    for (int i = 0; i < 6; ++i) frame();
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_game);
    int main = _questFind("main_slimes");
    ASSERT_NE(main, -1);

    // Puts the hero just below the villager of that name and lets the world
    // notice him there.
    auto besides = [&](const char* who) {
        int v = _villagerFind(who);
        EntityId e = 0;
        Villager* villager;
        Position* pos;
        Position at{};
        _queryEntity(&e);
        _queryColumn(cVillager, &villager);
        _queryColumn(cPosition, &pos);
        _queryBegin();
        while (_queryNext()) {
            if (villager->villager == v) at = *pos;
        }
        _queryEnd();
        ASSERT_NE(at.x, 0) << who;
        auto* hero = _componentGet<Position>(findPlayer(), cPosition);
        hero->x = hero->prevX = at.x;
        hero->y = hero->prevY = at.y + 12 * 16;
        frame();
        frame();
    };
    // Z, then X until the conversation is over.
    auto talk = [&](int confirms) {
        tap(SDL_SCANCODE_Z);
        EXPECT_EQ(gameUi.state, GameState_dialog);
        for (int i = 0; i < confirms; ++i) tap(SDL_SCANCODE_X);
        EXPECT_EQ(gameUi.state, GameState_play);
    };

    besides("elder");
    talk(4);  // two lines, each typed out at once, then moved on
    EXPECT_TRUE(quests.entries[main].active);
    EXPECT_EQ(quests.entries[main].currentObjective, 0);
    EXPECT_STREQ(_questObjectiveText(main, 0), "Talk to Oskar");

    besides("smith");
    talk(4);
    EXPECT_EQ(quests.entries[main].currentObjective, 1);
    EXPECT_TRUE(recipes.entries[_recipeFind("temper_sword")].unlocked);
    EXPECT_STREQ(_questObjectiveText(main, 1), "Collect 3 Slime Gel   0/3");

    const Position* hero = _componentGet<Position>(findPlayer(), cPosition);
    for (int i = 0; i < 3; ++i) spawnItemDrop(hero->x, hero->y, _itemFind("SlimeGel"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(quests.entries[main].currentObjective, 2);
    EXPECT_STREQ(_questObjectiveText(main, 1), "Collect 3 Slime Gel   3/3");
    EXPECT_STREQ(_questObjectiveText(main, 2), "Improve Ol' Woodsy");

    // With a plank from a crate, Oskar's anvil tempers the worn sword in
    // its slot, and the quest moves on to the slimes.
    spawnItemDrop(hero->x, hero->y, _itemFind("Plank"));
    for (int i = 0; i < 60; ++i) frame();
    EntityId anvil = 0;
    {
        EntityId e = 0;
        Name* name;
        _queryEntity(&e);
        _queryColumn(cName, &name);
        _queryBegin();
        while (_queryNext()) {
            if (strncmp(name->name, "anvil.", 6) == 0) anvil = e;
        }
        _queryEnd();
    }
    ASSERT_NE(anvil, 0);
    const Position* at = _componentGet<Position>(anvil, cPosition);
    auto* heroAt = _componentGet<Position>(findPlayer(), cPosition);
    heroAt->x = heroAt->prevX = at->x;
    heroAt->y = heroAt->prevY = at->y + 12 * 16;
    frame();
    frame();
    tap(SDL_SCANCODE_Z);
    ASSERT_EQ(gameUi.state, GameState_craft);
    ASSERT_GT(gameUi.recipeCount, 0);
    EXPECT_EQ(gameUi.recipeList[0], _recipeFind("temper_sword"));
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(playerInventory.slots[0].item, _itemFind("IronSword"));
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_weapon);
    EXPECT_EQ(quests.entries[main].currentObjective, 3);
    EXPECT_STREQ(_questObjectiveText(main, 3), "Defeat 5 slimes   0/5");
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
