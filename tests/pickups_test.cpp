/*
 * Tests pickups and breakables: collectibles near the hero are attracted, fly in, rise and are
 * counted, or stay on the ground when the bag is full. Crates shake until their last hit breaks
 * them into loot, and sacks drop what they carried. The fixture writes a small asset tree and
 * loads it so each kind of data is loaded before the data that names it. It then resets entities,
 * inventory and rand() and puts the hero at (4000, 4000) subpixels with the "hit" attack. Tests
 * drive time with worldStep, or with a single system where only that system is examined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "rpg/inventory.h"
#include "rpg/notice.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "sim/actions.h"
#include "sim/combat.h"
#include "sim/pickups.h"
#include "sim/world_step.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::TempDir;

// Drops, crowns, a crate and a sack that carries three tonics, in a tiny tree.
class PickupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears every loaded table so each test sees only the tree written below.
        dataForget();
        dir.write("assets/attacks.ini", "[hit]\nrange = 40\ndamage = 1\n");
        dir.write("assets/itemtypes.ini", "[Food]\ncategory = food\n[Sword]\ncategory = weapon\n");
        dir.write("assets/items.ini", "[Berry]\ntype = Food\n[Tonic]\n[Sword]\ntype = Sword\n");
        dir.write("assets/loottables.ini", "[crate]\nitems = Berry\nchance = 50\n");
        dir.write("assets/prefabs.ini",
                  "[item_drop]\ncollectible = yes\nsolid = no\n"
                  "[crown_drop]\ncollectible = yes\ncollectGold = yes\nsolid = no\n"
                  "[crate]\nbreakable = yes\nbreakHits = 3\nlootTable = crate\nweight = 100\n"
                  "[sack]\nbreakable = yes\ninvitems = Tonic, Berry\ninvqty = 3, 0\ndropInvOnDestroy = yes\n");
        {
            // Items name item types, the loot table names an item, and prefabs name the loot table
            // and items, so this order lets each name resolve.
            InDirectory in(dir.path());
            loadAttacks();
            loadItemTypes();
            loadItems();
            loadLootTables();
            prefabsLoad();
        }
        _entityResetAll();
        playerInventory = PlayerInventory{};
        // Empty slots hold -1; a zeroed slot would name item 0, Berry.
        for (InventorySlot& s : playerInventory.slots) s.item = -1;
        // Fixes the rand() draws, which decide the loot and crown counts the tests expect.
        randReset();
        hero = _entityCreate();
        _componentAdd(hero, cPlayer);
        _componentAdd<Command>(hero, cCommand);
        auto* pos = _componentAdd<Position>(hero, cPosition);
        pos->x = pos->prevX = 4000;
        pos->y = pos->prevY = 4000;
        auto* a = _componentAdd<Actor>(hero, cActor);
        a->hp = a->maxHp = 10;
        a->defaultAttack = _attackFind("hit");
    }
    void TearDown() override {
        _entityResetAll();
        dataForget();
    }
    // Offsets are in subpixels from the hero.
    EntityId spawn(const char* prefab, int dx, int dy) { return spawnPrefab(4000 + dx, 4000 + dy, prefabFind(prefab)); }
    // The collectibles lying or flying, as item ids ("crown" for money).
    static std::vector<std::string> collectibles() {
        std::vector<std::string> out;
        Collectible* c;
        _queryColumn(cCollectible, &c);
        _queryBegin();
        while (_queryNext()) out.push_back(c->gold ? "crown" : itemGet(c->item) ? itemGet(c->item)->id : "?");
        _queryEnd();
        return out;
    }
    // The one collectible lying or flying, or 0.
    static EntityId theCollectible() {
        EntityId e = 0, found = 0;
        Collectible* c;
        _queryEntity(&e);
        _queryColumn(cCollectible, &c);
        _queryBegin();
        while (_queryNext()) found = e;
        _queryEnd();
        return found;
    }
    // The hero strikes once with "hit" as the attack system plays it.
    void strike() {
        auto* atk = static_cast<Attacking*>(enterActionState(hero, ActionState_attacking));
        atk->attack = _attackFind("hit");
        // One frame short of the hit, so the single systemAttacks call below lands it.
        atk->frame = attacks.entries[atk->attack].hitDelay - 1;
        systemAttacks();
        // Freed again so the next strike enters the attack afresh.
        enterActionState(hero, ActionState_free);
    }
    TempDir dir;
    EntityId hero = 0;
};

TEST_F(PickupTest, ACrownFliesInSnapsRisesAndIsCounted) {
    spawnCrowns(4100, 4000, 1);
    EntityId crown = 0;
    Collectible* c;
    _queryEntity(&crown);
    _queryColumn(cCollectible, &c);
    _queryBegin();
    _queryNext();
    _queryEnd();
    ASSERT_NE(crown, 0);
    const auto* pos = _componentGet<Position>(crown, cPosition);
    int moved = 0;
    for (int step = 1; step <= 14; ++step) {
        int before = pos->x;
        worldStep();
        // Speed grows by one pixel a step, 0 on the first step up to 13 on the fourteenth: 0 + 1 +
        // ... + 13 = 91, taking x from 4100 to 4009.
        EXPECT_EQ(before - pos->x, step - 1) << "step " << step;
        EXPECT_EQ(_componentGet<Pickup>(crown, cPickup)->frames, step);  // never attracted afresh
        moved += before - pos->x;
    }
    EXPECT_EQ(moved, 91);
    worldStep();
    EXPECT_EQ(pos->x, 4000);  // the snap onto the hero
    EXPECT_EQ(pos->z, 0);
    for (int step = 16; step <= 28; ++step) worldStep();
    EXPECT_EQ(pos->z, 16);  // the last step lifts it 2 more: 18 in all
    // The crown is added only on the step after the rise ends.
    EXPECT_EQ(playerInventory.crowns, 0);
    worldStep();
    EXPECT_FALSE(_entityValid(crown));
    EXPECT_EQ(playerInventory.crowns, 1);
}

TEST_F(PickupTest, OnlyWhatLiesWithinSixteenPixelsIsAttracted) {
    // 256 subpixels away, exactly on the limit, and still attracted.
    EntityId near = spawn("item_drop", 0, 256);
    // 181 squared twice is 65522, under 256 squared (65536); 182 squared twice is 66248, over it.
    EntityId far = spawn("item_drop", 181, 181);  // 65522 subpixels squared: in
    EntityId beyond = spawn("item_drop", 182, 182);
    // Item 0 is Berry, so each drop names a real item.
    for (EntityId e : {near, far, beyond}) _componentGet<Collectible>(e, cCollectible)->item = 0;
    worldStep();
    EXPECT_NE(_componentGet(near, cPickup), nullptr);
    EXPECT_NE(_componentGet(far, cPickup), nullptr);
    EXPECT_EQ(_componentGet(beyond, cPickup), nullptr);
}

// What a full bag cannot take is never lost: it stays where it lies, or,
// when the bag filled up while it flew, drops back to the ground; once there
// is room it comes in.
TEST_F(PickupTest, WhatAFullBagCannotTakeStaysOnTheGround) {
    // Every slot full of swords, so a berry has nowhere to go.
    for (InventorySlot& s : playerInventory.slots) s = {_itemFind("Sword"), 1, 0};
    spawnItemDrop(4000, 4010, _itemFind("Berry"));
    for (int step = 0; step < 60; ++step) worldStep();
    ASSERT_EQ(collectibles(), std::vector<std::string>{"Berry"});
    // Refused while lying: no Pickup is added, so it never starts to fly.
    EXPECT_EQ(_componentGet(theCollectible(), cPickup), nullptr);
    EXPECT_EQ(_inventoryFindSlot(_itemFind("Berry")), -1);
    ASSERT_GT(notices.count, 0);
    EXPECT_STREQ(notices.lines[notices.count - 1].text, "Bag full");

    // Room made: it flies in. Filled again in flight: it lands, unharmed.
    playerInventory.slots[15].count = 0;
    for (int step = 0; step < 4; ++step) worldStep();
    ASSERT_NE(_componentGet(theCollectible(), cPickup), nullptr);
    playerInventory.slots[15] = {_itemFind("Sword"), 1, 0};
    for (int step = 0; step < 60; ++step) worldStep();
    ASSERT_EQ(collectibles(), std::vector<std::string>{"Berry"});
    EntityId berry = theCollectible();
    EXPECT_EQ(_componentGet(berry, cPickup), nullptr);
    // Dropped back at height 0 when the bag filled in flight.
    EXPECT_EQ(_componentGet<Position>(berry, cPosition)->z, 0);
    playerInventory.slots[15].count = 0;
    for (int step = 0; step < 60; ++step) worldStep();
    EXPECT_TRUE(collectibles().empty());
    // Lands in the slot that was freed.
    EXPECT_EQ(playerInventory.slots[15].item, _itemFind("Berry"));
}

TEST_F(PickupTest, AnItemTakenInGoesToTheInventory) {
    spawnItemDrop(4000, 4010, _itemFind("Berry"));
    for (int step = 0; step < 55; ++step) worldStep();
    ASSERT_NE(_inventoryFindSlot(_itemFind("Berry")), -1);
    EXPECT_EQ(playerInventory.slots[_inventoryFindSlot(_itemFind("Berry"))].count, 1);
}

TEST_F(PickupTest, ACollectibleWhoseCollectorVanishesLiesWhereItIs) {
    EntityId drop = spawn("item_drop", 100, 0);
    _componentGet<Collectible>(drop, cCollectible)->item = 0;
    _componentAdd<Solid>(drop, cSolid)->radius = 64;
    auto* sprite = _componentAdd<Sprite>(drop, cSprite);
    sprite->sprite = -1;
    // Being attracted takes the Solid away and lifts the sprite 4 pixels.
    worldStep();
    EXPECT_EQ(_componentGet(drop, cSolid), nullptr);
    EXPECT_EQ(sprite->offsetY, -4);
    EXPECT_EQ(sprite->z, -4);
    _entityDestroy(hero);
    // Flight alone, with no collector, removes the Pickup but leaves the drop in the world.
    systemPickupFlight();
    EXPECT_TRUE(_entityValid(drop));
    EXPECT_EQ(_componentGet(drop, cPickup), nullptr);
}

TEST_F(PickupTest, CratesShakeUntilTheirLastHitBreaksThem) {
    for (int hits : {3, 1}) {
        SCOPED_TRACE(hits);
        _entityResetAll();
        hero = _entityCreate();
        _componentAdd<Position>(hero, cPosition)->x = 4000;
        _componentGet<Position>(hero, cPosition)->y = 4000;
        _componentAdd<Actor>(hero, cActor)->hp = 10;
        randReset();
        EntityId crate = spawn("crate", 100, 0);
        // Three hits shake twice and then break; a single hit breaks at once.
        _componentGet<Breakable>(crate, cBreakable)->hitsLeft = hits;
        // A slime behind the crate: a hit on the crate uses up the attack.
        EntityId slime = _entityCreate();
        _componentAdd<Position>(slime, cPosition)->x = 4200;
        _componentGet<Position>(slime, cPosition)->y = 4000;
        auto* a = _componentAdd<Actor>(slime, cActor);
        a->faction = 1;
        a->hp = 10;
        for (int h = 1; h < hits; ++h) {
            strike();
            ASSERT_TRUE(_entityValid(crate));
            // Each hit that does not break it restarts a 16-frame shake.
            EXPECT_EQ(_componentGet<Shake>(crate, cShake)->framesLeft, 16);
        }
        strike();
        EXPECT_FALSE(_entityValid(crate));
        EXPECT_EQ(a->hp, 10);
        // rand(): 41 % 100 drops the berry (chance 50), 18467 % 3 gives 2 crowns.
        EXPECT_EQ(collectibles(), (std::vector<std::string>{"Berry", "crown", "crown"}));
    }
}

TEST_F(PickupTest, ABrokenSackDropsEveryUnitItCarried) {
    spawn("sack", 100, 0);
    strike();
    // Its quantities: 3 tonics, and a berry counted 0 times. No table: rand() % 3
    // of the first number (41) gives 2 crowns.
    EXPECT_EQ(collectibles(), (std::vector<std::string>{"crown", "crown", "Tonic", "Tonic", "Tonic"}));
}

TEST_F(PickupTest, AShakeWobblesAndEndsOnePixelLeft) {
    EntityId crate = spawn("crate", 100, 0);
    auto* sprite = _componentAdd<Sprite>(crate, cSprite);
    _componentAdd<Shake>(crate, cShake)->framesLeft = 16;
    std::vector<int> offsets;
    for (int i = 0; i < 16; ++i) {
        systemShake();
        offsets.push_back(sprite->offsetX);
    }
    // The wobble repeats every 6 frames (0, 0, -1, -1, 0, 0), so the sixteenth frame falls on -1,
    // and the Shake is removed when its frames run out.
    EXPECT_EQ(offsets, (std::vector<int>{0, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, -1, -1}));
    EXPECT_EQ(_componentGet(crate, cShake), nullptr);
}

}  // namespace
}  // namespace vh
