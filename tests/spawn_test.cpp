/*
 * Checks that spawning from a prefab builds the right components with values scaled or defaulted
 * from the INI, names each instance by a per-prefab counter, and fails quietly when the prefab
 * index or the entity store is out of room. The fixture writes a small prefabs.ini into a
 * temporary directory, loads it while that directory is current, and clears the entity store.
 * Teardown empties both the entity store and the prefab table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entity/prefab.h"
#include "entity/spawn.h"
#include "rpg/items.h"
#include "support/support.h"

namespace vh {
namespace {

// The components an entity holds, by catalogue id.
std::vector<ComponentId> componentsOf(EntityId e) {
    // Ids are visited in ascending order from cImpulse to cBoss, so the result comes out sorted
    // and callers compare it with a sorted list.
    std::vector<ComponentId> out;
    for (ComponentId c = cImpulse; c <= cBoss; ++c) {
        if (_componentGet(e, c)) out.push_back(c);
    }
    return out;
}

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TempDir dir;
        dir.write("assets/prefabs.ini",
                  "[plain]\n"
                  "[hero]\nactor = yes\ncontroller = player\nhp = 12\natk = 2\nmoveSpeed = 24\n"
                  "[slime]\nactor = yes\ncontroller = enemy\nalertRadius = 4\npathfinding = yes\n"
                  "spawnYOffs = 2\nbreakable = yes\nbreakHits = 3\n"
                  "[boss]\ncontroller = boss\nsolid = no\nrollSpeed = 0\nrollDuration = 0\nhurtDuration = 0\n"
                  "[sign]\ninteraction = talk\nhintRadius = 3\nhintText = Hello\n"
                  "[item_drop]\ncollectible = yes\nsolid = no\n"
                  "[crown_drop]\ncollectible = yes\ncollectGold = yes\nsolid = no\n");
        test::InDirectory in(dir.path());
        // The count is zeroed first so that prefabsLoad fills the table from index 0 and earlier
        // tests leave no entries behind.
        prefabs.count = 0;
        prefabsLoad();
        _entityResetAll();
    }
    void TearDown() override {
        _entityResetAll();
        prefabs.count = 0;
    }
    static int prefab(const char* name) { return prefabFind(name); }
};

TEST_F(SpawnTest, ComponentSetsFollowThePrefab) {
    struct Case {
        const char* prefab;
        std::vector<ComponentId*> components;
    };
    const Case cases[] = {
        {"plain", {&cActionTimings, &cSolid, &cPosition, &cName, &cOnDestroy}},
        {"hero", {&cActionTimings, &cActor, &cPlayer, &cCommand, &cCheats, &cSolid, &cPosition, &cName, &cOnDestroy}},
        {"slime", {&cActionTimings, &cActor, &cEnemy, &cCommand, &cBreakable, &cSolid, &cPosition, &cName, &cOnDestroy}},
        {"boss", {&cCheats, &cPosition, &cName, &cOnDestroy, &cBoss}},
        {"sign", {&cInteraction, &cActionTimings, &cSolid, &cPosition, &cName, &cOnDestroy, &cHint}},
    };
    for (const auto& c : cases) {
        EntityId e = spawnPrefab(160, 320, prefab(c.prefab));
        ASSERT_NE(e, 0) << c.prefab;
        // The ids are read through their pointers and sorted to match componentsOf's ascending
        // order.
        std::vector<ComponentId> want;
        for (ComponentId* id : c.components) want.push_back(*id);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(componentsOf(e), want) << c.prefab;
    }
}

TEST_F(SpawnTest, ValuesCopiedIntoComponents) {
    EntityId hero = spawnPrefab(160, 320, prefab("hero"));
    auto* actor = _componentGet<Actor>(hero, cActor);
    EXPECT_EQ(actor->maxHp, 12);
    EXPECT_EQ(actor->hp, 12);
    EXPECT_EQ(actor->atk, 2);
    EXPECT_EQ(actor->moveSpeed, 24);
    EXPECT_EQ(actor->defaultAttack, -1);
    auto* timings = _componentGet<ActionTimings>(hero, cActionTimings);
    EXPECT_EQ(timings->rollSpeed, 1);
    EXPECT_EQ(timings->hurtDuration, -1);
    auto* solid = _componentGet<Solid>(hero, cSolid);
    EXPECT_EQ(solid->radius, 128);
    EXPECT_TRUE(solid->pushable);

    // spawnYOffs = 2 is scaled by 16: 1000 + 2 * 16 = 1032, and prevY starts equal to y.
    EntityId slime = spawnPrefab(160, 1000, prefab("slime"));
    auto* pos = _componentGet<Position>(slime, cPosition);
    EXPECT_EQ(pos->y, 1032);
    EXPECT_EQ(pos->prevY, 1032);
    EXPECT_EQ(pos->x, 160);
    auto* enemy = _componentGet<Enemy>(slime, cEnemy);
    // alertRadius = 4 becomes 4 * 16 = 64, matching the 16x scale of spawnYOffs and hintRadius (3
    // becomes 48).
    EXPECT_EQ(enemy->alertRadius, 64);
    EXPECT_TRUE(enemy->pathfinding);
    EXPECT_EQ(enemy->target, 0);
    EXPECT_EQ(_componentGet<Breakable>(slime, cBreakable)->hitsLeft, 3);
    EXPECT_EQ(_componentGet<OnDestroy>(slime, cOnDestroy)->lootTable, -1);

    EntityId sign = spawnPrefab(0, 0, prefab("sign"));
    EXPECT_STREQ(_componentGet<Hint>(sign, cHint)->text, "Hello");
    EXPECT_EQ(_componentGet<Hint>(sign, cHint)->radius, 48);
    EXPECT_EQ(_componentGet<Interaction>(sign, cInteraction)->kind, InteractionKind_talk);
}

TEST_F(SpawnTest, InstanceNamesCountAcrossDestroyedEntitiesAndGames) {
    int slime = prefab("slime");
    // The counter belongs to the prefab entry, not to the entities, so neither destroying entities
    // nor resetting the store lowers it.
    int before = prefabs.entries[slime].instanceCount;
    EntityId a = spawnPrefab(0, 0, slime);
    EntityId b = spawnPrefab(0, 0, slime);
    _entityDestroy(a);
    _entityDestroy(b);
    EntityId c = spawnPrefab(0, 0, slime);
    // Three spawns since `before` give before + 3, so each name carries the counter's value after
    // that spawn's increment.
    EXPECT_EQ(std::string(_componentGet<Name>(c, cName)->name), "slime." + std::to_string(before + 3));
    _entityResetAll();  // a new game keeps counting
    EntityId d = spawnPrefab(0, 0, slime);
    EXPECT_EQ(std::string(_componentGet<Name>(d, cName)->name), "slime." + std::to_string(before + 4));
}

TEST_F(SpawnTest, InvalidPrefabsAndAFullStoreSpawnNothingQuietly) {
    test::LogCapture log;
    EXPECT_EQ(spawnPrefab(0, 0, -1), 0);
    EXPECT_EQ(spawnPrefab(0, 0, prefabs.count), 0);
    // This leaves exactly one free slot, so only one of the two crowns below can spawn.
    for (int i = 0; i < kMaxEntities - 1; ++i) ASSERT_NE(spawnPrefab(0, 0, prefab("plain")), 0);
    int crowns = prefabs.entries[prefab("crown_drop")].instanceCount;
    spawnCrowns(48, 64, 2);
    // The crown counter rises by one, not two, so a spawn that finds the store full does not
    // advance it.
    EXPECT_EQ(prefabs.entries[prefab("crown_drop")].instanceCount, crowns + 1);
    EXPECT_EQ(spawnPrefab(0, 0, prefab("plain")), 0);
    EXPECT_TRUE(log.problems().empty());
}

TEST_F(SpawnTest, DropsAndCrowns) {
    test::LogCapture log;
    spawnCrowns(48, 64, 3);
    // Zero and negative counts spawn nothing, so exactly three entities exist afterwards.
    spawnCrowns(48, 64, 0);
    spawnCrowns(48, 64, -2);
    std::vector<std::string> names;
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        if (!_entityValid(e)) continue;
        auto* coll = _componentGet<Collectible>(e, cCollectible);
        EXPECT_TRUE(coll && coll->gold);
        auto* pos = _componentGet<Position>(e, cPosition);
        EXPECT_EQ(pos->x, 48);
        EXPECT_EQ(pos->y, 64);
        names.push_back(_componentGet<Name>(e, cName)->name);
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);

    // An item drop always carries its item and a Sprite, even with no
    // "sprite" key; -1 spawns nothing.
    _entityResetAll();
    spawnItemDrop(0, 0, -1);
    spawnItemDrop(16, 16, 5);
    EntityId drop = 0;
    // Only one entity exists after the reset, so the last valid slot found is the drop.
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        if (_entityValid(e)) drop = e;
    }
    ASSERT_NE(drop, 0);
    EXPECT_EQ(_componentGet<Collectible>(drop, cCollectible)->item, 5);
    EXPECT_FALSE(_componentGet<Collectible>(drop, cCollectible)->gold);
    ASSERT_NE(_componentGet<Sprite>(drop, cSprite), nullptr);
    // With items.count at 0 there is no item 5 to take an icon from.
    EXPECT_EQ(_componentGet<Sprite>(drop, cSprite)->sprite, -1);  // no such item: no icon
    EXPECT_TRUE(log.problems().empty());

    // A known item shows its icon on the ground.
    items.count = 1;
    items.entries[0] = Item{};
    items.entries[0].icon = 7;
    _entityDestroy(drop);
    spawnItemDrop(16, 16, 0);
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        if (_entityValid(e)) drop = e;
    }
    EXPECT_EQ(_componentGet<Sprite>(drop, cSprite)->sprite, 7);
    // The item table is emptied again so that later tests see no items.
    items.count = 0;

    // Missing drop prefabs are reported each time.
    prefabs.count = 0;
    // Each of the two crowns looks up crown_drop on its own, so its failure is logged twice.
    spawnCrowns(0, 0, 2);
    spawnItemDrop(0, 0, 1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find prefab crown_drop", "Cannot find prefab crown_drop",
                                                        "Cannot find prefab item_drop"}));
}

}  // namespace
}  // namespace vh
