/*
 * Tests interaction and hints against a small data set written to a temporary folder. The fixture
 * loads item types, items, loot tables and prefabs from that folder, then places a hero at (1000,
 * 1000). Each test spawns prefabs near the hero, calls _interact or the action dispatch, and
 * checks what results: the spawned drops, the game window state, the debug log or the world's hint
 * fields. Entity state, loaded data and the world are global, so SetUp and TearDown reset them
 * around every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "rpg/items.h"
#include "rpg/gameui.h"
#include "rpg/loot.h"
#include "rpg/recipes.h"
#include "sim/actions.h"
#include "sim/interact.h"
#include "sim/world_step.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// A hero, a berry bush, a chest and a debug post in a tiny tree.
class InteractTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataForget();
        // Bread has no keys, so the chest log shows it by its section name, while Berry's name key
        // makes it Red Berry. The bush's harvest draws from the bush loot table: two Berries.
        dir.write("assets/itemtypes.ini", "[Food]\ncategory = food\n");
        dir.write("assets/items.ini", "[Berry]\ntype = Food\nname = Red Berry\n[Bread]\n");
        dir.write("assets/loottables.ini", "[bush]\nitems = Berry\nquantity = 2\n");
        dir.write("assets/prefabs.ini",
                  "[item_drop]\ncollectible = yes\nsolid = no\n"
                  "[bush]\ninteraction = harvest\nlootTable = bush\n"
                  "[chest]\ninteraction = chest\ninvitems = Bread, Berry\ninvqty = 2, 5\n"
                  "[post]\ninteraction = debug\n");
        {
            // Loading happens while InDirectory is alive, so the relative assets paths name the
            // files just written. The braces end it before any entity is made.
            InDirectory in(dir.path());
            loadItemTypes();
            loadItems();
            loadLootTables();
            prefabsLoad();
        }
        _entityResetAll();
        // randReset makes loot rolls start from the same point in every test.
        randReset();
        // The hint fields are global and systemHints compares new text against the stored text, so
        // they are cleared before each test.
        world.hintVisible = false;
        world.hintText[0] = '\0';
        world.hintTimer = 0;
        hero = _entityCreate();
        _componentAdd(hero, cPlayer);
        auto* pos = _componentAdd<Position>(hero, cPosition);
        pos->x = 1000;
        pos->y = 1000;
    }
    void TearDown() override {
        _entityResetAll();
        dataForget();
    }
    EntityId spawn(const char* prefab, int x, int y) { return spawnPrefab(x, y, prefabFind(prefab)); }
    // A hint marker at (x, y) with the given radius in subpixels.
    EntityId marker(int x, int y, int radius, const char* text) {
        EntityId e = _entityCreate();
        auto* pos = _componentAdd<Position>(e, cPosition);
        pos->x = x;
        pos->y = y;
        auto* h = _componentAdd<Hint>(e, cHint);
        h->radius = radius;
        textCopy(h->text, text);
        return e;
    }
    TempDir dir;
    EntityId hero = 0;
};

TEST_F(InteractTest, HarvestingDropsTheLootBelowAndLeavesThePlantPicked) {
    EntityId bush = spawn("bush", 1100, 1000);
    _componentEnsure<Animator>(hero, cAnimator)->facing = Facing_right;
    auto* sprite = _componentAdd<Sprite>(bush, cSprite);
    sprite->sprite = 3;
    _componentGet<OnDestroy>(bush, cOnDestroy)->harvestedSprite = 4;
    // The bush is 100 subpixels to the hero's right and the hero faces right, so it is the target.
    EXPECT_EQ(findInteractionTarget(hero), bush);
    _interact(hero, bush);
    std::vector<std::pair<int, int>> drops;
    Collectible* c;
    Position* pos;
    _queryColumn(cCollectible, &c);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) drops.push_back({pos->x, pos->y});
    _queryEnd();
    // Quantity 2 gives two separate drops, both 64 subpixels below the bush at (1100, 1000).
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{1100, 1064}, {1100, 1064}}));
    EXPECT_TRUE(_entityValid(bush));
    // Harvesting keeps the bush but swaps in harvestedSprite and strips its Interaction, so the
    // hero no longer finds a target (-1).
    EXPECT_EQ(sprite->sprite, 4);
    EXPECT_EQ(_componentGet(bush, cInteraction), nullptr);
    EXPECT_EQ(findInteractionTarget(hero), -1);
    // A second use, through the hero's command, does nothing.
    _interact(hero, bush);
    EXPECT_EQ(drops.size(), 2u);
}

TEST_F(InteractTest, ChestsAndPostsSayWhatTheyHold) {
    EntityId chest = spawn("chest", 1100, 1000);
    EntityId bare = spawn("chest", 1100, 1000);
    _componentRemove(bare, cInventory);
    EntityId post = spawn("post", 1000, 1100);
    LogCapture log;
    _interact(hero, chest);
    _interact(hero, bare);
    _interact(hero, post);
    _componentRemove(post, cName);
    _interact(hero, post);
    // A chest logs a header and one line per stack with its count, and a chest without an
    // Inventory logs only the header. A debug post logs its Name component, post.1 here, or
    // <unnamed> once the Name is gone.
    EXPECT_EQ(log.at(LogLevel_debug),
              (std::vector<std::string>{"CHEST CONTENT:", "  - Bread (2x)", "  - Red Berry (5x)", "CHEST CONTENT:",
                                        "interact with post.1", "interact with <unnamed>"}));
}

TEST_F(InteractTest, StationsChestsAndTheShopOpenTheirWindows) {
    // gameUi is global, so each window test starts from a default GameUi.
    gameUi = GameUi{};
    EntityId chest = spawn("chest", 1100, 1000);
    _interact(hero, chest);
    EXPECT_EQ(gameUi.state, GameState_chest);
    EXPECT_EQ(gameUi.partner, chest);
    // The list follows the chest's inventory in order: Bread, then Berry x5.
    ASSERT_EQ(gameUi.listCount, 2);
    EXPECT_EQ(gameUi.listItem[1], _itemFind("Berry"));
    EXPECT_EQ(gameUi.listQty[1], 5);
    // A chest with nothing inside still opens.
    _componentRemove(chest, cInventory);
    _interact(hero, chest);
    EXPECT_EQ(gameUi.state, GameState_chest);
    EXPECT_EQ(gameUi.listCount, 0);

    // A station lists the unlocked recipes for every station and for its
    // own kind (its prefab): here a "post".
    recipes.count = 5;
    for (int r = 0; r < 5; ++r) recipes.entries[r] = Recipe{};
    // Entry 0 has an empty station and matches any station, and entry 1 stays locked. Entries 3
    // (pot) and 4 (posts) differ from post, so only 0 and 2 are listed. Stations compare as whole
    // names, not prefixes.
    recipes.entries[0].unlocked = recipes.entries[2].unlocked = true;
    recipes.entries[3].unlocked = recipes.entries[4].unlocked = true;
    textCopy(recipes.entries[2].station, "post");
    textCopy(recipes.entries[3].station, "pot");
    textCopy(recipes.entries[4].station, "posts");
    EntityId anvil = spawn("post", 1000, 900);
    _componentGet<Interaction>(anvil, cInteraction)->kind = InteractionKind_craft;
    _interact(hero, anvil);
    EXPECT_EQ(gameUi.state, GameState_craft);
    ASSERT_EQ(gameUi.recipeCount, 2);
    EXPECT_EQ(gameUi.recipeList[0], 0);
    EXPECT_EQ(gameUi.recipeList[1], 2);
    // recipes is global, and zeroing its count keeps these entries out of later tests.
    recipes.count = 0;

    _componentGet<Interaction>(anvil, cInteraction)->kind = InteractionKind_shop;
    _interact(hero, anvil);
    EXPECT_EQ(gameUi.state, GameState_shop);
}

TEST_F(InteractTest, ATargetThatLostItsInteractionIsLeftAlone) {
    gameUi = GameUi{};
    EntityId bush = spawn("bush", 1100, 1000);
    auto* actor = _componentAdd<Actor>(hero, cActor);
    actor->moveSpeed = 20;
    auto* cmd = _componentAdd<Command>(hero, cCommand);
    cmd->command = CommandKind_interact;
    cmd->target = bush;
    // The Interaction is removed before the first dispatch and the entity destroyed before the
    // second. Neither dispatch may drop loot or leave the play state.
    _componentRemove(bush, cInteraction);
    systemActionDispatch();
    _entityDestroy(bush);
    // The command is set again so the second dispatch sees an interact command, whatever the first
    // one left.
    cmd->command = CommandKind_interact;
    systemActionDispatch();
    int drops = 0;
    Collectible* c;
    _queryColumn(cCollectible, &c);
    _queryBegin();
    while (_queryNext()) ++drops;
    _queryEnd();
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(gameUi.state, GameState_play);
}

TEST_F(InteractTest, TheNearestHintWithinItsRadiusShows) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int, const char*>> markers;  // x, y, radius, text
        bool visible;
        const char* text;
    };
    // Distances are measured from the hero at (1000, 1000). A distance of 160 equals the radius
    // and is not shown, so the test is strict; 159 shows. In the third case far is 100 away and
    // near is 50. In the fourth both are 50, and the marker created first wins.
    const Case cases[] = {
        {"exactly at its radius: not shown", {{1160, 1000, 160, "edge"}}, false, ""},
        {"just inside", {{1159, 1000, 160, "inside"}}, true, "inside"},
        {"the nearer of two", {{1100, 1000, 400, "far"}, {1000, 1050, 400, "near"}}, true, "near"},
        {"equal distances: the first", {{1050, 1000, 400, "first"}, {950, 1000, 400, "second"}}, true, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [x, y, r, text] : c.markers) marker(x, y, r, text);
        world.hintText[0] = '\0';
        // A timer of 9 shows whether systemHints restarted the typing, since new text resets it to
        // 0.
        world.hintTimer = 9;
        systemHints();
        EXPECT_EQ(world.hintVisible, c.visible);
        if (c.visible) {
            EXPECT_STREQ(world.hintText, c.text);
            EXPECT_EQ(world.hintTimer, 0);
        }
        // The same text again keeps the typing where it is.
        world.hintTimer = 9;
        systemHints();
        EXPECT_EQ(world.hintTimer, 9);
        // Each case rebuilds the world so markers from earlier cases don't compete.
        _entityResetAll();
        hero = _entityCreate();
        _componentAdd(hero, cPlayer);
        auto* pos = _componentAdd<Position>(hero, cPosition);
        pos->x = 1000;
        pos->y = 1000;
    }
    // Without a hero nothing changes, not even the box.
    marker(1000, 1000, 100, "alone");
    world.hintVisible = true;
    _entityDestroy(hero);
    // With no hero, systemHints leaves hintVisible as it was, so the true set above survives.
    systemHints();
    EXPECT_TRUE(world.hintVisible);
}

}  // namespace
}  // namespace vh
