#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/query.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "entity/spawn.h"
#include "rpg/dialog.h"
#include "rpg/notice.h"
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
        dataForget();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        canvas_.reset();
        app = App{};
        dataForget();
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
    // Into a game from the menu.
    void play() {
        for (int i = 0; i < 6; ++i) frame();
        tap(SDL_SCANCODE_RETURN);
        frame();
        ASSERT_EQ(app._state2, MainState_game);
    }
    // The first entity of that villager, or 0.
    static EntityId villager(const char* who) {
        int v = _villagerFind(who);
        EntityId e = 0, found = 0;
        Villager* villager;
        _queryEntity(&e);
        _queryColumn(cVillager, &villager);
        _queryBegin();
        while (_queryNext()) {
            if (villager->villager == v && found == 0) found = e;
        }
        _queryEnd();
        return found;
    }
    // Puts the hero 12 pixels below the entity, facing it, and lets the
    // world notice him there.
    void standBelow(EntityId e) {
        const auto* at = _componentGet<Position>(e, cPosition);
        ASSERT_NE(at, nullptr);
        auto* hero = _componentGet<Position>(findPlayer(), cPosition);
        hero->x = hero->prevX = at->x;
        hero->y = hero->prevY = at->y + 12 * 16;
        _componentGet<Animator>(findPlayer(), cAnimator)->facing = Facing_up;
        frame();
        frame();
    }
    int count(int item) {
        int s = _inventoryFindSlot(item);
        return s < 0 ? 0 : playerInventory.slots[s].count;
    }
    std::string lastNotice() { return notices.count > 0 ? notices.lines[notices.count - 1].text : ""; }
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
    // Save and quit (below Options) leads back to the menu; Play again
    // starts a fresh game.
    tap(SDL_SCANCODE_DOWN);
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

    auto besides = [&](const char* who) { standBelow(villager(who)); };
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
    EXPECT_STREQ(_questObjectiveText(main, 0), "Find Oskar at the forge");

    besides("smith");
    talk(4);
    EXPECT_EQ(quests.entries[main].currentObjective, 1);
    EXPECT_TRUE(recipes.entries[_recipeFind("temper_sword")].unlocked);
    EXPECT_STREQ(_questObjectiveText(main, 1), "Slime gel for Oskar   0/3");

    const Position* hero = _componentGet<Position>(findPlayer(), cPosition);
    for (int i = 0; i < 3; ++i) spawnItemDrop(hero->x, hero->y, _itemFind("SlimeGel"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(quests.entries[main].currentObjective, 2);
    EXPECT_STREQ(_questObjectiveText(main, 1), "Slime gel for Oskar   3/3");
    EXPECT_STREQ(_questObjectiveText(main, 2), "A plank from a crate   0/1");

    // With a plank from a crate, Oskar's anvil tempers the worn sword in
    // its slot, and the quest moves on to the slimes.
    spawnItemDrop(hero->x, hero->y, _itemFind("Plank"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(quests.entries[main].currentObjective, 3);
    EXPECT_STREQ(_questObjectiveText(main, 3), "Temper your sword at the anvil");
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
    standBelow(anvil);
    tap(SDL_SCANCODE_Z);
    ASSERT_EQ(gameUi.state, GameState_craft);
    ASSERT_GT(gameUi.recipeCount, 0);
    EXPECT_EQ(gameUi.recipeList[0], _recipeFind("temper_sword"));
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(playerInventory.slots[0].item, _itemFind("IronSword"));
    EXPECT_EQ(playerInventory.slots[0].equipped, EquipSlot_weapon);
    EXPECT_EQ(quests.entries[main].currentObjective, 4);
    EXPECT_STREQ(_questObjectiveText(main, 4), "Clear the cave road   0/5");
    EXPECT_EQ(lastNotice(), "Made Iron Sword");
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

// X in a conversation is confirm's twin: while a line types it only shows
// the rest of the line, and each line is shown whole before the next.
TEST_F(GameTest, XFinishesTheTypingBeforeTheConversationMovesOn) {
    play();
    standBelow(villager("elder"));
    tap(SDL_SCANCODE_Z);
    ASSERT_EQ(gameUi.state, GameState_dialog);
    int first = gameUi.dialogLine;
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_GT(gameUi.reveal, 0);
    ASSERT_LT(gameUi.reveal, 256);
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(gameUi.dialogLine, first);
    EXPECT_EQ(gameUi.reveal, 256);
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(gameUi.dialogLine, convos.entries[first].next[0]);
    EXPECT_LT(gameUi.reveal, 256);
    // Held down, X does not run through the lines either.
    frame({SDL_SCANCODE_X});
    for (int i = 0; i < 200; ++i) frame({SDL_SCANCODE_X});
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(gameUi.dialogLine, convos.entries[first].next[0]);
}

// Everything one game changes starts afresh with the next: after playing a
// little (the merchant's one gift taken, a recipe learnt, a quest begun,
// slimes counted, the shop's stock bought, crowns spent) and quitting to the
// menu, Play gives the first game's pieces again.
TEST_F(GameTest, ANewGameStartsEveryPieceAfresh) {
    test::LogCapture log;
    auto snapshot = [] {
        std::string s;
        for (int t = 0; t < dialogTriggers.count; ++t) s += std::to_string(dialogTriggers.entries[t].useCount) + " ";
        s += "| ";
        for (int r = 0; r < recipes.count; ++r) s += recipes.entries[r].unlocked ? "1" : "0";
        s += " | ";
        for (int q = 0; q < quests.count; ++q) {
            const Quest& quest = quests.entries[q];
            s += std::to_string(quest.active) + std::to_string(quest.completed) + std::to_string(quest.currentObjective) +
                 "/" + std::to_string(quest.progress) + " ";
        }
        s += "| ";
        for (const InventorySlot& slot : playerInventory.slots) {
            if (slot.count > 0) s += std::to_string(slot.item) + "x" + std::to_string(slot.count) + " ";
        }
        s += "| " + std::to_string(playerInventory.crowns) + " |";
        for (int stock : gameUi.shopStock) s += " " + std::to_string(stock);
        s += " | " + std::to_string(world.killCount) + std::to_string(world.bossDefeated) + " " +
             std::to_string(notices.count);
        return s;
    };
    play();
    const std::string fresh = snapshot();
    int merchant = _villagerFind("merchant");
    int gift = -1;
    for (int t = 0; t < dialogTriggers.count; ++t) {
        if (strcmp(dialogTriggers.entries[t].name, "t_merchant_hi") == 0) gift = t;
    }
    ASSERT_NE(gift, -1);
    EXPECT_EQ(_dialogChooseTrigger(merchant), gift);

    standBelow(villager("merchant"));
    tap(SDL_SCANCODE_Z);
    ASSERT_EQ(gameUi.state, GameState_dialog);
    for (int i = 0; i < 6 && gameUi.state == GameState_dialog; ++i) tap(SDL_SCANCODE_X);
    EXPECT_EQ(count(_itemFind("Bread")), 1);
    EXPECT_NE(_dialogChooseTrigger(merchant), gift);
    _recipeUnlock(_recipeFind("temper_sword"));
    _questBegin(_questFind("herbs"));
    world.killCount = 4;
    world.bossDefeated = true;
    gameUi.shopStock[0] = 0;
    playerInventory.crowns = 3;
    ASSERT_NE(snapshot(), fresh);

    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_menu);
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_game);
    EXPECT_EQ(snapshot(), fresh);
    EXPECT_EQ(_dialogChooseTrigger(merchant), gift);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

// Nothing the player earns is lost to a full bag: a gift is left at his
// feet and waits there, and throwing a row away (asked first) makes the room
// for it.
TEST_F(GameTest, AGiftToAFullBagWaitsAtTheHerosFeet) {
    test::LogCapture log;
    play();
    const char* fill[] = {"Spear",       "Maul",        "LeatherCap", "IronHelmet", "ChainmailArmor",
                          "CloverCharm", "Berry",       "Cheese",     "Potato",     "PotionAtkUp",
                          "PotionDefUp", "LuckTonic",   "SlimeGel",   "Plank"};
    for (const char* id : fill) ASSERT_TRUE(_inventoryGive(_itemFind(id), 1)) << id;
    int bread = _itemFind("Bread");
    ASSERT_FALSE(_inventoryFits(bread, 1));
    auto breadOnTheGround = [&] {
        int n = 0;
        Collectible* c;
        _queryColumn(cCollectible, &c);
        _queryBegin();
        while (_queryNext()) n += c->item == bread;
        _queryEnd();
        return n;
    };

    standBelow(villager("merchant"));
    tap(SDL_SCANCODE_Z);
    ASSERT_EQ(gameUi.state, GameState_dialog);
    tap(SDL_SCANCODE_X);  // the greeting typed out
    tap(SDL_SCANCODE_X);  // "Any gifts?"
    EXPECT_EQ(breadOnTheGround(), 1);
    EXPECT_EQ(lastNotice(), "Bag full: Bread left at your feet");
    for (int i = 0; i < 4 && gameUi.state == GameState_dialog; ++i) tap(SDL_SCANCODE_X);
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_EQ(breadOnTheGround(), 1);
    EXPECT_EQ(count(bread), 0);
    EXPECT_EQ(lastNotice(), "Bag full");

    // The bag: the last row, Tab, and yes.
    tap(SDL_SCANCODE_C);
    ASSERT_EQ(gameUi.state, GameState_inventory);
    for (int i = 0; i < 15; ++i) tap(SDL_SCANCODE_DOWN);
    int plank = _itemFind("Plank");
    ASSERT_EQ(playerInventory.slots[gameUi.cursor].item, plank);
    tap(SDL_SCANCODE_TAB);
    EXPECT_TRUE(gameUi.invDiscardAsked);
    tap(SDL_SCANCODE_ESCAPE);  // no: the plank stays and the bag stays open
    EXPECT_FALSE(gameUi.invDiscardAsked);
    EXPECT_EQ(gameUi.state, GameState_inventory);
    EXPECT_EQ(count(plank), 1);
    tap(SDL_SCANCODE_TAB);
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(count(plank), 0);
    EXPECT_EQ(lastNotice(), "-1 Plank");
    tap(SDL_SCANCODE_C);
    ASSERT_EQ(gameUi.state, GameState_play);
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_EQ(breadOnTheGround(), 0);
    EXPECT_EQ(count(bread), 1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
